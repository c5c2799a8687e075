#!/usr/bin/env bash
# Build the bench preset and run every benchmark once, briefly, so CI sees that they work. For figures
# worth quoting, run the programs in build/bench/bin with a longer --benchmark_min_time (docs/performance.md).
# BENCH_BUILD_DIR sets the build folder, BENCH_MIN_TIME the time per benchmark (0.01 seconds).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BENCH_BUILD_DIR:-build/bench}"
minTime="${BENCH_MIN_TIME:-0.01}"

bash scripts/install-deps.sh libbenchmark-dev cmake libstb-dev xz-utils

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target bench_gfxcut bench_mapedit bench_mapexport bench_mapimport bench_zx0 gfxcut mapedit-headless

for program in bench_gfxcut bench_mapedit bench_mapexport bench_mapimport bench_zx0; do
    "$build/bin/$program" --benchmark_min_time="$minTime"
done
