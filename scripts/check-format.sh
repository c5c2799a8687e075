#!/usr/bin/env bash
# Check that every C++ source is formatted as .clang-format says (clang-format 14); changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-format
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting: every C++ source as .clang-format says"
