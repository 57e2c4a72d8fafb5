#include "services/ANALYTICS.h"
#include "engine/SessionStatics.h"

#include "engine/Engine.h"

ANALYTICS* ANALYTICS::instance = nullptr;
namespace {
const bool kResetStatics = engine::ResetWithEachEngine([] { ANALYTICS::instance = nullptr; });
}  // namespace

void ANALYTICS::Send(const char* prefix) {
  std::string name = prefix + std::to_string(engine().prefs().GetInt("levelNumber", 0));
  engine::Log::Info(name);
  lastEvent_ = name;
}
