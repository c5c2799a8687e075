#!/usr/bin/env bash
# mapexport's objects on the forest map: the records sorted by room, row and column, positions relative to
# the room with -r and the rooms' first record and count, checked against bytes worked out by hand; the
# same bytes from -f bin's objects file, from C compiled by GCC (and by SDCC for the Z80), from pasmo and
# z80asm and from SDCC's assembler; a map without an objects file exported as before; an object beyond a
# byte refused with nothing written.
# Usage: check_objects.sh MAPEXPORT WORK_FOLDER [EMULATOR ARGUMENTS...] (the emulator runs a cross-built
# mapexport, e.g. qemu-i386)
set -euo pipefail
mapexport=$(realpath "$1")
work=$2
emulator=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$here"/../../examples/forest.* .
rm -f forest.flags forest.objects # the objects alone, written below: the flags table is checked by check_sources.sh
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Without an objects file: the same outputs as always, no objects file.
"${emulator[@]}" "$mapexport" -r 12x8 -f c - forest.til - plain.c
"${emulator[@]}" "$mapexport" -r 12x8 - forest.til - plain.bin
grep -q OBJECT plain.c && fail "objects in a map without them"
[ -e plain-objects.bin ] && fail "an objects file for a map without objects"

cat >forest.objects <<'OBJECTS'
type enemy
type key
key 20 9 5
enemy 3 2 1 2 3 4
enemy 1 2
enemy 13 0 9
OBJECTS
# Rooms of 12 x 8: (1,2) and (3,2) in room 0, (13,0) in room 1, (20,9) in room 3 at (8,1).
records="01 02 00 00 00 00 00 03 02 00 01 02 03 04 01 00 00 09 00 00 00 08 01 01 05 00 00 00"
rooms="00 00 02 00 02 00 01 00 03 00 00 00 03 00 01 00"
"${emulator[@]}" "$mapexport" -r 12x8 -l objects.h - forest.til - raw.bin
[ "$(od -An -tx1 -v raw-objects.bin | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')" = "$records $rooms" ] ||
    fail "bin objects: $(od -An -tx1 -v raw-objects.bin)"
cmp -s raw.bin plain.bin || fail "the map's bin changed with objects"
grep -q '#define forest_TYPE_KEY 1 ' objects.h || fail "type constant"
grep -q '#define forest_ROOM_OBJECTS_OFFSET 28 ' objects.h || fail "room table offset"
cat raw.bin raw-objects.bin >expected.bin

# C through GCC, which writes the arrays back out, and through SDCC; the header compiles with both.
"${emulator[@]}" "$mapexport" -r 12x8 -f c -l forest_c.h - forest.til - forest.c
cat >dump.c <<'C'
#include <stdio.h>
#include "forest_c.h"
int main(void) {
    fwrite(forest, 1, sizeof forest, stdout);
    fwrite(forest_OBJECTS, 1, sizeof forest_OBJECTS, stdout);
    fwrite(forest_ROOM_OBJECTS, 1, sizeof forest_ROOM_OBJECTS, stdout);
    return forest_OBJECT_COUNT == 4 && forest_TYPE_ENEMY == 0 ? 0 : 1;
}
C
if gcc -std=c99 -Wall -Wextra -pedantic -Werror dump.c forest.c -o dump; then ./dump >c.bin; else fail "gcc"; fi
cmp -s c.bin expected.bin || fail "C's arrays are not the bin bytes"
if command -v sdcc >/dev/null; then
    sdcc -mz80 --Werror -c forest.c -o forest.rel >sdcc.log 2>&1 || { fail "sdcc"; cat sdcc.log; }
fi

# Assembler through pasmo and z80asm; SDCC's assembler linked at 0.
"${emulator[@]}" "$mapexport" -r 12x8 -f asm - forest.til - forest.asm
if command -v pasmo >/dev/null; then
    pasmo forest.asm asm.bin >/dev/null || fail "pasmo"
    cmp -s asm.bin expected.bin || fail "pasmo's bytes are not the bin bytes"
fi
if command -v z80asm >/dev/null; then
    z80asm -o z80asm.bin forest.asm || fail "z80asm"
    cmp -s z80asm.bin expected.bin || fail "z80asm's bytes are not the bin bytes"
fi
"${emulator[@]}" "$mapexport" -r 12x8 -f sdas - forest.til - forest.s
if command -v sdasz80 >/dev/null; then
    (sdasz80 -g -o sdas.rel forest.s && sdldz80 -n -i sdas.ihx sdas.rel >/dev/null && makebin -p sdas.ihx sdas.bin) ||
        fail "sdasz80"
    cmp -s sdas.bin expected.bin || fail "sdas bytes are not the bin bytes"
fi

# Without rooms: whole-map positions, no room table.
"${emulator[@]}" "$mapexport" - forest.til - whole.bin
[ "$(od -An -tx1 -v whole-objects.bin | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')" = \
    "0d 00 00 09 00 00 00 01 02 00 00 00 00 00 03 02 00 01 02 03 04 14 09 01 05 00 00 00" ] ||
    fail "whole-map objects: $(od -An -tx1 -v whole-objects.bin)"

# A bad objects file: its line named, nothing written.
printf 'type enemy\nenemy 3 16\n' >forest.objects
if "${emulator[@]}" "$mapexport" -f c - forest.til - bad.c >bad.out 2>&1; then fail "an object outside the map exported"; fi
grep -q "forest.objects:2: object enemy at (3,16) lies outside the 24 x 16 map!" bad.out || fail "$(cat bad.out)"
[ -e bad.c ] && fail "written despite a bad objects file"

[ "$failures" = 0 ] && echo "all object exports agree"
exit $((failures != 0))
