// The desktop's own advertisements on screen: the full-screen
// "Advertisement" with its countdown and close button while one shows, and
// the banners as labelled rectangles in their slots. It draws on a root of
// its own above every screen and takes every touch while an advertisement
// shows.
//
// It also gives the advertising its frames (real time, so it runs while the
// game is paused) and, in the window, flips the provider's fault switches on
// F1 to F7: offline, failed initialisation, no interstitial, no video, no
// banner, failed to show, closed early.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <optional>

namespace engine::ui {
class Root;
class Panel;
class Label;
class Button;
}  // namespace engine::ui

namespace ui {
// "--screen Advertisement" (the menu's free coins being paid by a video) and
// "--screen AdBanners" (two banner slots shown over the menu).
void RegisterAdStagers();
}  // namespace ui

class AdOverlay : public engine::Component {
 public:
  AdOverlay() { SetTicks(true, false); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool showingAdvertisement() const { return shown_; }
  // The close button's centre in screen pixels while it shows.
  std::optional<engine::Vec2> CloseButtonPoint() const;
  const engine::ui::Label* countdownLabel() const { return countdown_; }
  const engine::ui::Panel* bannerPanel(int slot) const { return banners_[static_cast<size_t>(slot)]; }

 private:
  void DebugKeys();
  void Present();

  engine::ui::Root* root_ = nullptr;
  engine::GameObject* screen_ = nullptr;
  engine::ui::Panel* backdrop_ = nullptr;
  engine::ui::Label* heading_ = nullptr;
  engine::ui::Label* kind_ = nullptr;
  engine::ui::Label* countdown_ = nullptr;
  engine::ui::Button* close_ = nullptr;
  std::array<engine::ui::Panel*, 6> banners_{};
  std::array<engine::ui::Label*, 6> bannerLabels_{};
  bool shown_ = false;
};
