/*
 * Builds the advertising layer once, hidden, then on each frame copies the local provider's state
 * onto it. The provider holds the truth about banners and the running advertisement; the overlay
 * remembers only whether the full screen was up last frame, so that it switches input over on a
 * change. The close button tells the provider to close, and the picture follows at a later
 * Present. Without a local provider the layer stays empty. The stagers at the end run the engine
 * frame by frame until there is something to show.
 */
#include "ui/AdOverlay.h"

#include "engine/Engine.h"
#include "engine/ui/Staging.h"
#include "ui/FrontScreen.h"
#include "ui/UIScreenController.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/TouchArea.h"
#include "services/Ads_Manager.h"
#include "services/LocalAdProvider.h"

#include <cmath>

namespace {

using engine::ui::Label;
using engine::ui::Panel;

// Banner sizes in points; the UI's 720 units stand for a phone's height in points, near enough.
engine::Vec2 BannerPoints(ads::BannerSize size) {
  switch (size) {
    case ads::BannerSize::Standard: return {320.0f, 50.0f};
    case ads::BannerSize::MediumRectangle: return {300.0f, 250.0f};
  }
  // Reached only by a value outside the enumerators; leaving out a default lets the compiler warn
  // when a new size has no case.
  return {320.0f, 50.0f};
}

// Works from the screen's centre with y upwards, and keeps the whole banner on screen by halving
// what is left after its size. A 320 by 50 banner on a 1280 by 720 screen gives x = 480 and y =
// 335, so TopRight is (480, 335) and Bottom is (0, -335).
engine::Vec2 SlotCentre(ads::AdPosition position, engine::Vec2 screen, engine::Vec2 size) {
  float x = (screen.x - size.x) * 0.5f, y = (screen.y - size.y) * 0.5f;
  switch (position) {
    case ads::AdPosition::Top: return {0.0f, y};
    case ads::AdPosition::Bottom: return {0.0f, -y};
    case ads::AdPosition::TopLeft: return {-x, y};
    case ads::AdPosition::TopRight: return {x, y};
    case ads::AdPosition::BottomLeft: return {-x, -y};
    case ads::AdPosition::BottomRight: return {x, -y};
    case ads::AdPosition::Center: return {0.0f, 0.0f};
  }
  return {0.0f, 0.0f};
}

Label* AddLabel(engine::Scene& scene, engine::Transform* parent, const char* name, float fontSize, engine::Vec2 pos) {
  auto* label = scene.CreateObject(name, parent)->AddComponent<Label>();
  label->fontSize = fontSize;
  label->alignment = engine::ui::TextAlign::Center;
  label->depth = 2;
  label->SetPosition(pos);
  return label;
}

}  // namespace

