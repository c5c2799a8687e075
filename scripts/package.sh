#!/usr/bin/env bash
# Build the packages and try them: the .deb is installed with apt-get on this machine, each program is
# started from /usr/bin and each manual page rendered, then the package is removed again (unless it was
# installed before); both must hold the licence, the examples and a README that names only what they
# hold; the Windows zip must hold the four programs, the README, the keys and the Z80 decompressors.
# The packages land in build/packages/ and build/windows/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh dpkg-dev file groff-base man-db unzip g++-mingw-w64-i686

fail() {
    echo "FAIL: $*"
    exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

# ---- The .deb ----
cmake --preset default >/dev/null
cmake --build --preset default
(cd build && cpack -G DEB)
version=$(sed -n 's/^project(cpctiles VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$PWD/build/packages/cpctiles_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
doc=./usr/share/doc/cpctiles
for path in ./usr/bin/gfxcut ./usr/bin/mapedit ./usr/bin/mapedit-headless ./usr/bin/maprender ./usr/bin/mapimport \
    ./usr/share/man/man1/gfxcut.1.gz ./usr/share/man/man1/mapedit.1.gz \
    ./usr/share/man/man1/mapedit-headless.1.gz ./usr/share/man/man1/maprender.1.gz \
    ./usr/bin/mapexport ./usr/share/man/man1/mapexport.1.gz ./usr/share/man/man1/mapimport.1.gz \
    ./usr/share/cpctiles/z80/zx0_decompress.asm ./usr/share/cpctiles/z80/zx0_decompress.s \
    ./usr/share/cpctiles/z80/zx0_decompress.h ./usr/share/cpctiles/z80/zx0_decompress_fast.asm \
    ./usr/share/cpctiles/z80/zx0_decompress_fast.s ./usr/share/cpctiles/z80/zx0_decompress_fast.h \
    $doc/README.md $doc/formats.md $doc/copyright $doc/examples/forest.til $doc/examples/tiles.cut; do
    grep -qx -- "$path" <<<"$contents" || fail "$path is not in the package"
done
if grep -E '\.1$' <<<"$contents"; then
    fail "a manual page is not compressed"
fi
# The package's own files: the copyright file in Debian's form with the licence, the manual pages
# compressed as Debian does (the highest level, no time stamp), a README that names no build/bin/ program
# and only examples the package holds.
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
copyright="$unpacked/usr/share/doc/cpctiles/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in Debian's form"
grep -q '^Copyright: 2026 the cpctiles developers$' "$copyright" || fail "the copyright file lacks the copyright"
grep -q 'Permission is hereby granted, free of charge' "$copyright" || fail "the copyright file lacks the licence"
for page in "$unpacked"/usr/share/man/man1/*.gz; do
    # gzip's header: bytes 4 to 7 the time stamp, byte 8 2 for the highest compression.
    [ "$(od -An -tu1 -j4 -N5 "$page" | tr -s ' ')" = " 0 0 0 0 2" ] ||
        fail "$page is not compressed with gzip -9n"
done
readme="$unpacked/usr/share/doc/cpctiles/README.md"
if grep -nE 'build/bin/[a-z]' "$readme"; then
    fail "the installed README calls programs in build/bin/"
fi
while read -r example; do
    [ -e "$unpacked/usr/share/doc/cpctiles/$example" ] || fail "the installed README names $example, not installed"
done < <(grep -oE 'examples/[A-Za-z0-9_.-]+' "$readme" | sort -u)
grep -q '^## Licence' "$readme" || fail "the installed README has no licence section"
rm -rf "$unpacked"
# Debian's own checker, where it is installed: no error (warnings about a package CPack made are left).
if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" | tee "$PWD/build/packages/lintian.txt" || true
    if grep -q '^E: ' "$PWD/build/packages/lintian.txt"; then
        fail "lintian found errors in $deb"
    fi
fi
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on libsdl2-2.0-0"
dpkg-deb -f "$deb" Depends | grep -q 'libpng16-16' || fail "the package does not depend on libpng16-16"

installedBefore=0
if dpkg-query -W -f='${Status}' cpctiles 2>/dev/null | grep -q 'install ok installed'; then
    installedBefore=1
fi
removePackage() {
    if [ "$installedBefore" = 0 ]; then
        "${sudo[@]}" apt-get remove -y -qq cpctiles >/dev/null || true
    fi
}
trap removePackage EXIT
echo "== installing $deb with apt-get"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >/dev/null

# Each program started with no arguments: its usage line and status 1, even without a display.
for program in gfxcut mapedit mapedit-headless maprender mapexport mapimport; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    status=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" </dev/null) || status=$?
    [ "$status" = 1 ] || fail "$program without arguments: status $status, expected 1"
    grep -Eq '^(usage|syntax): ' <<<"$output" || fail "$program without arguments printed '$output'"
    echo "  $program: $output"
done

# The installed programs at work: the bundled tiles converted, the bundled map drawn.
work=$(mktemp -d)
trap 'removePackage; rm -rf "$work"' EXIT
examples=/usr/share/doc/cpctiles/examples
/usr/bin/gfxcut -m 0 $examples/tiles.bmp "$work/tiles.bin" <$examples/tiles.cut || fail "gfxcut on the example"
[ "$(stat -c %s "$work/tiles.bin")" = 1056 ] || fail "gfxcut wrote $(stat -c %s "$work/tiles.bin") bytes"
/usr/bin/maprender - $examples/forest.til - "$work/forest.png" || fail "maprender on the example"
[ -s "$work/forest.png" ] || fail "maprender wrote no picture"
/usr/bin/mapexport - examples/forest.til - "$work/forest.bin" || fail "mapexport on the example"
cmp -s examples/forest.map "$work/forest.bin" || fail "mapexport did not write the example's cells"
/usr/bin/mapimport - examples/forest.til "$work/forest.png" "$work/forest.map" || fail "mapimport on the picture"
cmp -s "$work/forest.map" examples/forest.map || fail "mapimport did not give the example map back"

# Each manual page rendered without a warning, by groff and by man.
for page in gfxcut mapedit mapedit-headless maprender mapexport mapimport; do
    file=/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || fail "$file is not installed"
    warnings=$(gzip -dc "$file" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$file: $warnings"
    man -l "$file" 2>&1 | grep -q "^NAME" || fail "man -l $file shows no NAME section"
done
echo "PASS: the .deb installs, its six programs run, its six manual pages render, it holds the licence"
echo "      and the examples its README names"

# ---- The Windows zip ----
cmake --preset windows >/dev/null
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
zip=build/windows/packages/cpctiles-$version-win32.zip
[ -f "$zip" ] || fail "no package $zip"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort | tr '\n' ' ')
expected="LICENSE.txt README.txt examples/cpc/build.sh examples/cpc/cpc.c examples/cpc/cpc.h \
examples/cpc/crt0.s examples/cpc/game.h examples/cpc/hero.cut examples/cpc/hero.png examples/cpc/main.c \
examples/cpc/make_pictures.py examples/cpc/title.png examples/forest.dib examples/forest.flags \
examples/forest.map examples/forest.objects examples/forest.til examples/slanted.dib examples/slanted.map examples/slanted.til examples/tiles.bmp examples/tiles.cut \
gfxcut.exe keys.txt mapedit.exe mapexport.exe mapimport.exe z80/zx0_decompress.asm z80/zx0_decompress.h \
z80/zx0_decompress.s z80/zx0_decompress_fast.asm z80/zx0_decompress_fast.h z80/zx0_decompress_fast.s "
[ "$listed" = "$expected" ] || fail "$zip holds $listed"
unzip -p "$zip" '*/LICENSE.txt' | grep -q 'Copyright (c) 2026 the cpctiles developers' || fail "no licence in $zip"
if unzip -p "$zip" '*/README.txt' | grep -nE 'build/bin/[a-z]'; then
    fail "the README in $zip calls programs in build/bin/"
fi
echo "PASS: $zip holds $listed"
