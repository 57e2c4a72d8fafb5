// The crash test's child: the game's own save path (the profile, the save
// store and the writer thread of a session) banking a run after another
// with frames running, and saying on stdout each save it knows is durable.
// The parent kills it at random moments.
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_drill DATA_DIR\n");
    return 2;
  }
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  o.dataDir = argv[1];
  o.writeOffFrame = true;
  engine::Engine e{o};
  engine::Log::SetPrinting(false);
  PlayerInfo& profile = PlayerInfo::Instance();
  profile.SaveOffFrame(&e.writer());
  std::printf("loaded coins=%lld\n", static_cast<long long>(profile.amountOfCoins()));
  std::fflush(stdout);
  for (int run = 0;; ++run) {
    // A run's coins banked and saved at once, as the game-over screen does.
    long long banked = profile.amountOfCoins() + 7;
    profile.BankRunCurrency(7, run % 3 == 0 ? 1 : 0);
    while (profile.savesInFlight() > 0) e.Frame(1.0 / 60.0);
    if (!profile.hasUnsavedChanges()) {
      std::printf("saved coins=%lld\n", banked);
      std::fflush(stdout);
    }
    e.Frame(1.0 / 60.0);
  }
}
