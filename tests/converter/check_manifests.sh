#!/usr/bin/env bash
# The C headers of two appending runs, each included twice by two C files: with the C target they compile
# and link together, with SDCC for the Z80 and with GCC, without a warning. Done for a C target and for a
# raw target with a palette.
# Usage: check_manifests.sh GFXCUT PICTURE WORK_FOLDER [EMULATOR ARGUMENTS...]. With an emulator (qemu-i386
# -L / for a 32-bit build) gfxcut runs under it; the compilers are the host's.
set -euo pipefail
gfxcut=$(realpath "$1")
picture=$(realpath "$2")
work=$3
emulator=("${@:4}")
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$picture" source.bmp
run() { # options..., target
    "${emulator[@]}" "$gfxcut" -q -m 2 -x 1 -y 1 -p 0,26 "${@:1:$#-1}" source.bmp "${@: -1}"
}

echo "0 0 1 2 2 1 hero" | run -f c -l first.h tiles.c
echo "0 0 1 1 1 1" | run -a -f c -l second.h tiles.c
echo "0 0 1 2 2 1 foe" | run -l raw_first.h raw.bin
echo "0 0 2 2 1 1 boss" | run -a -l raw_second.h raw.bin

for user in 1 2; do
    {
        for header in first second raw_first raw_second first second raw_first raw_second; do
            printf '#include "%s.h"\n' "$header"
        done
        printf 'static const unsigned char pens%d[] = {raw_FIRMWARE, raw_HARDWARE};\n' "$user"
        printf 'unsigned char use%d(void) {\n' "$user"
        printf '    return (unsigned char)(hero[1][0] + tiles_1[0][0] + tiles_firmware[1] + tiles_hardware[0] +\n'
        printf '                           pens%d[0] + foe_WIDTH + boss_COUNT + tiles_1_OFFSET);\n}\n' "$user"
    } >"user$user.c"
done
printf 'unsigned char use2(void);\nint main(void) { return use1() + use2(); }\n' >>user1.c
sed -i '1i unsigned char use1(void);' user1.c
sed -i '1i unsigned char use2(void);' user2.c

failures=0
gcc -std=c99 -Wall -Wextra -pedantic -Werror user1.c user2.c tiles.c -o linked || { echo "FAIL gcc"; failures=1; }
for file in user1 user2 tiles; do
    sdcc -mz80 --Werror -c "$file.c" -o "$file.rel" || { echo "FAIL sdcc $file.c"; failures=1; }
done
if [ "$failures" -eq 0 ]; then
    sdcc -mz80 user1.rel user2.rel tiles.rel -o linked.ihx || { echo "FAIL sdcc link"; failures=1; }
fi
[ "$failures" -eq 0 ] || exit 1
echo "the headers of two appending runs compile and link twice included, with SDCC and GCC"
