#!/usr/bin/env bash
# Build the fuzz preset and run every fuzz target for a bounded time; fail on any crash, hang, leak or
# sanitizer report. FUZZ_SECONDS sets the time per target (60), FUZZ_BUILD_DIR the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
targets=(fuzz_tile_description fuzz_source_picture fuzz_cut_script fuzz_map_startup fuzz_sheet_picture
    fuzz_pen_list fuzz_map_export fuzz_zx0_round_trip fuzz_zx0_decoder fuzz_tmx_reader fuzz_picture_import)

# clang 14 and its libFuzzer runtime, where the machine lacks them.
bash scripts/install-deps.sh clang-14 libclang-rt-14-dev cmake libstb-dev

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# The targets that read paths get each input through scratch files: in memory where the machine has
# /dev/shm, since writing them to disk costs more than the run itself.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for target in "${targets[@]}"; do
    name="${target#fuzz_}"
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    work="$build/corpus/$name"
    artifacts="$build/artifacts"
    mkdir -p "$work" "$artifacts"
    echo "== $target: ${seconds}s"
    if ! "$build/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
        "$work" "fuzz/corpus/$name" >"$build/$name.log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$build/$name.log"
    fi
    grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$build/$name.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts)"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${seconds}s each, no fault"
