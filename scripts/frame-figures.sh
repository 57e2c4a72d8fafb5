#!/usr/bin/env bash
# The frame and start-up figures over seeds 1..20: per seed the slowest
# frame (wall clock and the main thread's own time), the first frame, the
# median frame, start-up to the first frame and the speed against real
# time; then the whole `--seconds 0` process, ten times, sorted.
# Usage: scripts/frame-figures.sh [runner binary] [seconds per seed]
set -euo pipefail
bin=${1:-build/runner}
secs=${2:-600}
printf "seed worst_us worst_cpu_us first_us median_us start_ms speed\n"
for s in $(seq 1 20); do
  d=$(mktemp -d)
  "$bin" --headless --autoplay --seconds "$secs" --seed "$s" --data-dir "$d" --summary 2>/dev/null | tail -1 |
    sed -E 's/.*"worst_frame_us":([0-9.]+),"first_frame_us":([0-9.]+),"start_ms":([0-9.]+),"worst_frame_cpu_us":([0-9.]+),"median_frame_us":([0-9]+),"speed":([0-9]+).*/'"$s"' \1 \4 \2 \5 \3 \6/'
  rm -rf "$d"
done
echo "whole --seconds 0 process (ms):"
for i in $(seq 1 10); do
  d=$(mktemp -d)
  t0=$(date +%s%N)
  "$bin" --headless --seconds 0 --data-dir "$d" >/dev/null 2>&1
  echo $(( ($(date +%s%N) - t0) / 1000000 ))
  rm -rf "$d"
done | sort -n | tr '\n' ' '
echo
