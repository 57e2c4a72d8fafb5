#!/usr/bin/env bash
# The bot plays for hours on the sanitizer build, one process per seed, all
# seeds at once. After every finished run the saved profile must load
# (--profile-json, which never writes), and the resident memory must stay
# flat: the last sample may not exceed the one taken after the first ten
# minutes by more than a fifth.
#   scripts/soak.sh [hours, default 1] [seeds, default "1 2 3 4"]
# Logs and each seed's data folder stay in build-soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:-1}"
seeds="${2:-1 2 3 4}"
seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
if [ ! -x build-test/runner ]; then
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON -DRUNNER_BENCH=OFF >/dev/null
  cmake --build build-test -j4 --target runner
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
out=build-soak
mkdir -p "$out"

soak_seed() {
  local seed=$1 dir="$out/data-$seed" log="$out/seed-$seed.log" mem="$out/seed-$seed.mem"
  rm -rf "$dir"
  : >"$mem"
  local start=$SECONDS runs=0 bad=0
  # The game's real time is its simulated time here: the headless loop runs
  # as fast as the sanitizer build goes, so the wall-clock hours bound it.
  build-test/runner --headless --autoplay --summary --seed "$seed" --data-dir "$dir" \
    >"$log.out" 2>"$log" &
  local pid=$!
  local next_sample=$SECONDS lines=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ $((SECONDS - start)) -ge "$seconds" ]; then
      kill -TERM "$pid"
      break
    fi
    if [ "$SECONDS" -ge "$next_sample" ]; then
      echo "$((SECONDS - start)) $(awk '/VmRSS/ { print $2 }' /proc/$pid/status 2>/dev/null)" >>"$mem"
      next_sample=$((SECONDS + 60))
    fi
    local now_lines
    now_lines=$(grep -c '"run":' "$log.out" || true)
    if [ "$now_lines" -gt "$lines" ]; then
      lines=$now_lines
      runs=$lines
      if ! build-test/runner --data-dir "$dir" --profile-json >/dev/null 2>>"$log"; then
        echo "seed $seed: the profile did not load after run $runs" >>"$log"
        bad=$((bad + 1))
      fi
    fi
    sleep 5
  done
  wait "$pid" || { echo "seed $seed: the runner failed (see $log)"; bad=$((bad + 1)); }
  local base last
  base=$(awk '$1 >= 600 { print $2; exit }' "$mem")
  last=$(tail -1 "$mem" | awk '{ print $2 }')
  base=${base:-$(head -1 "$mem" | awk '{ print $2 }')}
  local flat=yes
  if [ -n "$base" ] && [ -n "$last" ] && [ "$last" -gt $((base + base / 5)) ]; then flat=no; bad=$((bad + 1)); fi
  echo "seed $seed: $((SECONDS - start)) s, $runs runs, memory ${base:-?} -> ${last:-?} kB (flat: $flat), problems: $bad"
  [ "$bad" -eq 0 ]
}

status=0
pids=()
for seed in $seeds; do
  soak_seed "$seed" >"$out/seed-$seed.result" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
cat "$out"/seed-*.result
exit $status