void AdOverlay::Awake() {
  // Settings are read here and the manager is started in Start, so they are in place before it
  // begins its work.
  Ads_Manager::Instance().ReadSettings();
  engine::Scene& scene = engine().scene();
  engine::GameObject* rootObject = scene.CreateObject("AdvertisingLayer", transform());
  root_ = rootObject->AddComponent<engine::ui::Root>();
  root_->sortOrder = 60;  // above the screens, popups and slide-ins

  // Banners are made once and reused. The index is also the key under which Present looks up the
  // provider's banner, so the order must stay as it is.
  for (size_t i = 0; i < banners_.size(); ++i) {
    engine::GameObject* go = scene.CreateObject("Banner" + std::to_string(i), root_->transform());
    banners_[i] = go->AddComponent<Panel>();
    banners_[i]->color = {0.93f, 0.93f, 0.88f, 1.0f};
    banners_[i]->borderColor = {0.35f, 0.35f, 0.35f, 1.0f};
    banners_[i]->borderWidth = 2.0f;
    banners_[i]->cornerRadius = 0.0f;
    bannerLabels_[i] = AddLabel(scene, go->transform(), "Label", 18.0f, {0.0f, -6.0f});
    bannerLabels_[i]->color = {0.2f, 0.2f, 0.2f, 1.0f};
    go->SetActive(false);
  }

  screen_ = scene.CreateObject("Advertisement", root_->transform());
  backdrop_ = screen_->AddComponent<Panel>();
  backdrop_->color = {0.06f, 0.07f, 0.10f, 0.97f};
  backdrop_->cornerRadius = 0.0f;
  backdrop_->depth = 10;
  heading_ = AddLabel(scene, screen_->transform(), "Heading", 56.0f, {0.0f, 120.0f});
  heading_->SetText("Advertisement");
  kind_ = AddLabel(scene, screen_->transform(), "Kind", 26.0f, {0.0f, 50.0f});
  kind_->color = {0.75f, 0.8f, 0.9f, 1.0f};
  countdown_ = AddLabel(scene, screen_->transform(), "Countdown", 90.0f, {0.0f, -70.0f});
  countdown_->color = {1.0f, 0.87f, 0.05f, 1.0f};

  engine::GameObject* button = scene.CreateObject("AdCloseButton", screen_->transform());
  close_ = button->AddComponent<engine::ui::Button>();
  close_->size = {220.0f, 80.0f};
  close_->depth = 3;
  auto* face = scene.CreateObject("Face", button->transform())->AddComponent<Panel>();
  face->size = close_->size;
  face->color = {0.85f, 0.2f, 0.2f, 1.0f};
  face->depth = 3;
  auto* faceLabel = AddLabel(scene, face->transform(), "Label", 34.0f, {0.0f, -12.0f});
  faceLabel->SetText("Close");
  faceLabel->depth = 4;
  // The provider is looked up at the click, not captured, so the handler holds no pointer that
  // could go stale.
  listeners += close_->onClick.Add([] {
    if (ads::LocalAdProvider* local = Ads_Manager::Instance().localProvider()) local->Close();
  });
  screen_->SetActive(false);
}

void AdOverlay::Start() { Ads_Manager::Instance().Start(); }

// Input is given back even when the overlay goes away in the middle of an advertisement; otherwise
// the modal root would point at a destroyed object.
void AdOverlay::OnDestroy() { engine::ui::Root::SetModal(engine(), nullptr); }

// The order matters: a switch flipped by a key already counts in this frame's advertising update,
// and Present then draws the state which that update left.
void AdOverlay::Update() {
  DebugKeys();
  Ads_Manager::Instance().Update(engine().time().unscaledDeltaTime());
  Present();
}

void AdOverlay::DebugKeys() {
  ads::LocalAdProvider* local = Ads_Manager::Instance().localProvider();
  if (!local) return;
  const engine::Input& in = engine().input();
  // Each entry pairs a key with a pointer to a member of LocalFaults, so one loop can flip any of
  // the flags. A new fault needs only a new row.
  struct Switch {
    engine::Key key;
    bool ads::LocalFaults::*fault;
    const char* name;
  };
  static constexpr Switch kSwitches[] = {
      {engine::Key::F1, &ads::LocalFaults::offline, "offline"},
      {engine::Key::F2, &ads::LocalFaults::failedInitialisation, "failed initialisation"},
      {engine::Key::F3, &ads::LocalFaults::noFillInterstitial, "no interstitial"},
      {engine::Key::F4, &ads::LocalFaults::noFillRewarded, "no rewarded video"},
      {engine::Key::F5, &ads::LocalFaults::noFillBanner, "no banner"},
      {engine::Key::F6, &ads::LocalFaults::failedToShow, "failed to show"},
      {engine::Key::F7, &ads::LocalFaults::closedEarly, "closed early"},
  };
  for (const Switch& s : kSwitches) {
    if (!in.GetKeyDown(s.key)) continue;
    bool& on = local->faults.*s.fault;
    on = !on;
    engine::Log::Info(std::string("Advertising fault ") + s.name + (on ? ": on" : ": off"));
  }
}

