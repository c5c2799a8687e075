#!/usr/bin/env bash
# Writes the expected files of the golden cases from what mapexport does now, for a case that is new or
# whose output changed on purpose: read the diff before committing it.
# Usage: bootstrap_golden.sh MAPEXPORT [CASE...]
set -euo pipefail
mapexport=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
    for args in "$golden"/*.args; do cases+=("$(basename "$args" .args)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for case in "${cases[@]}"; do
    rm -f "$golden/$case".file.* "$golden/$case".{out,stdout,stderr,status}
    folder=$work/$case
    mkdir -p "$folder"
    cp "$here"/../../examples/forest.* "$here"/../../examples/slanted.* "$here"/data/* "$folder"/
    ls "$folder" >"$work/$case.before"
    status=0
    # shellcheck disable=SC2046
    (cd "$folder" && "$mapexport" $(cat "$golden/$case.args") >"$work/$case.stdout" 2>"$work/$case.stderr") || status=$?
    [ -s "$work/$case.stdout" ] && cp "$work/$case.stdout" "$golden/$case.stdout"
    [ -s "$work/$case.stderr" ] && cp "$work/$case.stderr" "$golden/$case.stderr"
    [ "$status" -ne 0 ] && echo "$status" >"$golden/$case.status"
    for file in "$folder"/*; do
        name=$(basename "$file")
        grep -qxF "$name" "$work/$case.before" && continue
        # Pictures are checked against tmxrasterizer and maprender, not byte for byte.
        [[ "$name" == *.png ]] && continue
        if [ "$name" = target.bin ]; then cp "$file" "$golden/$case.out"; else cp "$file" "$golden/$case.file.$name"; fi
    done
done
