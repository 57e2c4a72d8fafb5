// Tells the player, on screen, when this session's progress is not being
// saved (a save from a newer version, copies that cannot be moved aside,
// save settings that match no copy): a log line alone would let them play
// on believing every coin is kept.
#pragma once

#include "engine/Component.h"

class SaveNotice : public engine::Component {
 public:
  void Start() override;
  // Puts a waiting notice up once the banners are there.
  void Update() override;

  int shown = 0;  // notices put on screen this session

 private:
  bool pending_ = false;
};
