#include "services/ANALYTICS.h"
#include "engine/SessionStatics.h"

#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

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

// The service is outside the game: whatever it does wrong stays here, as
// the text to log after "was not sent" (nothing when it went well).
std::optional<std::string> Deliver(analytics::AnalyticsSink& sink, const analytics::Event& event) {
  try {
    sink.LogEvent(event);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(": ") + e.what();
  } catch (...) {
    return std::string(".");
  }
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
  if (engine().options().writeOffFrame) writer_ = &engine().writer();
}

void ANALYTICS::Send(const char* prefix, int runAhead) {
  int level = engine().prefs().GetInt("levelNumber", 0);
  std::string name = prefix + std::to_string(level);
  engine::Log::Info(name);
  lastEvent_ = name;
  if (!sink_) return;
  PlayerInfo& profile = PlayerInfo::Instance();
  const analytics::Event event{name, IsoUtc(profile.nowUtc()), profile.numberOfRuns() + runAhead, level};
  if (!writer_) {
    if (auto failure = Deliver(*sink_, event)) engine::Log::Error("The analytics event " + name + " was not sent" + *failure);
    return;
  }
  // One key per event: the writer keeps only the newest job of a key, and
  // every line counts. Its one thread keeps them in order.
  auto failure = std::make_shared<std::optional<std::string>>();
  writer_->Post(
      "analytics:" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ":" + std::to_string(++posted_),
      [sink = sink_, event, failure] {
        *failure = Deliver(*sink, event);
        return !failure->has_value();
      },
      [name, failure](bool) {
        if (*failure) engine::Log::Error("The analytics event " + name + " was not sent" + **failure);
      });
}
