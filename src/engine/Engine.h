// The platform layer's root: one per process in the game, one per test in
// the tests. It owns the clock, the scene, the routines, the collision world,
// input, preferences, resources, pools, random numbers and audio state, and
// runs one frame at a time in a fixed order.
#pragma once

#include "engine/Audio.h"
#include "engine/BackgroundWriter.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Pool.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/TypeSlot.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
};

struct EngineOptions {
  std::string resourceDir;  // root of the text resources
  std::string dataDir;      // writable folder; empty keeps everything in memory
  uint64_t seed = 1;
  // The preferences are written by the writer thread after the frame (the
  // game); off, at the end of the frame itself (tests that read the file next).
  bool writeOffFrame = false;
};

class Engine {
 public:
  explicit Engine(const EngineOptions& options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game code runs in (the newest one alive).
  static Engine& Current();
  static Engine* CurrentOrNull();

  Time& time() { return time_; }
  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return scheduler_; }
  Physics& physics() { return *physics_; }
  Input& input() { return input_; }
  Preferences& prefs() { return prefs_; }
  // Files written off the main thread (preferences, saves); answers arrive
  // at the start of a frame.
  BackgroundWriter& writer() { return writer_; }
  Resources& resources() { return resources_; }
  PoolManager& pools() { return *pools_; }
  Random& random() { return random_; }
  AudioSystem& audio() { return audio_; }
  MaterialLibrary& materials() { return materials_; }
  Screen& screen() { return screen_; }
  const EngineOptions& options() const { return options_; }

  // One frame: input sources, physics contacts, Start, Update, routines,
  // LateUpdate, deferred destruction, preference writes, input edges.
  void Frame(double realSeconds);

  // Raised at the top of every frame, before anything reads input. The front
  // end delivers a device's events before the frame; a component that plays
  // like a person (the bot) gives its touches here, so every reader, early
  // or late in the update order, sees the same touches for the whole frame.
  Event<> onFrameInput;

  // Application signals from the front end (phones pause and lose focus).
  Event<bool> onApplicationPause;
  Event<bool> onApplicationFocus;
  Event<> onApplicationQuit;
  void SetPaused(bool paused) { onApplicationPause.Raise(paused); }
  void SetFocus(bool focused) { onApplicationFocus.Raise(focused); }
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Waits until every write asked for so far is durable and the
  // preferences are saved: what the engine's end would do for the disk.
  void FinishWrites();

  // Scene singletons: the component of that type in the scene, or a new
  // object holding one. Cached until the component is destroyed.
  template <typename T>
  T* FindOrCreate(const char* objectName = nullptr) {
    const size_t slot = TypeSlot<T>();
    if (slot < cache_.size() && cache_[slot]) return static_cast<T*>(cache_[slot]);
    T* found = scene_->FindObjectOfType<T>(true);
    if (!found) found = scene_->CreateObject(objectName ? objectName : typeid(T).name())->AddComponent<T>();
    Remember(slot, found);
    return found;
  }
  // Same, without creating.
  template <typename T>
  T* FindCached() {
    const size_t slot = TypeSlot<T>();
    if (slot < cache_.size() && cache_[slot]) return static_cast<T*>(cache_[slot]);
    T* found = scene_->FindObjectOfType<T>(true);
    if (found) Remember(slot, found);
    return found;
  }
  void ForgetCached(const Component* c);

  // Application-wide objects that are not scene components (the profile,
  // the screen controller's managers); they live as long as the engine.
  template <typename T>
  T& Service() {
    const size_t slot = TypeSlot<T>();
    if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot].get());
    auto holder = std::make_shared<T>();
    T& ref = *holder;
    // T's constructor may have asked for other services and grown the table.
    if (slot >= services_.size()) services_.resize(slot + 1);
    services_[slot] = std::static_pointer_cast<void>(holder);
    serviceOrder_.push_back(slot);
    return ref;
  }
  template <typename T>
  bool HasService() const {
    const size_t slot = TypeSlot<T>();
    return slot < services_.size() && services_[slot] != nullptr;
  }

 private:
  EngineOptions options_;
  Time time_;
  Random random_;
  Input input_;
  Preferences prefs_;
  BackgroundWriter writer_;  // after what its answers touch: it goes first
  Resources resources_;
  AudioSystem audio_;
  MaterialLibrary materials_;
  Screen screen_;
  Scheduler scheduler_;
  std::unique_ptr<Physics> physics_;
  void Remember(size_t slot, Component* found);
  // Both indexed by TypeSlot<T>().
  std::vector<Component*> cache_;
  std::vector<size_t> cachedSlots_;  // the slots ever filled: every destroyed component is looked for there
  std::vector<std::shared_ptr<void>> services_;
  std::vector<size_t> serviceOrder_;
  // Declared last: objects are destroyed first, while every service exists.
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PoolManager> pools_;
  Engine* previous_ = nullptr;
  bool quitRequested_ = false;
};

}  // namespace engine
