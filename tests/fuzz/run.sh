#!/usr/bin/env bash
# Runs each fuzzer for a bounded time from its seed corpus. New inputs go to a scratch folder, so
# the committed seeds stay as they are; a crash, hang or leak leaves its input beside the log.
# Usage: run.sh <fuzz-build-folder> [seconds per target]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-45}
export LSAN_OPTIONS="suppressions=$here/../sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in picture password; do
  scratch=$(mktemp -d)
  echo "fuzzing $target for $seconds s"
  "$build/tests/fuzz/${target}_fuzzer" "$scratch" "$here/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -max_len=65536 \
    -artifact_prefix="$build/${target}-" -print_final_stats=1 2>"$build/${target}-fuzz.log" || {
    tail -60 "$build/${target}-fuzz.log"
    echo "fuzz: 0 passed, 1 failed ($target)"
    exit 1
  }
  grep -E 'stat::number_of_executed_units|Done' "$build/${target}-fuzz.log" | tail -2
  rm -rf "$scratch"
done
echo "fuzz: 2 passed, 0 failed"
