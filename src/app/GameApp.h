// The game process without its window: the engine, the loaded data and the
// play scene, and the headless loop. The front end drives the same object.
#pragma once

#include "app/Options.h"
#include "app/SessionLock.h"
#include "app/ResourceDir.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/LogFile.h"

#include <memory>
#include <optional>

namespace app {

class GameApp {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;

  explicit GameApp(Options options);
  ~GameApp();

  // Loads what the game needs and builds the scene; false when it cannot
  // run (it has said why on stderr): another copy holds the data folder.
  bool Init();
  void Frame(double realSeconds) { engine_->Frame(realSeconds); }
  engine::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }

  // The frame loop at a fixed step, as fast as the machine allows; without
  // --seconds it runs until a stop is requested (a signal).
  int RunHeadless();
  static void RequestStop();
  static bool StopRequested();  // a signal asked the process to end

  // What a session owes the disk when it ends: the quit's saves and the
  // preferences, durable, and the log. The process may then end without
  // taking its scene apart (the system takes the memory back at once;
  // tearing down tens of thousands of objects would only delay the exit).
  void FinishSession();

 private:
  Options options_;
  std::optional<SessionLock> session_;  // held until the engine is gone
  std::unique_ptr<engine::LogFile> logFile_;  // hears the engine to its end
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
