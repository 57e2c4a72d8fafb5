#include "services/ANALYTICS.h"

#include "engine/Engine.h"

ANALYTICS* ANALYTICS::instance = nullptr;

void ANALYTICS::Send(const char* prefix) {
  std::string name = prefix + std::to_string(engine().prefs().GetInt("levelNumber", 0));
  engine::Log::Info(name);
  lastEvent_ = name;
}
