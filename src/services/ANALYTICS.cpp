#include "services/ANALYTICS.h"
#include "engine/SessionStatics.h"

#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

std::string IsoUtc(Timestamp t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                int(hms.seconds().count()));
  return buf;
}

}  // namespace

ANALYTICS* ANALYTICS::instance = nullptr;
namespace {
const bool kResetStatics = engine::ResetWithEachEngine([] { ANALYTICS::instance = nullptr; });
}  // namespace

void ANALYTICS::Awake() {
  instance = this;
  const std::string& dir = engine().options().dataDir;
  if (!dir.empty())
    sink_ = std::make_unique<analytics::JsonLinesSink>((std::filesystem::path(dir) / "analytics.jsonl").string(),
                                                       kMaxFileBytes);
}

void ANALYTICS::Send(const char* prefix, int runAhead) {
  int level = engine().prefs().GetInt("levelNumber", 0);
  std::string name = prefix + std::to_string(level);
  engine::Log::Info(name);
  lastEvent_ = name;
  if (!sink_) return;
  // The service is outside the game: whatever it does wrong stays here.
  try {
    PlayerInfo& profile = PlayerInfo::Instance();
    sink_->LogEvent({name, IsoUtc(profile.nowUtc()), profile.numberOfRuns() + runAhead, level});
  } catch (const std::exception& e) {
    engine::Log::Error("The analytics event " + name + " was not sent: " + e.what());
  } catch (...) {
    engine::Log::Error("The analytics event " + name + " was not sent.");
  }
}
