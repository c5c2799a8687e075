#!/usr/bin/env bash
# Static analysis with the committed configuration; any finding fails the run:
#  - clang-tidy 14 (.clang-tidy) on every source of the default build's compile commands (the programs,
#    the SDL2 and headless backends, the tests);
#  - cppcheck on every C++ file, the Win32 backend, the fuzz targets and the benchmarks included, with
#    the few findings it gets wrong suppressed beside the line, with the reason;
#  - shellcheck on every shell script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh clang-tidy-14 cppcheck shellcheck

failed=()

echo "== shellcheck"
mapfile -t scripts < <(find scripts tests -name '*.sh' | sort)
shellcheck .ci/run "${scripts[@]}" || failed+=(shellcheck)

echo "== cppcheck"
cppcheck --quiet --std=c++20 --enable=warning,performance,portability --library=googletest --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 -j2 -I converter -I editor \
    --template='{file}:{line}: {severity} [{id}] {message}' converter editor tests fuzz bench || failed+=(cppcheck)

echo "== clang-tidy"
cmake --preset default >/dev/null # the compile commands
log=$(mktemp)
trap 'rm -f "$log"' EXIT
tidyStatus=0
run-clang-tidy-14 -quiet -p build -j2 >"$log" 2>&1 || tidyStatus=$?
# Only the findings, not a line per file.
grep -v -e '^clang-tidy-14 ' -e 'warnings\? generated' -e '^Suppressed ' -e '^Use -header-filter' "$log" || true
[ "$tidyStatus" = 0 ] || failed+=(clang-tidy)

if [ ${#failed[@]} -gt 0 ]; then
    echo "FAIL: findings of ${failed[*]}"
    exit 1
fi
echo "PASS: no findings of shellcheck, cppcheck or clang-tidy"
