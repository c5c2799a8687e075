#!/usr/bin/env bash
# Build gfxcut.exe, mapedit.exe, mapexport.exe and mapimport.exe as 32-bit Windows console programs with
# mingw-w64 and test them under Wine: no DLL beyond the system's own, gfxcut's, mapexport's and
# mapimport's golden cases, and mapedit's real window under Xvfb.
#
# Folders (outside the tree if you like): WINDOWS_BUILD_DIR (default build/windows) for the programs,
# WINDOWS_HOST_BUILD_DIR (default build/windows-host) for the Linux helpers the tests compare with.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
buildDir=${WINDOWS_BUILD_DIR:-$root/build/windows}
hostBuildDir=${WINDOWS_HOST_BUILD_DIR:-$root/build/windows-host}
started=$SECONDS

passed=0
failed=0
skipped=0
check() { # check <name> <command...>: run one test, count it
    local name=$1
    shift
    if "$@"; then
        echo "PASS: $name"
        passed=$((passed + 1))
    else
        echo "FAIL: $name"
        failed=$((failed + 1))
    fi
}

# ---- What the machine needs: the Linux build's packages, the cross compilers and Wine ----
bash scripts/install-deps.sh
bash scripts/install-deps.sh g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386 x11-utils

# ---- The 32-bit programs ----
echo "== cross-building the 32-bit Windows programs in $buildDir"
cmake --preset windows -B "$buildDir" -DCPCTILES_BUILD_CONVERTER=ON -DCPCTILES_BUILD_EDITOR=ON >/dev/null
cmake --build "$buildDir" --target gfxcut mapedit mapexport mapimport -j2

# A 32-bit console program that needs nothing but the DLLs every Windows has.
systemDlls='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ws2_32)\.dll$'
checkProgram() {
    local program=$1 header dlls
    header=$(i686-w64-mingw32-objdump -p "$program")
    grep -q 'Magic.*010b.*PE32' <<<"$header" || { echo "  $program is not a 32-bit program"; return 1; }
    grep -q 'Subsystem.*Windows CUI' <<<"$header" || { echo "  $program is not a console program"; return 1; }
    dlls=$(awk '/DLL Name:/ {print $3}' <<<"$header")
    echo "  $(basename "$program") needs: ${dlls//$'\n'/ }"
    if grep -viE "$systemDlls" <<<"$dlls"; then
        echo "  $program needs a DLL that Windows does not bring"
        return 1
    fi
}
check "gfxcut.exe is a 32-bit console program with system DLLs only" checkProgram "$buildDir/bin/gfxcut.exe"
check "mapedit.exe is a 32-bit console program with system DLLs only" checkProgram "$buildDir/bin/mapedit.exe"
check "mapexport.exe is a 32-bit console program with system DLLs only" checkProgram "$buildDir/bin/mapexport.exe"
check "mapimport.exe is a 32-bit console program with system DLLs only" checkProgram "$buildDir/bin/mapimport.exe"

# ---- Wine, in a prefix of our own ----
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINESERVER=wineserver
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Where the kernel runs no 32-bit Linux programs, Wine's 32-bit half cannot start, and so no 32-bit
# Windows program can: there the same sources are tested as a 64-bit build under 64-bit Wine.
testBuildDir=$buildDir
export WINE=wine
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "== NOTE: this machine's Wine cannot run 32-bit programs (the kernel runs no 32-bit code);"
    echo "         the tests below run a 64-bit build of the same sources under 64-bit Wine"
    testBuildDir=$buildDir-x64
    cmake --preset windows-x64 -B "$testBuildDir" -DCPCTILES_BUILD_CONVERTER=ON -DCPCTILES_BUILD_EDITOR=ON >/dev/null
    cmake --build "$testBuildDir" --target gfxcut mapedit mapexport mapimport -j2
    export WINE=/usr/lib/wine/wine64 WINELOADER=/usr/lib/wine/wine64
fi
echo "== making the Wine prefix"
"$WINE" wineboot --init >/dev/null 2>&1
wineserver -w # the prefix is complete once its first start has ended
# A server that stays up until the end, and Wine's own services started with no pipe of ours: otherwise
# each program that starts them hands them its standard output, and whoever reads that pipe waits until
# the server ends, some seconds later.
wineserver -p </dev/null >/dev/null 2>&1
"$WINE" wineboot </dev/null >/dev/null 2>&1

# ---- gfxcut's golden cases, run by the golden runner through Wine ----
echo "== gfxcut.exe: golden cases"
cat >"$work/gfxcut" <<EOF
#!/bin/sh
exec "$WINE" "$testBuildDir/bin/gfxcut.exe" "\$@"
EOF
chmod +x "$work/gfxcut"
goldenDir=$root/tests/converter/golden
goldenCase() {
    cmake -DPROGRAM="$work/gfxcut" -DCASE_DIR="$goldenDir" -DCASE="$1" -DWORK_DIR="$work/golden/$1" \
        -P "$root/tests/run_golden.cmake"
}
for args in "$goldenDir"/*.args; do
    case=$(basename "$args" .args)
    check "gfxcut.exe golden case $case" goldenCase "$case"
done

# ---- mapexport's golden cases, run by the same runner with Wine as the emulator ----
echo "== mapexport.exe: golden cases"
mapexportGolden=$root/tests/mapexport/golden
mapexportCase() {
    cmake -DPROGRAM="$testBuildDir/bin/mapexport.exe" -DEMULATOR="$WINE" -DCASE_DIR="$mapexportGolden" \
        -DCASE="$1" -DWORK_DIR="$work/mapexport/$1" \
        -DINPUTS="$root/examples/forest.*|$root/examples/slanted.*|$root/tests/mapexport/data/*" \
        -P "$root/tests/run_golden.cmake"
}
for args in "$mapexportGolden"/*.args; do
    case=$(basename "$args" .args)
    check "mapexport.exe golden case $case" mapexportCase "$case"
done

# ---- mapimport.exe's golden cases, run by the program tests' own runner through Wine ----
echo "== mapimport.exe: golden cases"
check "mapimport.exe golden cases" env MAPIMPORT="$testBuildDir/bin/mapimport.exe" MAPRENDER=none \
    CPCTILES_EMULATOR="$WINE" EXAMPLES_DIR="$root/examples" CPCTILES_VERSION=none \
    python3 tests/editor/program/mapimport_tests.py -v Golden

# ---- mapedit.exe's window under Xvfb, against mapedit-headless on Linux ----
echo "== mapedit.exe: the window under Wine and Xvfb"
cmake --preset default -B "$hostBuildDir" -DCPCTILES_BUILD_TESTS=OFF -DCPCTILES_BUILD_CONVERTER=OFF -DCPCTILES_BUILD_EDITOR=ON \
    -DCPCTILES_EDITOR_BACKEND=headless >/dev/null
cmake --build "$hostBuildDir" --target mapedit-headless -j2
# The SDL2 window test's helper closes the window as a window manager does.
c++ -std=c++20 -O1 tests/editor/window/close_window.cpp -lX11 -o "$work/close_window"
check "mapedit.exe window under Wine" bash tests/windows/window-test.sh "$testBuildDir/bin/mapedit.exe" \
    "$hostBuildDir/bin/mapedit-headless" "$work/close_window" examples

echo "Windows tests took $((SECONDS - started)) s"
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
