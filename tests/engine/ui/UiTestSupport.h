// A headless engine with one UI root at 1280x720 (1 unit = 1 pixel).
#pragma once

#include "engine/Engine.h"
#include "engine/ui/Root.h"

#include <gtest/gtest.h>

struct UiFixture : ::testing::Test {
  engine::Engine engine{{RUNNER_RESOURCE_DIR, "", 1}};
  engine::ui::Root* root = nullptr;
  void SetUp() override {
    engine.screen().width = 1280;
    engine.screen().height = 720;
    root = engine.scene().CreateObject("UI Root")->AddComponent<engine::ui::Root>();
  }
  template <typename T>
  T* Add(const std::string& name, engine::Vec2 pos, engine::Vec2 size, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine.scene().CreateObject(name, parent ? parent : root->transform());
    T* w = go->AddComponent<T>();
    w->size = size;
    w->SetPosition(pos);
    return w;
  }
  // A touch at a UI point (origin at the centre) that lasts one frame per phase.
  void Tap(engine::Vec2 ui) {
    engine::Vec2 px = root->UiToScreen(ui);
    engine.input().TouchDown(1, px);
    engine.Frame(1.0 / 60);
    engine.input().TouchUp(1, px);
    engine.Frame(1.0 / 60);
  }
};
