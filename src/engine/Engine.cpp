/*
 * Builds the engine's subsystems, runs each frame through them in a fixed order and takes them
 * down again. Engines nest: the constructor saves the current pointer and takes its place, and the
 * destructor hands the pointer and the routine clock back. Components looked up by type are cached
 * by slot, and ForgetCached has to clear an entry before its component is freed.
 */
#include "engine/Engine.h"
#include "engine/SessionStatics.h"

#include "engine/FileUtil.h"
#include "engine/physics/Layers.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(const EngineOptions& options) : options_(options), random_(options.seed), scheduler_(time_) {
  previous_ = g_current;
  g_current = this;
  ResetSessionStatics();
  SetRoutineClock(&time_);
  physics_ = std::make_unique<Physics>(*this);
  scene_ = std::make_unique<Scene>(*this);
  pools_ = std::make_unique<PoolManager>(*scene_);
  resources_.SetRoot(options.resourceDir);
  if (!options.resourceDir.empty()) {
    if (auto layers = resources_.TryLoadText("Settings/Layers")) LayerMask::LoadTable(*layers);
  }
  if (!options.dataDir.empty()) {
    if (EnsureDirectory(options.dataDir))
      prefs_.Open((std::filesystem::path(options.dataDir) / "prefs.json").string());
    else
      Log::Error("Could not create the data folder: " + options.dataDir);
  }
}

void Engine::FinishWrites() {
  writer_.Flush();
  prefs_.Save();
}

Engine::~Engine() {
  FinishWrites();
  scene_->DestroyAll();
  cache_.clear();
  cachedSlots_.clear();
  // Services go in reverse order of creation: later ones may use earlier ones.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
  pools_.reset();
  scene_.reset();
  physics_.reset();
  if (g_current == this) {
    g_current = previous_;
    SetRoutineClock(previous_ ? &previous_->time_ : nullptr);
  }
}

Engine& Engine::Current() {
  if (!g_current) {
    Log::Error("No engine is running.");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::ForgetCached(const Component* c) {
  // Walks only the slots that were ever filled, not the whole table. The slot stays listed; its
  // null entry makes the next look-up search the scene again.
  for (size_t slot : cachedSlots_)
    if (cache_[slot] == c) cache_[slot] = nullptr;
}

void Engine::Remember(size_t slot, Component* found) {
  // Slot 5 in a table of 2 grows it to 6; the new entries are null, which reads as not cached.
  if (slot >= cache_.size()) cache_.resize(slot + 1, nullptr);
  if (std::find(cachedSlots_.begin(), cachedSlots_.end(), slot) == cachedSlots_.end()) cachedSlots_.push_back(slot);
  cache_[slot] = found;
}

size_t NextTypeSlot() {
  // Atomic, so two threads asking at once still get different slots. The first is 0.
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set before the raise, so a handler that calls Quit again returns at once.
  quitRequested_ = true;
  onApplicationQuit.Raise();
}

void Engine::Frame(double realSeconds) {
  time_.Advance(realSeconds);
  writer_.Poll();
  onFrameInput.Raise();
  physics_->Step();
  scene_->StartPending();
  scene_->Update();
  scheduler_.Tick();
  scene_->LateUpdate();
  scene_->FlushDestroyed();
  if (prefs_.dirty()) prefs_.SaveAfterFrame(options_.writeOffFrame ? &writer_ : nullptr, time_.realtimeSinceStartup());
  // Comes last because it clears the pressed and released edges, which the steps above may still
  // read.
  input_.EndFrame();
}

}  // namespace engine
