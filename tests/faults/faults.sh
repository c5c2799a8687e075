#!/usr/bin/env bash
# One fault case through the real programs: it must end with one clear line, exit status 1 (or a clean
# save where nothing is wrong), and leave every file that existed before as it was.
# Usage: faults.sh CASE GFXCUT MAPEDIT_HEADLESS EXAMPLES_DIR [EMULATOR ARGUMENTS...]. Exit 0 passed, 1 failed,
# 77 skipped. With an emulator (qemu-i386 -L / for a 32-bit build) the programs run under it.
set -uo pipefail
case="$1"
examples="$4"

work="$(mktemp -d "${TMPDIR:-/tmp}/cpctiles-faults.XXXXXX")"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# The programs are copied in, so that an unprivileged user can run them whatever folder the build is in.
if [ $# -gt 4 ]; then
    # Under an emulator: ./gfxcut and ./mapedit-headless are scripts that start the copies through it.
    for program in gfxcut:"$2" mapedit-headless:"$3"; do
        cp "${program#*:}" "$work/${program%%:*}.program"
        printf '#!/bin/sh\nexec %s %q "$@"\n' "$(printf '%q ' "${@:5}")" "$work/${program%%:*}.program" \
            >"$work/${program%%:*}"
        chmod 755 "$work/${program%%:*}"
    done
else
    cp "$2" "$work/gfxcut"
    cp "$3" "$work/mapedit-headless"
fi
cp "$examples"/tiles.bmp "$examples"/tiles.cut "$examples"/forest.dib "$examples"/forest.til \
    "$examples"/forest.map "$work/"
chmod 755 "$work"
mkdir -m 777 "$work/tmp"
export TMPDIR="$work/tmp" # where mapedit puts a recovery file
cd "$work" || exit 1

fail() {
    echo "FAIL ($case): $*"
    exit 1
}

# run COMMAND...: its standard output in $output, its exit status in $status.
run() {
    output="$("$@")"
    status=$?
}

# run_without_stdin COMMAND...: the same with standard input closed (closed inside the substitution, or
# its pipe would take descriptor 0).
run_without_stdin() {
    output="$("$@" <&-)"
    status=$?
}

expect() { # expect STATUS LINE: exactly that status and that one line on standard output
    [ "$status" = "$1" ] || fail "exit status $status, expected $1 (output: $output)"
    [ "$output" = "$2" ] || fail "output '$output', expected '$2'"
}

expect_first_line() { # expect_first_line STATUS LINE: the status, and the output starting with LINE
    [ "$status" = "$1" ] || fail "exit status $status, expected $1 (output: $output)"
    [ "$(printf '%s\n' "$output" | head -n 1)" = "$2" ] || fail "output '$output', expected '$2' first"
}

same() { # same FILE REFERENCE: the file holds exactly the reference's bytes
    cmp -s "$1" "$2" || fail "$1 changed"
}

absent() {
    [ ! -e "$1" ] || fail "$1 was created"
}

# Read-only folders stop only an unprivileged user: as root, run the program as nobody instead.
as_user() {
    if [ "$(id -u)" -ne 0 ]; then
        "$@"
    elif command -v setpriv >/dev/null; then
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        echo "SKIP ($case): running as root without setpriv, a read-only folder stops nothing"
        exit 77
    fi
}

printf 'old target\n' >old.bin
cp old.bin old.ref
cp forest.map forest.ref
mkdir folder

case "$case" in
gfxcut_full_disk)
    [ -w /dev/full ] || exit 77
    run ./gfxcut -m 0 tiles.bmp /dev/full <tiles.cut
    expect 1 "cannot write target!"
    run ./gfxcut -a -m 0 tiles.bmp /dev/full <tiles.cut
    expect 1 "cannot write target!"
    ;;
gfxcut_readonly_folder)
    mkdir readonly
    cp old.bin readonly/old.bin
    chmod 444 readonly/old.bin
    chmod 555 readonly
    run as_user ./gfxcut tiles.bmp readonly/new.bin <tiles.cut
    expect 1 "cannot create target!"
    absent readonly/new.bin
    run as_user ./gfxcut tiles.bmp readonly/old.bin <tiles.cut
    expect 1 "cannot create target!"
    run as_user ./gfxcut -a tiles.bmp readonly/old.bin <tiles.cut
    expect 1 "cannot create target!"
    same readonly/old.bin old.ref
    ;;
gfxcut_target_is_folder)
    run ./gfxcut tiles.bmp folder <tiles.cut
    expect 1 "cannot create target!"
    [ -d folder ] || fail "the folder is gone"
    ;;
gfxcut_missing_folder)
    run ./gfxcut tiles.bmp missing/new.bin <tiles.cut
    expect 1 "cannot create target!"
    absent missing
    ;;
