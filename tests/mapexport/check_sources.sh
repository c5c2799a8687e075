#!/usr/bin/env bash
# Compiles every C output of mapexport's golden cases with SDCC for the Z80 and with GCC, without a
# warning, assembles every assembler output with pasmo and z80asm, and every SDCC assembler output with
# sdasz80, sdldz80 and makebin (and links it with an SDCC program that uses every symbol of its header);
# the bytes must be those of the same run as a bin target. A C program built by GCC from the output (through its -l header where the case
# writes one) writes the arrays' bytes out for that comparison. Manifests compile and assemble too.
# A compressed case (-c zx0) is run in all three syntaxes instead: the streams, the table of the rooms'
# addresses and the table of their lengths must be the same bytes from pasmo, z80asm and SDCC's tools,
# and the same as a GCC program writes them through the C tables (each room's stream found by its number).
# Usage: check_sources.sh MAPEXPORT GOLDEN_FOLDER WORK_FOLDER [EMULATOR ARGUMENTS...]. With an emulator
# (qemu-i386 -L / for a 32-bit build) mapexport runs under it; the compilers and assemblers are the host's.
set -euo pipefail
mapexport=$(realpath "$1")
golden=$(realpath "$2")
work=$3
emulator=("${@:4}")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

sdcc_compile() { # a C file through SDCC for the Z80, without a warning
    local file=$1 name
    name=$(basename "$file")
    (cd "$(dirname "$file")" && sdcc -mz80 --Werror -c "$name" -o "${name%.*}.rel" >sdcc.log 2>&1) ||
        { fail "sdcc $file"; cat "$(dirname "$file")/sdcc.log"; }
}

gcc_flags=(-std=c99 -Wall -Wextra -pedantic -Werror)

# check_compressed FOLDER CASE OPTIONS_AND_PATHS...: the run again with -c zx0 -f c, asm and sdas into
# tables_c.c, tables_asm.asm and tables_sdas.s, checked as said above.
check_compressed() {
    local folder=$1 case=$2 name form ext
    shift 2
    for form in c asm sdas; do
        ext=$form
        [ "$form" = sdas ] && ext="s -l tables_sdas.h"
        # shellcheck disable=SC2086
        (cd "$folder" && "${emulator[@]}" "$mapexport" -c zx0 -f "$form" "$@" tables_$form.$ext) ||
            { fail "$case: the -f $form run"; return; }
    done
    name=$(sed -n 's/^#define \([A-Za-z_0-9]*\)_WIDTH .*/\1/p' "$folder/tables_c.c" | head -n 1)
    sdcc_compile "$folder/tables_c.c"
    assemble "$folder/tables_asm.asm" || return
    (cd "$folder" && sdasz80 -g -o tables_sdas.rel tables_sdas.s && sdldz80 -n -i tables_sdas.ihx tables_sdas.rel >/dev/null &&
        makebin -p tables_sdas.ihx tables_sdas.bin) || { fail "sdasz80, sdldz80 or makebin on $case"; return; }
    cmp -s "$folder/tables_sdas.bin" "$folder/tables_asm.asm.bin" || fail "$case: sdas and asm give different bytes"
    # SDCC's program through the header: room 1's stream by the tables, every constant.
    constants=$(sed -n 's/^#define \([A-Za-z_0-9]*\) .*/\1/p' "$folder/tables_sdas.h" | tr '\n' '+')
    {
        printf '#include "tables_sdas.h"\nunsigned long sum;\nvoid main(void) {\n    sum = %s0;\n' "$constants"
        if grep -q "${name}_ROOM_ZX0_BYTES\[" "$folder/tables_sdas.h"; then
            printf '    sum += %s[1][%s_ROOM_ZX0_BYTES[1] - 1];\n' "$name" "$name"
        fi
        printf '}\n'
    } >"$folder/tables_uses.c"
    (cd "$folder" && sdcc -mz80 --Werror -c tables_uses.c >sdcc.log 2>&1 &&
        sdcc -mz80 tables_uses.rel tables_sdas.rel -o tables_uses.ihx >>sdcc.log 2>&1) ||
        { fail "SDCC's program with $case's tables"; cat "$folder/sdcc.log"; }
    {
        printf '#include <stdio.h>\n#include "tables_c.c"\n'
        printf 'static void word(unsigned value) {\n    putchar(value & 255);\n    putchar(value >> 8);\n}\n'
        printf 'int main(void) {\n'
        if grep -q "${name}_ROOM_ZX0_BYTES\[" "$folder/tables_c.c"; then
            printf '    const unsigned rooms = %s_ROOMS_ACROSS * %s_ROOMS_DOWN;\n    unsigned k, at = 0;\n' "$name" "$name"
            printf '    for (k = 0; k < rooms; ++k) fwrite(%s[k], 1, %s_ROOM_ZX0_BYTES[k], stdout);\n' "$name" "$name"
            printf '    for (k = 0; k < rooms; ++k) { word(at); at += %s_ROOM_ZX0_BYTES[k]; }\n' "$name"
            printf '    for (k = 0; k < rooms; ++k) word(%s_ROOM_ZX0_BYTES[k]);\n' "$name"
        else
            printf '    fwrite(%s, 1, sizeof %s, stdout);\n' "$name" "$name"
        fi
        if grep -q "${name}_METATILES\[" "$folder/tables_c.c"; then
            printf '    fwrite(%s_METATILES, 1, sizeof %s_METATILES, stdout);\n' "$name" "$name"
        fi
        if grep -q "${name}_FLAGS\[" "$folder/tables_c.c"; then
            printf '    fwrite(%s_FLAGS, 1, sizeof %s_FLAGS, stdout);\n' "$name" "$name"
        fi
        for objects in OBJECTS ROOM_OBJECTS; do
            if grep -q "${name}_${objects}\[" "$folder/tables_c.c"; then
                printf '    fwrite(%s_%s, 1, sizeof %s_%s, stdout);\n' "$name" "$objects" "$name" "$objects"
            fi
        done
        printf '    return 0;\n}\n'
    } >"$folder/tables_dump.c"
    if gcc "${gcc_flags[@]}" -Wno-unused-function "$folder/tables_dump.c" -o "$folder/tables_dump"; then
        "$folder/tables_dump" >"$folder/tables_dumped.bin"
        cmp -s "$folder/tables_dumped.bin" "$folder/tables_asm.asm.bin" ||
            fail "$case: the streams and tables through C are not the assembled bytes"
    else
        fail "gcc $case's tables"
    fi
}

