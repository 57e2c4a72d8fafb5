#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given time:
#   tests/fuzz/run.sh [seconds per target, default 300] [target ...]
# Targets: profile_reader_fuzz (the save), resource_text_fuzz (catalogues,
# settings, screen templates, track piece files, the preferences file).
# Each target's corpus, crash files and last log stay in build-fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(profile_reader_fuzz resource_text_fuzz)
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j4 --target "${targets[@]}"
for t in "${targets[@]}"; do
  dir="build-fuzz/runs/$t"
  mkdir -p "$dir/corpus" "$dir/crashes"
  FUZZ_WRITE_SEEDS="$dir/corpus" "build-fuzz/$t"
  dict=()
  if [ "$t" = profile_reader_fuzz ]; then
    # The value table's key names help the fuzzer build tables that read.
    grep -o '"[A-Za-z0-9_]\+"' src/profile/ProfileKey.h | sed 's/^/kw=/' >"$dir/keys.dict"
    dict=(-dict="$dir/keys.dict")
  fi
  "build-fuzz/$t" "$dir/corpus" "${dict[@]}" -max_total_time="$seconds" -artifact_prefix="$dir/crashes/" \
    -print_final_stats=1 2>&1 | tee "$dir/last-run.log" | grep -E '^#[0-9]+ +DONE|stat::|ERROR|SUMMARY' || true
done