gfxcut_source_is_folder)
    run ./gfxcut folder old.bin <tiles.cut
    expect 1 "cannot open source!"
    same old.bin old.ref
    ;;
gfxcut_stdin_closed)
    run_without_stdin ./gfxcut tiles.bmp old.bin
    expect 1 "cannot read the script from standard input!"
    same old.bin old.ref
    run_without_stdin ./gfxcut tiles.bmp new.bin
    expect 1 "cannot read the script from standard input!"
    absent new.bin
    ;;
gfxcut_stdin_folder)
    run ./gfxcut -a tiles.bmp old.bin <folder
    expect 1 "cannot read the script from standard input!"
    same old.bin old.ref
    ;;
mapedit_full_disk)
    [ -w /dev/full ] || exit 77
    # Brush 1 painted on the first cell of a map read from /dev/full (all zeros).
    run ./mapedit-headless forest.dib forest.til /dev/full <<<$'Ctrl+Right\nSpace'
    expect_first_line 1 "error: cannot write /dev/full: the disk is full!"
    recovered="$TMPDIR/mapedit-full.recovered"
    [ -f "$recovered" ] || fail "the edits were not saved anywhere (output: $output)"
    [ "$(od -An -tu1 -N1 "$recovered" | tr -d ' ')" = 1 ] || fail "the recovered map lacks the edit"
    [ "$(stat -c %s "$recovered")" = "$(stat -c %s forest.map)" ] || fail "the recovered map has the wrong size"
    ;;
mapedit_readonly_folder)
    mkdir readonly
    cp forest.map readonly/open.map
    cp forest.map readonly/locked.map
    chmod 666 readonly/open.map
    chmod 444 readonly/locked.map
    chmod 555 readonly
    # A writable map in a read-only folder is never written in place: no temporary file can be made
    # beside it, so the map stays whole and the edits go to the recovery file.
    run as_user ./mapedit-headless forest.dib forest.til readonly/open.map <<<$'Ctrl+Right\nCtrl+Right\nSpace'
    expect_first_line 1 "error: cannot write readonly/open.map: no permission!"
    same readonly/open.map forest.ref
    [ -f "$TMPDIR/mapedit-open.map.recovered" ] || fail "the edits were not saved anywhere ($output)"
    files=$(find readonly -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')
    [ "$files" = "locked.map open.map " ] || fail "stray files: $files"
    # A read-only map: one line, the map as it was, the edits in a recovery file.
    run as_user ./mapedit-headless forest.dib forest.til readonly/locked.map <<<$'Ctrl+Right\nCtrl+Right\nSpace'
    expect_first_line 1 "error: cannot write readonly/locked.map: no permission!"
    same readonly/locked.map forest.ref
    [ -f "$TMPDIR/mapedit-locked.map.recovered" ] || fail "the edits were not saved anywhere ($output)"
    ;;
mapedit_readonly_map)
    # A read-only map in a writable folder is not replaced behind its back: one line, the map as it was,
    # the edits beside it.
    mkdir -m 777 open
    cp forest.map open/forest.map
    chmod 444 open/forest.map
    run as_user ./mapedit-headless forest.dib forest.til open/forest.map <<<$'Ctrl+Right\nCtrl+Right\nSpace'
    expect_first_line 1 "error: cannot write open/forest.map: no permission!"
    same open/forest.map forest.ref
    [ -f open/forest.map.recovered ] || fail "the edits were not saved beside the map ($output)"
    ;;
mapedit_map_is_folder)
    run ./mapedit-headless forest.dib forest.til folder <<<'Space'
    expect_first_line 1 "error: cannot open folder!"
    [ -d folder ] || fail "the folder is gone"
    ;;
mapedit_missing_folder)
    run ./mapedit-headless forest.dib forest.til missing/forest.map <<<'Space'
    expect_first_line 1 "error: cannot open missing/forest.map!"
    absent missing
    ;;
mapedit_stdin_closed)
    run_without_stdin ./mapedit-headless forest.dib forest.til forest.map
    expect 1 "error: cannot read keys from standard input!"
    same forest.map forest.ref
    ;;
mapedit_stdin_folder)
    run ./mapedit-headless forest.dib forest.til forest.map <folder
    expect 1 "error: cannot read keys from standard input!"
    same forest.map forest.ref
    ;;
mapedit_map_removed_before_input_ends)
    # The keys come through a pipe; the map is deleted while the program waits for the rest of them.
    # The program reads all its keys before start-up, so it finds no map: it must not make one up.
    mkfifo keys
    ./mapedit-headless forest.dib forest.til forest.map <keys >out.txt &
    program=$!
    exec 3>keys
    printf 'Ctrl+Right\nSpace\n' >&3
    rm forest.map
    exec 3>&-
    wait "$program"
    status=$?
    output="$(cat out.txt)"
    expect_first_line 1 "error: cannot open forest.map!"
    absent forest.map
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok ($case)"
