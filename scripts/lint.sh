#!/usr/bin/env bash
# Static analysis with the committed configuration; any finding fails the run:
#  - clang-tidy 14 (.clang-tidy) on every source of the default build's compile commands (the programs,
#    the SDL2 and headless backends, the tests), findings inside the system's stb headers left aside;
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
    --suppress=missingIncludeSystem --error-exitcode=1 -j2 -I . -I common -I converter -I editor -I compress -I pngwrite -I mapexport -I mapimport \
    --template='{file}:{line}: {severity} [{id}] {message}' compress common converter graphics level editor maprender mapexport mapimport pngwrite tests fuzz bench || failed+=(cppcheck)

echo "== clang-tidy"
cmake --preset default >/dev/null # the compile commands
log=$(mktemp)
trap 'rm -f "$log"' EXIT
tidyStatus=0
run-clang-tidy-14 -quiet -p build -j2 >"$log" 2>&1 || tidyStatus=$?
# The findings in our own files fail the run; those inside stb's implementation, which two of our files
# compile in but we do not change, are not ours. Without colours, for the reader and for grep.
sed -i 's/\x1b\[[0-9;]*m//g' "$log"
findings=$(grep -E "^$PWD/[^:]+:[0-9]+:[0-9]+: (warning|error):" "$log" | sort -u || true)
if [ -n "$findings" ]; then
    grep -A4 -F -f <(cut -d: -f1-3 <<<"$findings") "$log" || true
    failed+=(clang-tidy)
elif [ "$tidyStatus" != 0 ] && ! grep -qE '^/[^:]+:[0-9]+:[0-9]+: (warning|error):' "$log"; then
    cat "$log" # clang-tidy failed without a finding: show why
    failed+=(clang-tidy)
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "FAIL: findings of ${failed[*]}"
    exit 1
fi
echo "PASS: no findings of shellcheck, cppcheck or clang-tidy"
