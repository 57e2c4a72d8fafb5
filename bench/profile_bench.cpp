// What a save and a load of a fully populated profile cost, with the flushes
// that make a save durable and without them (to see what durability costs).
// Saves happen at a handful of points between runs, never per frame.
#include "../tests/profile/ProfileTestSupport.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileCodec.h"

#include <benchmark/benchmark.h>

namespace {

// The real file system without fsync of files and folders.
class NoFlushOps : public Torvi::Common::FileOps {
 public:
  bool Sync(int) override { return true; }
  bool SyncDirectory(const std::string&) override { return true; }
};

void BM_ProfileSave(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  const bool flush = state.range(0) != 0;
  profile_test::TempDir dir(flush ? "bench-save-fsync" : "bench-save-nofsync");
  NoFlushOps noFlush;
  PlayerInfo info(profile_test::Storage(dir, flush ? nullptr : &noFlush));
  info.Restore(profile_test::FullyPopulated());
  for (int i = 0; i < 5; ++i) info.Save();  // every slot in use, as in a long-played install
  int coins = 0;
  for (auto _ : state) {
    info.SetAmountOfCoins(++coins);
    if (!info.Save()) state.SkipWithError("save failed");
  }
  state.SetLabel(std::to_string(ProfileCodec::Encode(info.Snapshot()).size()) + " byte payload, 2 copies" +
                 (flush ? ", fsync" : ", no fsync"));
}
BENCHMARK(BM_ProfileSave)->Arg(1)->Arg(0)->ArgName("fsync")->Unit(benchmark::kMicrosecond);

void BM_ProfileLoad(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  const bool flush = state.range(0) != 0;
  profile_test::TempDir dir(flush ? "bench-load-fsync" : "bench-load-nofsync");
  NoFlushOps noFlush;
  {
    PlayerInfo writer(profile_test::Storage(dir, flush ? nullptr : &noFlush));
    writer.Restore(profile_test::FullyPopulated());
    for (int i = 0; i < 5; ++i) writer.Save();
  }
  for (auto _ : state) {
    PlayerInfo info(profile_test::Storage(dir));
    if (info.lastLoad().outcome != ProfileStore::Outcome::Loaded) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(info.amountOfCoins());
  }
  state.SetLabel("5 copies checked, newest decoded");
}
// A load never flushes; the argument only says how the copies were written.
BENCHMARK(BM_ProfileLoad)->Arg(1)->Arg(0)->ArgName("fsync")->Unit(benchmark::kMicrosecond);

void BM_ProfileEncode(benchmark::State& state) {
  ProfileState s = profile_test::FullyPopulated();
  for (auto _ : state) benchmark::DoNotOptimize(ProfileCodec::Encode(s));
}
BENCHMARK(BM_ProfileEncode)->Unit(benchmark::kMicrosecond);

void BM_ProfileDecode(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  auto payload = ProfileCodec::Encode(profile_test::FullyPopulated());
  Timestamp now = profile_test::Utc(2024, 3, 1);
  for (auto _ : state) benchmark::DoNotOptimize(ProfileCodec::Decode(payload, now));
}
BENCHMARK(BM_ProfileDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
