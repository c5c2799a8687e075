#!/bin/sh
# Builds the CPC example: gfxcut and mapexport make its graphics and map, SDCC compiles, sdasz80
# assembles, sdldz80 links from &4000 and makebin cuts game.bin, the bytes a CPC loads at &4000 and runs.
# Usage: sh build.sh [BIN [OUT [Z80]]]
#   BIN  the folder of gfxcut and mapexport (default: the source tree's build/bin, or the PATH's programs)
#   OUT  where everything is written (default: the source tree's build/cpc, or ./cpc)
#   Z80  the folder of zx0_decompress.s and .h (default: the source tree's z80, or the package's)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/..
if [ -d "$here/../../z80" ]; then tree=$here/../..; else tree=; fi
bin=${1:-${tree:+$tree/build/bin}}
out=${2:-${tree:+$tree/build/cpc}}
out=${out:-cpc}
z80=${3:-${tree:+$tree/z80}}
z80=${z80:-/usr/share/cpctiles/z80}
gfxcut=${bin:+$bin/}gfxcut
mapexport=${bin:+$bin/}mapexport
# The pens' firmware colours, pen 0 first: every colour of the forest sheet, the title and the hero.
inks=0,1,2,3,6,8,9,11,13,15,18,21,24,25,26,16
mkdir -p "$out"
cd "$out"
set -x
# The loading screen as a C source, one ZX0 stream, with its inks (title_hardware) and sizes.
"$gfxcut" -m 0 -p $inks -f scr -S c -c zx0 -l title.h "$here/title.png" title.c
# The forest map in rooms of one screen, each a ZX0 stream found through the tables of their addresses
# and lengths, with the metatile table.
"$mapexport" -f c -c zx0 -r view -t -l forest.h - "$examples/forest.til" - forest.c
# The sheet's pieces: mapexport writes the cut script (and the cells, unused here), gfxcut cuts them.
"$mapexport" -s forest.cut -m 0 - "$examples/forest.til" - forest.bin
"$gfxcut" -m 0 -x 1 -y 1 -p $inks -f c -l tiles.h "$examples/forest.dib" tiles.c < forest.cut
# The hero, masked: pen 0 is transparent.
"$gfxcut" -m 0 -x 1 -y 1 -t 0 -f c -l hero.h "$here/hero.png" hero.c < "$here/hero.cut"
# The program: our start-up first, at &4000.
sdasz80 -o crt0.rel "$here/crt0.s"
sdasz80 -o zx0_decompress.rel "$z80/zx0_decompress.s"
sdcc -mz80 --Werror -I. -I"$z80" -c "$here/main.c" -o main.rel
sdcc -mz80 --Werror -c "$here/cpc.c" -o cpc.rel
for part in title forest tiles hero; do sdcc -mz80 -c $part.c -o $part.rel; done
sdldz80 -m -i game.ihx -b _CODE=0x4000 crt0.rel main.rel cpc.rel zx0_decompress.rel title.rel forest.rel \
    tiles.rel hero.rel
makebin -o 16384 -p game.ihx game.bin
