#!/usr/bin/env bash
# Cross-builds the engine and the game (everything but the SDL/GL front end)
# and their tests for 64-bit ARM, runs the test suite and headless bot
# sessions under qemu's user-mode emulator, and compares the bot's run lines
# with an x86-64 build of the same tree, seed for seed. Exit 0 only when
# everything built, passed and matched.
#
#   scripts/cross-arm64.sh            everything (24 minutes on a busy 15-core machine)
#   SECONDS_PER_SESSION=120 SEEDS="1 2" scripts/cross-arm64.sh   a shorter comparison
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
seeds=${SEEDS:-"1 2 3 4"}
session=${SECONDS_PER_SESSION:-600}
arm=build-arm64
host=build-host-headless
emulator=(qemu-aarch64-static -L /usr/aarch64-linux-gnu)
# User-mode emulation on some hosts hangs in the first thread a program
# creates (a five-line program shows it, with qemu 7.2 and 10.0 alike): the
# game then runs its writes, template reading and glyph baking in place.
# Left out there: the tests that hold a writer's thread on purpose or check
# that the work left the frame, and the daily word's network tests, whose
# loopback server answers from a thread. The killed-game test is left out
# too: it starts the game 56 times, which under emulation takes longer than
# a test may; the save path's own crash test still runs there.
export RUNNER_NO_WORKER_THREADS=1
needs_threads='BackgroundWriter\.AnswersComeAtPollAndAWaitingJobIsReplacedByTheNewerContentOfItsFile|AnalyticsOffFrame\.TheFrameOnlyPosts|DailyWordNet\.|KilledGameTest\.'
failed=()

step() { echo "== $*"; }

step "packages: Debian's cross compiler, arm64 libraries, qemu"
scripts/setup.sh
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${SUDO[@]}" dpkg --add-architecture arm64
  "${SUDO[@]}" apt-get update -qq
fi
need=()
for p in crossbuild-essential-arm64 qemu-user-static libgtest-dev:arm64 libssl-dev:arm64 libcurl4-openssl-dev:arm64; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

step "cross-building for arm64 (no front end)"
cmake -S . -B $arm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
  -DRUNNER_FRONT=OFF -DRUNNER_BENCH=OFF >/dev/null
cmake --build $arm -j"$jobs" >$arm/build.log 2>&1 || { tail -30 $arm/build.log; exit 1; }
file $arm/runner | grep -q "ARM aarch64" || { echo "$arm/runner is not an arm64 program"; exit 1; }

step "the test suite under emulation"
if ! (cd $arm && ctest -j"$jobs" --timeout 900 --output-on-failure -E "$needs_threads" >ctest.log 2>&1); then
  tail -40 $arm/ctest.log
  failed+=("arm64 test suite")
fi
tail -3 $arm/ctest.log

step "the same tree for x86-64, headless"
cmake -S . -B $host -DCMAKE_BUILD_TYPE=Release -DRUNNER_FRONT=OFF -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF >/dev/null
cmake --build $host -j"$jobs" --target runner >$host/build.log 2>&1 || { tail -30 $host/build.log; exit 1; }

step "the C library's functions the simulation uses, both processors"
g++ -std=c++20 -O2 -ffp-contract=off -Isrc tools/libm_agreement.cpp src/engine/Trig.cpp -o $host/libm_agreement
aarch64-linux-gnu-g++ -std=c++20 -O2 -ffp-contract=off -Isrc tools/libm_agreement.cpp src/engine/Trig.cpp \
  -o $arm/libm_agreement
$host/libm_agreement >$host/libm.txt
"${emulator[@]}" $arm/libm_agreement >$arm/libm.txt
while read -r name digest; do
  other=$(awk -v n="$name" '$1 == n {print $2}' $arm/libm.txt)
  if [ "$digest" = "$other" ]; then
    echo "  $name: same"
  elif [[ $name == libm-* ]]; then
    echo "  $name: differs (the simulation uses engine/Trig.h instead)"
  else
    echo "  $name: DIFFERS"
    failed+=("$name differs")
  fi
done <$host/libm.txt

step "bot sessions of $session simulated seconds, seed for seed"
# The full bot seldom dies, a short-sighted one often: both kinds of run.
for horizon in default 20; do
  for seed in $seeds; do
    env=()
    [ $horizon = default ] || env=(RUNNER_BOT_HORIZON=$horizon)
    args=(--headless --autoplay --summary --seconds "$session" --seed "$seed")
    rm -rf "$host/save" "$arm/save"
    # The last line holds wall-clock figures; every other line is the game's.
    env -u RUNNER_NO_WORKER_THREADS "${env[@]}" $host/runner "${args[@]}" --data-dir "$host/save" 2>&1 | grep -v '"wall_ms"' >"$host/runs-$horizon-$seed.txt"
    env "${env[@]}" "${emulator[@]}" $arm/runner "${args[@]}" --data-dir "$arm/save" 2>&1 | grep -v '"wall_ms"' \
      >"$arm/runs-$horizon-$seed.txt"
    runs=$(grep -c '"run":' "$host/runs-$horizon-$seed.txt" || true)
    if cmp -s "$host/runs-$horizon-$seed.txt" "$arm/runs-$horizon-$seed.txt"; then
      echo "  bot horizon $horizon, seed $seed: same ($runs finished runs; $(tail -1 "$host/runs-$horizon-$seed.txt"))"
    else
      echo "  bot horizon $horizon, seed $seed: DIFFERENT"
      diff "$host/runs-$horizon-$seed.txt" "$arm/runs-$horizon-$seed.txt" | head -6
      failed+=("bot seed $seed horizon $horizon")
    fi
  done
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "cross-arm64: FAILED: ${failed[*]}"
  exit 1
fi
echo "cross-arm64: passed (arm64 tests pass under emulation; runs match x86-64 seed for seed)"
