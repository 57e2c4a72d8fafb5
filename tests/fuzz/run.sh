#!/usr/bin/env bash
# Builds the save reader's fuzz target with clang and runs it.
#   tests/fuzz/run.sh [seconds, default 300]
# The corpus and any crash files stay in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-300}"
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j4
mkdir -p build-fuzz/corpus build-fuzz/crashes
FUZZ_WRITE_SEEDS=build-fuzz/corpus build-fuzz/profile_reader_fuzz
# The value table's key names help the fuzzer build tables that read.
grep -o '"[A-Za-z0-9_]\+"' src/profile/ProfileKey.h | sed 's/^/kw=/' > build-fuzz/keys.dict
build-fuzz/profile_reader_fuzz build-fuzz/corpus -dict=build-fuzz/keys.dict -max_total_time="$seconds" \
  -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1
