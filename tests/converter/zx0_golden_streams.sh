#!/usr/bin/env bash
# Gathers the ZX0 streams of every compressed golden case (-c zx0) and the bytes they must decompress to,
# for the Z80 tests (tests/z80): WORK_FOLDER/CASE/streams.bin holds the case's streams one after another
# (the target of -f bin or scr; the arrays of -f c, asm and sdas in their order, palettes left out; for
# -a only the streams this run appended) and original.bin the same run's bytes without -c.
# Usage: zx0_golden_streams.sh GFXCUT GOLDEN_FOLDER WORK_FOLDER [EMULATOR ARGUMENTS...].
set -euo pipefail
gfxcut=$(realpath "$1")
golden=$(realpath "$2")
work=$3
emulator=("${@:4}")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
gathered=0

for argsFile in "$golden"/*.args; do
    case=$(basename "$argsFile" .args)
    args=$(tr -d '\n' <"$argsFile")
    if [[ "$args" != *"-c zx0"* ]] || [ -f "$golden/$case.status" ]; then
        continue
    fi
    folder=$work/$case
    mkdir -p "$folder"
    targetName=${args##* }
    output=$golden/$case.file.$targetName
    [ "$targetName" = "{target}" ] && output=$golden/$case.out
    format=bin
    [[ "$args" =~ -f\ ([a-z]+) ]] && format=${BASH_REMATCH[1]}
    [[ "$args" =~ -S\ ([a-z]+) ]] && format=${BASH_REMATCH[1]} # a screen written as source
    pens=0
    [[ "$args" =~ -p\ ([0-9,]+) ]] && pens=$(tr ',' '\n' <<<"${BASH_REMATCH[1]}" | wc -l)

    # The streams.
    case $format in
    bin | scr)
        skip=0
        [ -f "$golden/$case.before" ] && skip=$(stat -c %s "$golden/$case.before")
        tail -c +$((skip + 1)) "$output" >"$folder/streams.bin"
        ;;
    asm)
        pasmo "$output" "$folder/assembled.bin" >/dev/null
        head -c -$((2 * pens)) "$folder/assembled.bin" >"$folder/streams.bin"
        ;;
    sdas)
        cp "$output" "$folder/target.s"
        (cd "$folder" && sdasz80 -o target.rel target.s && sdldz80 -i target.ihx -b _CODE=0 target.rel >/dev/null &&
            makebin -p target.ihx assembled.bin)
        head -c -$((2 * pens)) "$folder/assembled.bin" >"$folder/streams.bin"
        ;;
    c)
        cp "$output" "$folder/target.c"
        {
            printf '#include <stdio.h>\n#include "target.c"\nint main(void) {\n'
            sed -n 's/^const unsigned char \([A-Za-z0-9_]*\)\[[A-Za-z0-9_]*_ZX0_BYTES\] = {$/    fwrite(\1, 1, sizeof \1, stdout);/p' \
                "$folder/target.c"
            printf '    return 0;\n}\n'
        } >"$folder/write_arrays.c"
        gcc -std=c99 -o "$folder/write_arrays" "$folder/write_arrays.c"
        "$folder/write_arrays" >"$folder/streams.bin"
        ;;
    *)
        echo "$case: unknown format $format"
        exit 1
        ;;
    esac

    # The original bytes: the same run without -c and without the listing, raw for c, asm and sdas.
    read -r -a words <<<"$(sed -e 's#-c zx0##' -e 's#-l [^ ]*##' -e 's#-[fS] \(c\|asm\|sdas\)##' \
        -e 's#{source}#source.bmp#' -e 's#[^ ]*$##' <<<"$args")"
    cp "$golden/$case.bmp" "$folder/source.bmp"
    script=/dev/null
    [ -f "$golden/$case.cut" ] && script=$golden/$case.cut
    run=()
    for word in "${words[@]}"; do
        [ "$word" = -a ] || run+=("$word") # this run's bytes alone
    done
    (cd "$folder" && "${emulator[@]}" "$gfxcut" -q "${run[@]}" original.bin <"$script")
    gathered=$((gathered + 1))
done
[ "$gathered" -gt 0 ] || { echo "no compressed golden case"; exit 1; }
echo "gathered the streams of $gathered compressed golden cases in $work"
