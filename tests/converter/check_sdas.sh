#!/usr/bin/env bash
# Assembles every SDCC assembler output (-f sdas) of the golden cases with sdasz80, links it with sdldz80
# at 0 and turns it into bytes with makebin: they must be the raw output's bytes (a fragment appended
# with -a: after the earlier fragment's), followed by the palette where the fragment writes one; a
# compressed one (-c) must give the bytes of the same run's pasmo assembler output. Each case with a C
# header (-l NAME.h) is linked with a C program compiled by SDCC that uses every array and constant. A
# loading screen in SDCC's assembler (-f scr -S sdas) is checked the same way.
# Usage: check_sdas.sh GFXCUT GOLDEN_FOLDER WORK_FOLDER [EMULATOR ARGUMENTS...]. With an emulator
# (qemu-i386 -L / for a 32-bit build) gfxcut runs under it; the SDCC tools are the host's.
set -euo pipefail
gfxcut=$(realpath "$1")
golden=$(realpath "$2")
work=$3
emulator=("${@:4}")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
failures=0
checked=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The bytes of an sdas file, in NAME.bin beside it; false when a tool complains.
sdas_bytes() {
    local file=$1 base=${1%.*}
    sdasz80 -o "$base.rel" "$file" >"$base.log" 2>&1 || { cat "$base.log"; return 1; }
    sdldz80 -i "$base.ihx" -b _CODE=0 "$base.rel" >>"$base.log" 2>&1 || { cat "$base.log"; return 1; }
    ! grep -qi 'warning\|error' "$base.log" || { cat "$base.log"; return 1; }
    makebin -p "$base.ihx" "$base.bin"
}

# Runs gfxcut in folder with the words given and the case's picture and script.
run_gfxcut() {
    local folder=$1 case=$2
    shift 2
    cp "$golden/$case.bmp" "$folder/source.bmp"
    local script=/dev/null # a screen reads none
    [ -f "$golden/$case.cut" ] && script=$golden/$case.cut
    (cd "$folder" && "${emulator[@]}" "$gfxcut" -q "$@" <"$script") >/dev/null
}

for argsFile in "$golden"/*.args; do
    case=$(basename "$argsFile" .args)
    args=$(tr -d '\n' <"$argsFile")
    if [[ "$args" != *"-f sdas"* && "$args" != *"-S sdas"* ]] || [ -f "$golden/$case.status" ]; then
        continue
    fi
    # The target: {target} is the case's .out, any other name one of its .file.NAME.
    targetName=${args##* }
    output=$golden/$case.file.$targetName
    [ "$targetName" = "{target}" ] && output=$golden/$case.out
    folder=$work/$case
    mkdir -p "$folder"
    cp "$output" "$folder/target.s"
    sdas_bytes "$folder/target.s" || { fail "$case: sdasz80 or sdldz80"; continue; }
    checked=$((checked + 1))
    # The words of a run like this one in another format, the listing left out.
    read -r -a words <<<"$(sed -e 's#-l [^ ]*##' -e 's#{source}#source.bmp#' -e 's#[^ ]*$##' <<<"$args")"
    if [[ "$args" == *"-c "* ]]; then
        mkdir -p "$folder/asm"
        run_gfxcut "$folder/asm" "$case" "${words[@]//sdas/asm}" target.s || { fail "$case: asm run"; continue; }
        pasmo "$folder/asm/target.s" "$folder/asm/target.bin" >/dev/null || { fail "$case: pasmo"; continue; }
        cmp -s "$folder/target.bin" "$folder/asm/target.bin" ||
            fail "$case: the compressed sdas bytes are not those of the assembler output"
    else
        mkdir -p "$folder/raw"
        raw=()
        for word in "${words[@]}"; do
            [ "$word" = sdas ] && [[ "${raw[-1]}" == -f || "${raw[-1]}" == -S ]] && { unset 'raw[-1]'; continue; }
            raw+=("$word")
        done
        earlierLabels=0
        if [ -f "$golden/$case.before" ]; then # the earlier fragment's bytes, then this run's appended
            cp "$golden/$case.before" "$folder/before.s"
            sdas_bytes "$folder/before.s" || { fail "$case: the earlier fragment"; continue; }
            cp "$folder/before.bin" "$folder/raw/raw.bin"
            earlierLabels=$(grep -c '_firmware::' "$folder/before.s" || true)
        fi
        run_gfxcut "$folder/raw" "$case" "${raw[@]}" raw.bin || { fail "$case: raw run"; continue; }
        pens=0
        if [[ "$args" =~ -p\ ([0-9,]+) ]] && [ "$(grep -c '_firmware::' "$folder/target.s")" -gt "$earlierLabels" ]; then
            pens=$(tr ',' '\n' <<<"${BASH_REMATCH[1]}" | wc -l)
        fi
        rawSize=$(stat -c %s "$folder/raw/raw.bin")
        if ! cmp -s -n "$rawSize" "$folder/raw/raw.bin" "$folder/target.bin" ||
            [ "$(stat -c %s "$folder/target.bin")" -ne $((rawSize + 2 * pens)) ]; then
            fail "$case: the sdas bytes are not the raw output and the palette"
        fi
    fi
    # A C program that uses every array and constant, through the C header, linked with the fragment.
    for header in "$golden/$case".file.*.h; do
        [ -f "$header" ] || continue
        name=${header#"$golden/$case.file."}
        cp "$header" "$folder/$name"
        {
            printf '#include "%s"\n\nunsigned int total;\n\nint main(void) {\n' "$name"
            sed -n 's/^[[:space:]]*\.globl _\([A-Za-z0-9_]*\)$/    total += *(const unsigned char *)\1;/p' "$folder/target.s"
            sed -n 's/^#define \([A-Za-z0-9_]*\) [0-9].*/    total += \1;/p' "$header"
            printf '    return 0;\n}\n'
        } >"$folder/main.c"
        (cd "$folder" && sdcc -mz80 --Werror -c main.c -o main.rel >sdcc.log 2>&1 &&
            sdcc -mz80 main.rel target.rel -o program.ihx >>sdcc.log 2>&1 &&
            ! grep -qi 'warning\|error\|undefined' sdcc.log) ||
            { fail "$case: the C program with $name"; cat "$folder/sdcc.log"; }
    done
done
if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
[ "$checked" -gt 0 ] || { echo "FAIL no sdas output among the golden cases"; exit 1; }
echo "every sdas output assembles and links with SDCC's tools to the bytes of the raw output ($checked cases)"
