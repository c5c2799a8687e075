#!/usr/bin/env bash
# Build both programs and their tests as 32-bit Linux programs (-m32, the headless editor backend) and run
# the tests under qemu-i386, so that the shared code's 32-bit arithmetic and sizes, those of the Windows
# programs, are tested and not only built. The real-window tests need SDL and are not part of this build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh gcc-multilib g++-multilib qemu-user libgtest-dev:i386 libpng-dev:i386
cmake --workflow --preset linux-i386
