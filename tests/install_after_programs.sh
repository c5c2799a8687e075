#!/usr/bin/env bash
# cmake --install right after the six programs alone were built, as scripts/example.sh builds them: the
# manual pages come with the programs, and every program and page lands under the prefix.
set -euo pipefail
build=$1
prefix=$2
programs=(gfxcut mapedit mapedit-headless maprender mapexport mapimport)
rm -f "$build"/man/*.1.gz
cmake --build "$build" --target "${programs[@]}" >/dev/null
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in "${programs[@]}"; do
    test -x "$prefix/bin/$program" || { echo "not installed: bin/$program"; exit 1; }
    test -s "$prefix/share/man/man1/$program.1.gz" || { echo "not installed: $program.1.gz"; exit 1; }
done
echo "installed: the six programs and their manual pages"
