#!/bin/sh
# How hard the game is for a person: the human bot plays SEEDS fresh
# profiles for SECONDS of game time each and this sums up its finished runs
# (median length, share ending in the first 20 s, what killed it) and
# whether every profile finished the tutorial.
#   scripts/human-bot-runs.sh [seeds=40] [seconds=900] [runner=build/runner]
set -eu
seeds=${1:-40}
seconds=${2:-900}
runner=${3:-build/runner}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=1
while [ "$seed" -le "$seeds" ]; do
  "$runner" --headless --autoplay human --summary --seconds "$seconds" --seed "$seed" \
    --data-dir "$work/p$seed" 2>/dev/null | grep '"died_of"' >>"$work/runs.jsonl" || true
  "$runner" --data-dir "$work/p$seed" --profile-json 2>/dev/null | grep -q '"tutorialCompleted": *true' &&
    echo "$seed" >>"$work/tutorial" || true
  seed=$((seed + 1))
done
python3 - "$work/runs.jsonl" "$work/tutorial" "$seeds" <<'PY'
import collections, json, os, statistics, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
# The run the session's end cut short has no cause of death: it did not finish.
runs = [r for r in lines if r["died_of"] is not None]
done = len(open(sys.argv[2]).read().split()) if os.path.exists(sys.argv[2]) else 0
secs = [r["sim_seconds"] for r in runs]
if not secs:
    sys.exit("no finished run")
short = sum(1 for s in secs if s < 20.0)
print(f"profiles {sys.argv[3]}, tutorial finished {done}, runs cut short by the session's end {len(lines) - len(runs)}")
print(f"finished runs {len(secs)}, median {statistics.median(secs):.1f} s, "
      f"quartiles {statistics.quantiles(secs, n=4)[0]:.1f}..{statistics.quantiles(secs, n=4)[2]:.1f} s, "
      f"under 20 s {short} ({100.0 * short / len(secs):.1f} %)")
print("median distance", statistics.median(r["distance_m"] for r in runs), "m")
print("died of", dict(collections.Counter(r["died_of"] for r in runs).most_common()))
PY