void AdOverlay::Present() {
  ads::LocalAdProvider* local = Ads_Manager::Instance().localProvider();
  engine::Vec2 screen = root_->sizeInUnits();

  for (size_t i = 0; i < banners_.size(); ++i) {
    // Stays null when there is no provider, no banner in this slot or a hidden one; all three
    // cases switch the panel off.
    const ads::LocalAdProvider::BannerView* view = nullptr;
    if (local) {
      auto it = local->banners().find(static_cast<int>(i));
      if (it != local->banners().end() && it->second.visible) view = &it->second;
    }
    banners_[i]->gameObject()->SetActive(view != nullptr);
    if (!view) continue;
    // Size and place are worked out afresh each frame, so banners follow a window that changes
    // shape.
    engine::Vec2 size = BannerPoints(view->size);
    banners_[i]->size = size;
    banners_[i]->SetPosition(SlotCentre(view->position, screen, size));
    bannerLabels_[i]->SetText("Ad banner: " + view->unitId);
  }

  const auto* showing = local ? &local->showing() : nullptr;
  bool show = showing && showing->has_value();
  // Acts only on a change. Setting the modal root on every frame without an advertisement would
  // clear one that something else had set.
  if (show != shown_) {
    shown_ = show;
    screen_->SetActive(show);
    engine::ui::Root::SetModal(engine(), show ? root_ : nullptr);
  }
  if (!show) return;
  // The first star follows the pointer, the second opens the optional; the return above guarantees
  // that both hold something.
  const ads::LocalAdProvider::Showing& s = **showing;
  backdrop_->size = screen;
  // A phone held upright is narrow: the texts shrink to its width.
  for (Label* label : {heading_, kind_}) {
    label->maxWidth = screen.x - 40.0f;
    label->shrinkToFit = true;
  }
  bool rewarded = s.format == ads::AdFormat::Rewarded;
  if (rewarded)
    kind_->SetText("Watch to the end for your reward");
  else
    kind_->SetText("Your game goes on when it closes");
  // Rounded up, so 4.2 seconds left reads "5" and the last part of a second still reads "1". At
  // zero the text is empty.
  countdown_->SetText(s.secondsLeft() > 0.0 ? std::to_string(static_cast<int>(std::ceil(s.secondsLeft()))) : "");
  // Measured from the bottom edge: on a screen 720 units high the button sits at y = -360 + 110 =
  // -250.
  close_->SetPosition({0.0f, -screen.y * 0.5f + 110.0f});
}

std::optional<engine::Vec2> AdOverlay::CloseButtonPoint() const {
  // Also covers a call before Awake, when no button has been made.
  if (!shown_ || !close_) return std::nullopt;
  engine::ui::Rect r = close_->RootRect();
  return root_->UiToScreen(r.Center());
}

namespace ui {
namespace {

// Runs frames of a sixtieth of a second until done holds, at most seconds * 60 of them: 10 seconds
// allow 600 frames. The condition is tested before each frame and once more after the last, so
// success in the final frame counts.
bool FramesUntil(engine::Engine& e, const std::function<bool()>& done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    if (done()) return true;
    e.Frame(1.0 / 60.0);
  }
  return done();
}

}  // namespace

void RegisterAdStagers() {
  engine::ui::RegisterScreenStager("Advertisement", [](engine::Engine& e, const std::string&) {
    e.Frame(1.0 / 60.0);
    Ads_Manager& ads = Ads_Manager::Instance();
    if (!FramesUntil(e, [&ads] { return ads.IsLoaded(Ads_Manager::AdKind::RewardedVideo); }, 10.0)) return false;
    UIScreenController* ui = UIScreenController::Instance();
    auto* front = ui ? ui->GetScreen<FrontScreen>("FrontUI") : nullptr;
    if (!front) return false;
    front->FreeCoinsClicked();
    // The condition never holds, so this simply runs 120 frames for the advertisement to come up;
    // the result is read from the manager below.
    FramesUntil(e, [] { return false; }, 2.0);
    return ads.isShowing();
  });
  engine::ui::RegisterScreenStager("AdBanners", [](engine::Engine& e, const std::string&) {
    e.Frame(1.0 / 60.0);
    Ads_Manager& ads = Ads_Manager::Instance();
    auto slot = Ads_Manager::BannerSlot::LargeBannerBottomLeft;
    // Only the large banner is waited for; the small one is asked to show whether or not it has
    // loaded.
    if (!FramesUntil(e, [&] { return ads.IsBannerLoaded(slot); }, 10.0)) return false;
    ads.ShowBanner(Ads_Manager::BannerSlot::SmallBanner);
    ads.ShowBanner(slot);
    return true;
  });
}

}  // namespace ui
