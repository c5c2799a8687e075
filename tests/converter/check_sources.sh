#!/usr/bin/env bash
# Compiles every C output of the golden cases with SDCC for the Z80 and with GCC, without a warning, and
# assembles every assembler output with pasmo and z80asm: both must give the bytes of the raw output
# (followed by the palette, where -p gives one). Manifests are compiled and assembled the same way. A
# loading screen written as source (-f scr -S c or asm) is checked as those formats are.
# Usage: check_sources.sh GFXCUT GOLDEN_FOLDER WORK_FOLDER [EMULATOR ARGUMENTS...]. With an emulator
# (qemu-i386 -L / for a 32-bit build) gfxcut runs under it; the compilers and assemblers are the host's.
set -euo pipefail
gfxcut=$(realpath "$1")
golden=$(realpath "$2")
work=$3
emulator=("${@:4}")
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

compile_c() { # a C file: SDCC and GCC, each without a warning
    local file=$1 name
    name=$(basename "$file")
    (cd "$(dirname "$file")" && sdcc -mz80 --Werror -c "$name" -o "${name%.*}.rel" >sdcc.log 2>&1) ||
        { fail "sdcc $file"; cat "$(dirname "$file")/sdcc.log"; }
    gcc -std=c99 -Wall -Wextra -pedantic -Werror -c "$file" -o "$file.o" || fail "gcc $file"
}

assemble() { # an assembler file: pasmo and z80asm must agree; prints the bytes' file
    local file=$1
    pasmo "$file" "$file.pasmo.bin" >/dev/null || { fail "pasmo $file"; return 1; }
    z80asm -o "$file.z80asm.bin" "$file" || { fail "z80asm $file"; return 1; }
    cmp -s "$file.pasmo.bin" "$file.z80asm.bin" || { fail "pasmo and z80asm disagree on $file"; return 1; }
}

for argsFile in "$golden"/*.args; do
    case=$(basename "$argsFile" .args)
    [ -f "$golden/$case.status" ] && continue
    args=$(tr -d '\n' <"$argsFile")
    for output in "$golden/$case.out" "$golden/$case".file.*; do
        [ -f "$output" ] || continue
        folder="$work/$case"
        mkdir -p "$folder"
        name=$(basename "$output")
        name=${name#"$case".file.}
        [ "$name" = "$case.out" ] && name=target.bin
        extension=${name##*.}
        cp "$output" "$folder/$name"
        if [[ "$args" == *"-f c"* || "$args" == *"-S c"* ]] && [ "$name" = target.bin ] || [ "$extension" = c ]; then
            [ "$extension" = c ] || mv "$folder/$name" "$folder/${name%.*}.c"
            compile_c "$folder/${name%.*}.c"
        elif [ "$extension" = h ]; then
            # Twice: a header must hold only declarations and macros, behind its include guard.
            printf '#include "%s"\n#include "%s"\ntypedef int includedTwice;\n' "$name" "$name" >"$folder/include_$name.c"
            compile_c "$folder/include_$name.c"
        elif [[ "$args" == *"-f asm"* || "$args" == *"-S asm"* ]] && [ "$name" = target.bin ] ||
            [[ "$extension" =~ ^(s|asm|inc)$ ]]; then
            assemble "$folder/$name" || continue
            # A run of its own (no -a) in assembler gives the raw bytes, then the palette. Compressed
            # arrays (-c) are decompressed and compared by the ZX0 tests instead (zx0_golden_streams.sh).
            if [[ ("$args" == *"-f asm"* || "$args" == *"-S asm"*) && "$args" != *"-a "* && "$args" != *"-c "* ]]; then
                rawArgs=${args//-f asm/}
                rawArgs=${rawArgs//-S asm/}
                rawArgs=$(sed -e 's#{source}#source.bmp#g' -e 's#{target}#raw.bin#g' -e 's#[^ ]*\.\(s\|asm\)$#raw.bin#' \
                    <<<"$rawArgs")
                cp "$golden/$case.bmp" "$folder/source.bmp"
                script=/dev/null # a screen reads none
                [ -f "$golden/$case.cut" ] && script=$golden/$case.cut
                # shellcheck disable=SC2086
                (cd "$folder" && "${emulator[@]}" "$gfxcut" -q $rawArgs <"$script") || { fail "raw run of $case"; continue; }
                rawSize=$(stat -c %s "$folder/raw.bin")
                pens=0
                if [[ "$args" =~ -p\ ([0-9,]+) ]]; then
                    pens=$(tr ',' '\n' <<<"${BASH_REMATCH[1]}" | wc -l)
                fi
                assembledSize=$(stat -c %s "$folder/$name.pasmo.bin")
                if ! cmp -s -n "$rawSize" "$folder/raw.bin" "$folder/$name.pasmo.bin" ||
                    [ "$assembledSize" -ne $((rawSize + 2 * pens)) ]; then
                    fail "$case: the assembled bytes are not the raw output and the palette"
                fi
            fi
        fi
    done
done
if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every C output compiles and every assembler output assembles to the raw bytes"