assemble() { # an assembler file through pasmo and z80asm, which must agree; the bytes in FILE.bin
    local file=$1
    pasmo "$file" "$file.pasmo.bin" >/dev/null || { fail "pasmo $file"; return 1; }
    z80asm -o "$file.z80asm.bin" "$file" || { fail "z80asm $file"; return 1; }
    cmp -s "$file.pasmo.bin" "$file.z80asm.bin" || { fail "pasmo and z80asm disagree on $file"; return 1; }
    cp "$file.pasmo.bin" "$file.bin"
}

for argsFile in "$golden"/*.args; do
    case=$(basename "$argsFile" .args)
    [ -f "$golden/$case.status" ] && continue
    read -r -a args <"$argsFile"
    format=bin
    listing=
    compressed=
    raw=()
    for ((i = 0; i < ${#args[@]}; i++)); do
        case "${args[$i]}" in
        -f) format=${args[$((i + 1))]}; i=$((i + 1)) ;;
        -l) listing=${args[$((i + 1))]}; i=$((i + 1)) ;;
        -c) compressed=yes; i=$((i + 1)) ;;
        -s | -m | -F) i=$((i + 1)) ;;
        *) raw+=("${args[$i]}") ;;
        esac
    done
    [[ "$format" == c || "$format" == asm || "$format" == sdas || -n "$listing" ]] || continue
    target=${raw[-1]}
    folder=$work/$case
    mkdir -p "$folder"
    cp "$here"/../../examples/forest.* "$here"/../../examples/slanted.* "$here"/data/* "$folder"/
    for output in "$golden/$case".file.*; do
        cp "$output" "$folder/${output#"$golden/$case".file.}"
    done
    raw[-1]=raw.bin
    (cd "$folder" && "${emulator[@]}" "$mapexport" "${raw[@]}") || { fail "bin run of $case"; continue; }
    # A source with the metatile flags holds their table last: the bin run writes it with -F, after the rest.
    if [[ "$format" != bin ]] && grep -q "_FLAGS" "$folder/$target"; then
        (cd "$folder" && "${emulator[@]}" "$mapexport" -F rawflags.bin "${raw[@]}" && cat rawflags.bin >>raw.bin) ||
            { fail "bin run of $case with -F"; continue; }
    fi
    # And the objects' records and rooms' table after that: the bin run writes them to a file of their own.
    if [[ "$format" != bin && -e "$folder/raw-objects.bin" ]]; then
        cat "$folder/raw-objects.bin" >>"$folder/raw.bin"
    fi

    if [ -n "$listing" ]; then
        if [[ "$listing" =~ \.(s|asm|inc)$ ]]; then
            assemble "$folder/$listing" || true
        else
            # Every constant of the header used, so that each must expand to a number.
            constants=$(sed -n 's/^#define \([A-Za-z_0-9]*\) .*/\1/p' "$folder/$listing" | tr '\n' '+')
            printf '#include "%s"\nlong listing_sum(void) {\n    return %s0;\n}\n' "$listing" "$constants" \
                >"$folder/include_listing.c"
            sdcc_compile "$folder/include_listing.c"
            gcc "${gcc_flags[@]}" -c "$folder/include_listing.c" -o "$folder/include_listing.o" ||
                fail "gcc with the header of $case"
        fi
    fi
    if [ -n "$compressed" ]; then
        unset 'raw[-1]'
        check_compressed "$folder" "$case" "${raw[@]}"
        continue
    fi
    if [ "$format" = sdas ]; then
        # SDCC's assembler and linker, the code area at 0: makebin gives the bytes from 0 on.
        (cd "$folder" && sdasz80 -g -o sdas.rel "$target" && sdldz80 -n -i sdas.ihx sdas.rel >/dev/null &&
            makebin -p sdas.ihx sdas.bin) || { fail "sdasz80, sdldz80 or makebin on $case"; continue; }
        cmp -s "$folder/sdas.bin" "$folder/raw.bin" || fail "$case: the linked bytes are not the bin target's"
        if [[ "$listing" == *.h ]]; then
            # A C program of SDCC's that uses every constant and array of the header, linked with the output.
            constants=$(sed -n 's/^#define \([A-Za-z_0-9]*\) .*/\1/p' "$folder/$listing" | tr '\n' '+')
            arrays=$(sed -n 's/^extern const unsigned char \([A-Za-z_0-9]*\)\[.*/\1/p' "$folder/$listing")
            {
                printf '#include "%s"\nunsigned long sum;\nvoid main(void) {\n    sum = %s0;\n' "$listing" "$constants"
                for array in $arrays; do printf '    sum += *(const unsigned char*)%s;\n' "$array"; done
                printf '}\n'
            } >"$folder/uses.c"
            (cd "$folder" && sdcc -mz80 --Werror -c uses.c >sdcc.log 2>&1 && sdcc -mz80 uses.rel sdas.rel -o uses.ihx \
                >>sdcc.log 2>&1) || { fail "SDCC's program with $case's header and output"; cat "$folder/sdcc.log"; }
        fi
    elif [ "$format" = asm ]; then
        assemble "$folder/$target" || continue
        cmp -s "$folder/$target.bin" "$folder/raw.bin" || fail "$case: the assembled bytes are not the bin target's"
    elif [ "$format" = c ]; then
        sdcc_compile "$folder/$target"
        # The arrays' bytes written out by a program that sees them through the header, or the source itself.
        name=$(sed -n 's/^const unsigned char \([A-Za-z_0-9]*\)\[.*/\1/p' "$folder/$target" | head -n 1)
        {
            printf '#include <stdio.h>\n'
            if [[ "$listing" == *.h ]]; then printf '#include "%s"\n' "$listing"; else printf '#include "%s"\n' "$target"; fi
            printf 'int main(void) {\n    fwrite(%s, 1, sizeof %s, stdout);\n' "$name" "$name"
            if grep -q "${name}_METATILES\[" "$folder/$target"; then
                printf '    fwrite(%s_METATILES, 1, sizeof %s_METATILES, stdout);\n' "$name" "$name"
            fi
            if grep -q "${name}_FLAGS\[" "$folder/$target"; then
                printf '    fwrite(%s_FLAGS, 1, sizeof %s_FLAGS, stdout);\n' "$name" "$name"
            fi
            for objects in OBJECTS ROOM_OBJECTS; do
                if grep -q "${name}_${objects}\[" "$folder/$target"; then
                    printf '    fwrite(%s_%s, 1, sizeof %s_%s, stdout);\n' "$name" "$objects" "$name" "$objects"
                fi
            done
            printf '    return 0;\n}\n'
        } >"$folder/dump.c"
        sources=("$folder/dump.c")
        [[ "$listing" == *.h ]] && sources+=("$folder/$target")
        if gcc "${gcc_flags[@]}" "${sources[@]}" -o "$folder/dump"; then
            "$folder/dump" >"$folder/dumped.bin"
            # A bin target holds the table after the map, as the arrays follow each other here.
            cmp -s "$folder/dumped.bin" "$folder/raw.bin" || fail "$case: the C arrays are not the bin target's bytes"
        else
            fail "gcc $case"
        fi
    fi
done
if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every C output compiles and every assembler output assembles to the bin target's bytes"
