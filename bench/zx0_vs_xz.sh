#!/usr/bin/env bash
# ZX0 against xz -9e: builds the bench preset's bench_zx0 and runs it a few times; each run times our
# compressor and `xz -9e` (the program, as a user runs it) on the same bytes, alternately, and reports both
# times (work_us, floor_us), their ratio and both sizes (zx0_bytes, xz_bytes). BENCH_BUILD_DIR sets the
# build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BENCH_BUILD_DIR:-build/bench}"
bash scripts/install-deps.sh libbenchmark-dev cmake libstb-dev xz-utils
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target bench_zx0 gfxcut
"$build/bin/bench_zx0" --benchmark_min_time=2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
