/*
 * Builds screens and popups from their templates on first use, caches them by name, and from then
 * on only shows and hides them. Screens form a stack whose last entry is the visible one; popups
 * form a list whose first entry has the focus. Screens are opened through ActivateScreen and
 * popups through ActivateNextPopup, both of which raise OnChangedScreen for listeners such as the
 * badges. Button messages enter at OnMessage and join the same calls that game code uses. The
 * class also takes the game out of a run and pauses it around a loss of focus.
 */
#include "ui/UIScreenController.h"
#include "engine/SessionStatics.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Template.h"
#include "engine/ui/Widget.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Tramcar.h"
#include "profile/PlayerInfo.h"
#include "profile/Settings.h"
#include "progression/CelebrationReward.h"
#include "progression/FreeRewardManager.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "services/Ads_Manager.h"
#include "ui/BackBtn.h"
#include "ui/CharacterScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/HelmScreen.h"
#include "ui/IngameScreen.h"
#include "ui/NotificationSystem.h"
#include "ui/PauseScreen.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIButtonChangeScreen.h"
#include "ui/UISliderInController.h"
#include "ui/UiComponents.h"
#include "ui/WatchVideoPopup.h"

#include <algorithm>

bool UIScreenController::isGetBtnPressed = false;
namespace {
// The flag is static and would outlive its engine, so it is cleared again with each new one.
const bool kResetStatics = engine::ResetWithEachEngine([] { UIScreenController::isGetBtnPressed = false; });

// Held as a service of the current engine instead of as statics, so subscriptions belong to one
// engine; the two accessors need an engine to be running.
struct ScreenEvents {
  engine::Event<std::string> navigate;
  engine::Event<> resumed;
};
}  // namespace

engine::Event<std::string>& UIScreenController::OnNavigateToScreen() {
  return engine::Engine::Current().Service<ScreenEvents>().navigate;
}
engine::Event<>& UIScreenController::OnApplicationResumed() {
  return engine::Engine::Current().Service<ScreenEvents>().resumed;
}

namespace {

constexpr const char* kScreenFolder = "Prefabs/screens/";
constexpr const char* kPopupFolder = "Prefabs/popups/";
// The background panel lives with the screens; one spelling of the folder
// everywhere, so a case-sensitive disk finds it.
constexpr const char* kBackgroundTemplate = "Prefabs/screens/NotebookPanel";

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

UIScreenController* UIScreenController::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<UIScreenController>() : nullptr;
}

engine::ui::Root* UIScreenController::MakeLayer(const char* name, int sortOrder) {
  engine::GameObject* go = engine().scene().CreateObject(name, transform());
  auto* root = go->AddComponent<engine::ui::Root>();
  root->sortOrder = sortOrder;
  // The widest card and the game-over row of buttons need 640 units and a margin.
  root->manualMinWidth = 680.0f;
  return root;
}

void UIScreenController::Awake() {
  // Registered before any template is built, because templates refer to their components by name.
  ui::RegisterUiComponents();
  // The sort orders stack the layers: background, screens, popups, then the overlay for floating
  // texts.
  backgroundLayer_ = MakeLayer("BackgroundLayer", 10);
  screenLayer_ = MakeLayer("ScreenLayer", 20);
  popupLayer_ = MakeLayer("PopupLayer", 30);
  overlayLayer_ = MakeLayer("OverlayLayer", 40);
  // Marks this object as the place for messages without a target. SendMessageDown starts at the
  // object itself, so the controller's own OnMessage is among the receivers.
  if (!gameObject()->GetComponent<MessageCenter>()) gameObject()->AddComponent<MessageCenter>();
  gameObject()->AddComponent<UISliderInController>();
  // The saved sound choice applies from the first frame, not from the first visit to the settings.
  Settings::Instance();

  // Badges follow the page the player is looking at.
  listeners += OnChangedScreen.Add([](const std::string& page) { NotificationSystem::Instance().SetNotificationIconsForThisPage(page); });
  mainCamera_ = engine::Camera::main(engine());
  // A 50-point banner: points are 1/160 inch.
  bannerHeight_ = engine().screen().dpi / 160.0f * 50.0f;

  listeners += engine().onApplicationFocus.Add([this](bool focused) { OnFocus(focused); });
  // Pausing is the opposite of having focus, so the value is turned round and both events share
  // one handler; OnFocus copes with being told the same thing twice.
  listeners += engine().onApplicationPause.Add([this](bool paused) { OnFocus(!paused); });
}

void UIScreenController::Start() {
  if (loadMenuOnStart) ShowMainMenu();
  // A set whose three missions were all completed before the app closed moves on now.
  TasksManager::Instance().AdvanceIfSetComplete();
  // A drag starts a tenth of an inch from where the finger went down.
  float dpi = engine().screen().dpi;
  // At 320 dpi a drag starts after 32 pixels; a screen that reports no dpi gets 30.
  engine::ui::Root::dragThreshold = dpi > 0.0f ? dpi * 0.1f : 30.0f;
}

// The threshold is static, so the default is put back for whatever runs after this controller.
void UIScreenController::OnDestroy() { engine::ui::Root::dragThreshold = 30.0f; }

// --- building -----------------------------------------------------------------

UIBaseScreen* UIScreenController::GetScreenFromCache(const std::string& name) const {
  auto it = cache_.find(name);
  return it == cache_.end() ? nullptr : it->second;
}

// Returns a hidden, initialised screen, or null after logging the reason. A name that fails goes
// into missing_, so its template is not tried again.
UIBaseScreen* UIScreenController::LoadScreenToCache(const std::string& name, bool isPopup) {
  std::string path = (isPopup ? kPopupFolder : kScreenFolder) + name + templateNameSuffix;
  engine::ui::Root* layer = isPopup ? popupLayer_ : screenLayer_;
  // A name without a usable template opens nothing: an empty screen would
  // leave the player with no way on.
  const bool exists = engine::ui::Templates::IsParsed(engine(), path) || engine().resources().Exists(path);
  if (!engine::Resources::IsSafeName(path) || !exists) {
    engine::Log::Error("There is no template " + path + "; the screen " + name + " is not opened.");
    missing_.push_back(name);
    return nullptr;
  }
  engine::GameObject* go = engine::ui::Templates::Instantiate(engine(), path, layer->transform());
  UIBaseScreen* screen = go ? go->GetComponent<UIBaseScreen>() : nullptr;
  if (!screen) {
    engine::Log::Error("The template " + path + " does not build a screen; the screen " + name + " is not opened.");
    // Whatever was built without a screen component is removed at once, so it does not stay
    // visible in the layer.
    if (go) engine().scene().DestroyImmediate(go);
    missing_.push_back(name);
    return nullptr;
  }
  // Cached before Init, so a lookup by name from within Init finds this screen and does not build
  // a second one.
  cache_[name] = screen;
  screen->Init();
  // Built hidden; opening it shows it.
  screen->isActive = false;
  go->SetActive(false);
  return screen;
}

// Does the building early so that a later opening only has to show the screen. Names already
// cached or known to be missing are passed over silently.
void UIScreenController::BuildAhead(const std::vector<std::string>& screens) {
  for (const std::string& name : screens)
    if (!GetScreenFromCache(name) && !Contains(missing_, name)) LoadScreenToCache(name, false);
}

// Screens and popups share one cache, so a name must be unique across both; isPopup only picks the
// folder and layer for the first build.
UIBaseScreen* UIScreenController::Cached(const std::string& name, bool isPopup) {
  if (UIBaseScreen* s = GetScreenFromCache(name)) return s;
  if (Contains(missing_, name)) {
    engine::Log::Error("The screen " + name + " has no template; it is not opened.");
    return nullptr;
  }
  return LoadScreenToCache(name, isPopup);
}

// --- screens ------------------------------------------------------------------

std::string UIScreenController::NameFromSender(engine::GameObject* sender) const {
  // No sender, or one with neither button component, gives an empty name, which the open calls
  // ignore.
  if (!sender) return {};
  if (auto* b = sender->GetComponent<UIButtonChangeScreen>()) return b->ScreenNameToOpen;
  if (auto* b = sender->GetComponent<BackBtn>()) return b->ScreenNameToOpen;
  return {};
}

bool UIScreenController::PushScreen(engine::GameObject* sender) { return PushScreen(NameFromSender(sender)); }

bool UIScreenController::PushScreen(const std::string& name) {
  if (name.empty()) return false;
  // Leaving the game-over screen must also end the run, so this push takes the route that calls
  // LeaveRun first.
  if (name == "FrontUI" && GetTopScreenName() == "GameoverUI") {
    GoToMainMenuFromGame(nullptr);
    return true;
  }
  Game* game = Game::Instance();
  // A dead runner cannot be paused, whoever asks for it.
  if (name == "PauseUI" && game && game->isDead) return false;
  // While the pause screen is already counting down to the run, a second request to resume is
  // refused.
  if (name == "IngameUI" && GetTopScreenName() == "PauseUI") {
    auto* pause = GetScreen<PauseScreen>("PauseUI");
    if (pause && pause->IsCountingDown()) return false;
  }
  return ActivateScreen(name);
}

void UIScreenController::HideTop() {
  if (screens_.empty()) return;
  if (UIBaseScreen* s = GetScreenFromCache(screens_.back())) s->Hide();
}

// Opens a screen already in the stack by going back to it, and any other by putting it on top. The
// template is checked before the stack is touched, so a name that cannot be built leaves the
// present screen as it is.
bool UIScreenController::ActivateScreen(const std::string& name) {
  if (!Cached(name, false)) return false;
  auto it = std::find(screens_.rbegin(), screens_.rend(), name);
  if (it != screens_.rend()) {
    // Turns the reverse iterator into an index from the bottom. With FrontUI, IngameUI, PauseUI in
    // the stack, asking for IngameUI gives distance 2 and index 1, so only PauseUI is hidden and
    // removed.
    size_t index = static_cast<size_t>(std::distance(it, screens_.rend())) - 1;
    while (screens_.size() > index + 1) {
      HideTop();
      screens_.pop_back();
    }
  } else {
    HideTop();
    screens_.push_back(name);
  }
  ShowScreen(name);
  return true;
}

void UIScreenController::ShowScreen(const std::string& name) {
  UIBaseScreen* screen = GetScreenFromCache(name);
  if (!screen) return;
  SetBackground(!Contains(screensWithoutBackground, name));
  screen->Show();
  if (name == "GameoverUI") {
    if (auto* over = dynamic_cast<GameOverScreen*>(screen)) {
      over->SetupBeforeChest();
      // With a reward waiting, the second half of the game-over setup is left to RemovePopup,
      // which calls SetupAfterChest once the celebration closes; with none it runs straight away.
      if (RewardManager::rewardsToUnlockCount() >= 1)
        QueuePopup("CelebrationPopup");
      else
        over->SetupAfterChest();
    }
  }
  OnChangedScreen.Raise(name);
  OnNavigateToScreen().Raise(name);
  // A message that slid in during a run is kept only while the run's own screen is showing.
  if (name != "IngameUI") HidePendingMessage();
}

// The panel is built the first time a screen wants it. If that fails the camera stays on, because
// it is switched off only behind a panel that exists.
void UIScreenController::SetBackground(bool show) {
  if (show && !background_) {
    background_ = engine::ui::Templates::Instantiate(engine(), kBackgroundTemplate, backgroundLayer_->transform());
    if (!background_) return;  // logged; the screens show over the 3D view
  }
  if (background_) background_->SetActive(show);
  if (!mainCamera_) mainCamera_ = engine::Camera::main(engine());
  // Behind an opaque panel the 3D menu would be drawn for nothing.
  if (mainCamera_) mainCamera_->SetEnabled(!(show && background_));
}

void UIScreenController::SetStageView(bool on) {
  // Goes through the whole stack, not just the top, so a screen uncovered later has the right
  // alpha too. The screens stay active at 0.05 and return to 1.
  for (const std::string& name : screens_)
    if (UIBaseScreen* screen = GetScreenFromCache(name))
      if (auto* w = screen->gameObject()->GetComponent<engine::ui::Widget>()) w->alpha = on ? 0.05f : 1.0f;
  if (on) {
    if (background_) background_->SetActive(false);
    if (!mainCamera_) mainCamera_ = engine::Camera::main(engine());
    if (mainCamera_) mainCamera_->SetEnabled(true);
  } else {
    // The top screen decides again whether the panel shows, which also settles whether the camera
    // is on.
    SetBackground(!Contains(screensWithoutBackground, GetTopScreenName()));
  }
}

void UIScreenController::SwitchScreen(engine::GameObject* sender) { SwitchScreen(NameFromSender(sender)); }

void UIScreenController::SwitchScreen(const std::string& name) { SwitchScreenNow(name); }

bool UIScreenController::SwitchScreenNow(const std::string& name) {
  // Checked before anything is removed: a failed switch must not cost the player the screen they
  // are on.
  if (name.empty() || !Cached(name, false)) return false;
  if (!screens_.empty()) {
    HideTop();
    // Replaces the top entry: FrontUI, PauseUI switched to another screen leaves FrontUI and that
    // screen. If the new name is already further down, ActivateScreen goes back to it instead.
    screens_.pop_back();
  }
  return ActivateScreen(name);
}

void UIScreenController::BackToPrevious() {
  // The last screen is never removed, so there is something to return to after every successful
  // call.
  if (screens_.size() < 2) {
    engine::Log::Info("Tried to remove the only screen in the stack. You dun goofed.");
    return;
  }
  HideTop();
  screens_.pop_back();
  const std::string& top = screens_.back();
  // Shown directly and not through ShowScreen, so OnChangedScreen and OnNavigateToScreen are not
  // raised on the way back.
  if (UIBaseScreen* s = GetScreenFromCache(top)) s->Show();
  SetBackground(!Contains(screensWithoutBackground, top));
  if (top != "IngameUI") HidePendingMessage();
}

// Returns at once; the coroutine opens the menu in the first frame that finds the game loaded.
void UIScreenController::ShowMainMenu() { StartCoroutine(MainMenu()); }

engine::Routine UIScreenController::MainMenu() {
  while (!Game::HasLoaded) co_await engine::NextFrame{};
  // Resources are kept for the app's life here; nothing to release.
  PushScreen("FrontUI");
}

void UIScreenController::HidePendingMessage() {
  if (auto* slides = gameObject()->GetComponent<UISliderInController>()) slides->HideMessage();
}

// Any popup takes the input from all screens, and among popups only the first in the list has it.
bool UIScreenController::HasInput(const UIBaseScreen* screen) const {
  if (!screen || !screen->isActive) return false;
  if (!popups_.empty()) return GetScreenFromCache(popups_.front()) == screen;
  return !screens_.empty() && GetScreenFromCache(screens_.back()) == screen;
}

void UIScreenController::EnableBackButton(const std::string& name, bool enable) {
  UIBaseScreen* s = GetScreenFromCache(name);
  if (!s) return;
  if (auto* back = s->gameObject()->GetComponentInChildren<BackBtn>(true)) back->SetEnabled(enable);
}

bool UIScreenController::CheckNetwork() const { return Ads_Manager::Instance().IsInternetConnection(); }

void UIScreenController::ShowUnlockAnimationForCharacter(Characters::CharacterType character, int theme) {
  if (GetTopScreenName() != "CharacterScreen") return;
  if (auto* screen = GetScreen<CharacterScreen>("CharacterScreen")) screen->ShowUnlockAnimation(character, theme);
}

void UIScreenController::SpawnCollectText(const engine::Vec3& position, const std::string& text) {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam || !overlayLayer_) return;
  engine::Vec3 screen = cam->WorldToScreenPoint(position);
  if (screen.z <= 0.0f) return;  // behind the camera
  engine::GameObject* go = engine().scene().CreateObject("CollectText", overlayLayer_->transform());
  auto* label = go->AddComponent<engine::ui::Label>();
  label->SetText(text);
  label->fontSize = 34.0f;
  label->alignment = engine::ui::TextAlign::Center;
  label->effect = engine::ui::TextEffect::Outline;
  label->color = {1.0f, 0.87f, 0.05f, 1.0f};
  // The world position is converted once, so the text rises from a fixed point and does not follow
  // the camera.
  label->SetPosition(overlayLayer_->ScreenToUi({screen.x, screen.y}));
  StartCoroutine(RiseAndFade(go));
}

engine::Routine UIScreenController::RiseAndFade(engine::GameObject* go) {
  auto* label = go->GetComponent<engine::ui::Label>();
  engine::Vec2 from = label->position();
  const float seconds = 0.8f;
  // Runs on unscaled time, so the text still finishes while the game is paused. Halfway, at 0.4
  // seconds, it has risen 30 units and its alpha is 0.75; the square keeps it readable early and
  // fades it faster towards the end.
  for (float t = 0.0f; t < 1.0f; t += engine().time().unscaledDeltaTime() / seconds) {
    label->SetPosition(from + engine::Vec2(0.0f, 60.0f * t));
    label->alpha = 1.0f - t * t;
    co_await engine::NextFrame{};
  }
  engine().scene().Destroy(go);
}

// Before Awake has made the layers there is nothing to measure, so 720 is returned.
float UIScreenController::GetUIHeight() const { return screenLayer_ ? screenLayer_->sizeInUnits().y : 720.0f; }

// --- popups -------------------------------------------------------------------

bool UIScreenController::IsPopupAlreadyQueued(const std::string& name) const { return Contains(popups_, name); }

void UIScreenController::QueuePopup(engine::GameObject* sender) { QueuePopup(NameFromSender(sender)); }

void UIScreenController::QueuePopup(const std::string& name) {
  if (name.empty()) return;
  QueuePopupNow(name);
}

void UIScreenController::QueuePopupNow(const std::string& name) {
  // A popup that cannot be built never enters the list, where it would hold up those behind it.
  if (!Cached(name, true)) return;
  if (name == "Task_popup") {
    engine::Preferences& prefs = engine().prefs();
    // Counts openings of the mission popup. The first stores 1; the second reaches 2, tries the
    // advertisement and stores 0 again, whether or not one was shown.
    int opened = prefs.GetInt("ClickTaskNum", 0) + 1;
    prefs.SetInt("ClickTaskNum", opened);
    if (opened >= 2) {
      Ads_Manager& ads = Ads_Manager::Instance();
      // Not started yet: this opening starts it, and a later one may show the advertisement.
      if (ads.CheckInitialization() && ads.IsLoaded(Ads_Manager::AdKind::Interstitial)) {
        // The interstitial pays for the gem offer; the offer follows only a watched one.
        ads.ShowForReward({Ads_Manager::AdKind::Interstitial}, [this](bool watched) {
          // The report may come much later, so the controller checks that it is still active
          // before starting the coroutine.
          if (watched && isActiveAndEnabled()) StartCoroutine(OfferFreeKeysAfterInterstitial());
        });
      }
      prefs.SetInt("ClickTaskNum", 0);
    }
  }
  HidePendingMessage();
  popups_.push_back(name);
  // While a popup is up the new one only waits; RemovePopup brings it forward when its turn comes.
  if (popupActive_) return;
  ActivateNextPopup("");
}

engine::Routine UIScreenController::OfferFreeKeysAfterInterstitial() {
  co_await engine::WaitRealSeconds{0.5f};
  FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewkeys, 8, false, false, true, nullptr, nullptr);
}

void UIScreenController::QueuePopupRightAfterCurrentActivePopup(const std::string& name) {
  // With nothing showing there is no popup to follow, so this becomes an ordinary queueing.
  if (!popupActive_ || popups_.empty()) {
    QueuePopup(name);
    return;
  }
  if (!Cached(name, true)) return;
  // Index 0 is the popup on show: A, C with B inserted becomes A, B, C, so B opens when A closes.
  popups_.insert(popups_.begin() + 1, name);
}

void UIScreenController::QueueChest() {
  // One celebration in front is enough; a further request while it shows adds nothing.
  if (GetCurrentPopupName() != "CelebrationPopup") PushPopup("CelebrationPopup");
}

void UIScreenController::PushPopup(engine::GameObject* sender) { PushPopup(NameFromSender(sender)); }

void UIScreenController::PushPopup(const std::string& name) {
  if (name.empty()) return;
  PushPopupNow(name);
}

void UIScreenController::PushPopupNow(const std::string& name) {
  if (!Cached(name, true)) return;
  // Already the one on show: pushing it again would only make the player close it twice.
  if (popupActive_ && GetCurrentPopupName() == name) return;
  // Goes in front of the popup on show, which stays visible underneath, loses the focus, and gets
  // it back when this one closes.
  popups_.insert(popups_.begin(), name);
  ActivateNextPopup(GetTopScreenName());
}

void UIScreenController::SetScreenInput(bool on) {
  if (screenLayer_) screenLayer_->inputEnabled = on;
}

// Brings the front of the list into view and settles who has the focus. It is called after each
// change of the front, including when the list has run empty, where its job is to give the screens
// their input back.
void UIScreenController::ActivateNextPopup(const std::string& parent) {
  OnPopupShown.Raise();
  if (popups_.empty()) {
    SetScreenInput(true);
    return;
  }
  // Copied, not referenced: the focus calls below may change the list, and the name is still
  // needed afterwards.
  const std::string next = popups_.front();
  // Concerns popups already on show. One that was covered and is now in front gains the focus here
  // and is not shown again below.
  for (const std::string& queued : popups_) {
    UIBaseScreen* s = GetScreenFromCache(queued);
    if (!s || !s->isActive) continue;
    if (queued == next)
      s->GainFocus();
    else
      s->LooseFocus();
  }
  SetScreenInput(false);
  UIBaseScreen* popup = Cached(next, true);
  if (!popup) {
    // A popup that fails to build is dropped and the next one tried, so the queue ends either with
    // a popup showing or with input back on the screens.
    popups_.erase(popups_.begin());
    ActivateNextPopup(parent);
    return;
  }
  if (next == "CelebrationPopup" && GetTopScreenName() == "GameoverUI")
    RewardManager::SetCanShowMultipleQueuedCelebrations(true);
  // Only the first popup takes the focus from the screen; later ones find it already gone.
  if (popups_.size() == 1 && !screens_.empty())
    if (UIBaseScreen* top = GetScreenFromCache(screens_.back())) top->LooseFocus();
  if (!popup->isActive) {
    // The parent is the screen the popup was pushed over. Queued popups come with an empty name
    // and keep what they have.
    if (!parent.empty()) popup->parentScreen = parent;
    // Drawn above every popup shown before it (a pushed one covers the one it interrupts).
    popupDepth_ += 10;
    if (auto* w = popup->gameObject()->GetComponent<engine::ui::Widget>()) w->depth = popupDepth_;
    popup->Show();
    popup->GainFocus();
  }
  popupActive_ = true;
  OnChangedScreen.Raise(next);
}

void UIScreenController::ClosePopup() { RemovePopup(""); }

void UIScreenController::ClosePopup(const std::string& name) { RemovePopup(name); }

// An empty name closes the front popup; a given name closes that popup wherever it stands in the
// list, and a name not in the list does nothing. Listeners hear of the closing before the next
// popup opens.
void UIScreenController::RemovePopup(const std::string& name) {
  if (popups_.empty()) return;
  std::string closed = name.empty() ? popups_.front() : name;
  auto it = std::find(popups_.begin(), popups_.end(), closed);
  if (it == popups_.end()) return;
  popups_.erase(it);
  if (UIBaseScreen* s = GetScreenFromCache(closed)) {
    s->Hide();
    s->parentScreen.clear();
  }
  if (popups_.empty())
    if (auto* helm = GetScreen<HelmScreen>("HelmScreen")) helm->RestartHelmetAnimation();
  // The focus returns to the top screen only when no popup is left to take it.
  if (popups_.empty() && !screens_.empty())
    if (UIBaseScreen* top = GetScreenFromCache(screens_.back())) top->GainFocus();
  // Raised while popupActive_ is still true, so a popup queued by a listener only joins the list
  // and is then opened by ActivateNextPopup below.
  OnPopupClosed.Raise(closed);
  popupActive_ = false;
  if (popups_.empty()) OnChangedScreen.Raise(GetTopScreenName());
  // Parks the rest before the next popup would open, so the list is empty from here and the
  // screens get their input back.
  if (saveAndDelayRemainingPopups) SaveAndDelayPopups();
  ActivateNextPopup("");
  // Finishes the setup that ShowScreen held back while the celebration was waiting.
  if (closed == "CelebrationPopup" && GetTopScreenName() == "GameoverUI")
    if (auto* over = GetScreen<GameOverScreen>("GameoverUI")) over->SetupAfterChest();
  if (popups_.empty()) {
    // The switch swallows a single event: it resets itself, and the next time the list runs empty
    // the event is raised again.
    if (ignoreLastPopupClosed)
      ignoreLastPopupClosed = false;
    else
      OnLastPopupClosed.Raise();
  }
}

// Closes from the front up to and including the named popup: with A, B, C and a stop at B, only C
// remains. If the name is not in the list, nothing is closed.
void UIScreenController::CloseActivePopups(const std::string& popupToStopAt) {
  if (!IsPopupAlreadyQueued(popupToStopAt)) return;
  for (;;) {
    std::string front = GetCurrentPopupName();
    // Closing can park the remaining popups, so the list may run empty before the named one is
    // reached.
    if (front.empty()) return;
    RemovePopup(front);
    if (front == popupToStopAt) return;
  }
}

void UIScreenController::SaveAndDelayPopups() {
  // The flag stays set, so popups queued later are parked as well at the next closing, until
  // RequeueDelayedPopups clears it.
  saveAndDelayRemainingPopups = true;
  delayedPopups_.insert(delayedPopups_.end(), popups_.begin(), popups_.end());
  popups_.clear();
}

void UIScreenController::RequeueDelayedPopups() {
  // Parking ends here; left on, the next closed popup would park the queue again.
  saveAndDelayRemainingPopups = false;
  // Taken out before the loop, so names parked while it runs go into a fresh list and not into the
  // one being walked.
  std::vector<std::string> delayed = std::exchange(delayedPopups_, {});
  for (const std::string& name : delayed) QueuePopup(name);
}

// --- the run ------------------------------------------------------------------

void UIScreenController::GameOverTriggered() {
  // A second trigger must not report the same run as completed twice.
  if (GetTopScreenName() == "GameoverUI") return;
  PlayerInfo::Instance().RunCompleted();
  TasksManager::Instance().SetInRun(false);
  PushScreen("GameoverUI");
}

void UIScreenController::GoToMainMenuFromGame(engine::GameObject* /*sender*/) {
  LeaveRun();
  // Calls ActivateScreen directly: PushScreen would send FrontUI back here for as long as the
  // game-over screen is on top.
  ActivateScreen("FrontUI");
  // Back from a run is when a player is most likely to take coins for a video.
  WatchVideoPopup::OfferIfDue();
}

// Ends everything that belongs to a run: borrowed character and helmet, tramcar, mission counting
// and a running double shield. It opens no screen, so both the way to the menu and the restart can
// use it.
void UIScreenController::LeaveRun() {
  if (Game::IsTestChar) {
    Game::IsTestChar = false;
    // The player's own runner was never replaced: the try only lay over it.
    PlayerInfo::Instance().EndCharacterTry();
  }
  // Called on every exit, whereas the character try is ended only when its flag is set.
  PlayerInfo::Instance().EndHelmetTry();
  Game* game = Game::Instance();
  if (game && game->attachment && game->attachment->tramcar) game->attachment->tramcar->SetTramcarDeActive();
  TasksManager::Instance().SetInRun(false);
  if (game) {
    game->StartTopMenu();
    game->TriggerPause(false, false);
  }
  if (IngameScreen* hud = IngameScreen::instance)
    if (hud->inSkillTime) hud->EndDoubleShield();
}

void UIScreenController::RestartFromPause() {
  // The restart takes a frame to begin; a second tap in that time would start two runs.
  if (restartPending_) return;
  restartPending_ = true;
  LeaveRun();
  // The menu state runs one frame to clean the old run up before the new one starts.
  StartCoroutine(StartRunNextFrame());
}

engine::Routine UIScreenController::StartRunNextFrame() {
  co_await engine::NextFrame{};
  // Cleared before the run starts, so a later restart is accepted again.
  restartPending_ = false;
  SaveMeManager::ResetSaveMeForNewRun();
  if (Game* game = Game::Instance()) {
    game->StartNewRun(false);
    // Not a resume: the pause screen's settling does not hold a new run back.
    ActivateScreen("IngameUI");
  } else {
    PushScreen("GameoverUI");
  }
}

void UIScreenController::PayoutCelebrationReward(const CelebrationReward& reward) { RewardManager::Payout(reward); }

// --- focus ----------------------------------------------------------------------

void UIScreenController::OnFocus(bool focused) {
  if (focused) {
    // Only a real return: a window restored from maximised is no reason to pause.
    if (gameIsFocused_) return;
    // Only noted here; LateUpdate does the work of returning, once, even when the focus and pause
    // events both arrive.
    applicationResuming_ = true;
    gameIsFocused_ = true;
    return;
  }
  gameIsFocused_ = false;
  // Always saved: the app may never come back, advertisement or not.
  PlayerInfo::Instance().SaveIfDirty();
  // When an advertisement took the focus the clock is left alone, and so it is on platforms other
  // than Android.
  if (isGetBtnPressed || deviceType != DeviceType::Android) return;
  Game* game = Game::Instance();
  // Stops the run at once on the way out; the pause screen itself is pushed by LateUpdate on the
  // return.
  if (GetTopScreenName() == "IngameUI" && game && !game->isDead) engine().time().SetTimeScale(0.0f);
}

// Handles a return to the app noted by OnFocus. During a live run it opens the pause screen so
// that play does not go on unannounced, and listeners are told after that is settled.
void UIScreenController::LateUpdate() {
  if (!applicationResuming_) return;
  applicationResuming_ = false;
  if (isGetBtnPressed) {
    // The advertisement that took the focus has handed it back.
    isGetBtnPressed = false;
  } else if (GetTopScreenName() == "IngameUI") {
    Game* game = Game::Instance();
    if (!game || !game->isDead) PushScreen("PauseUI");
  }
  OnApplicationResumed().Raise();
}

// --- messages -------------------------------------------------------------------

bool UIScreenController::OnMessage(const std::string& message, engine::GameObject* sender) {
  // The result says whether the name is known, not whether it had an effect: a push refused by
  // PushScreen still counts as answered. Unknown names give false, so SendMessageDown leaves them
  // out of its count.
  if (message == "PushScreen") {
    PushScreen(sender);
  } else if (message == "SwitchScreen") {
    SwitchScreen(sender);
  } else if (message == "BackToPrevious") {
    BackToPrevious();
  } else if (message == "QueuePopup") {
    QueuePopup(sender);
  } else if (message == "PushPopup") {
    PushPopup(sender);
  } else if (message == "ClosePopup") {
    ClosePopup();
  } else if (message == "GoToMainMenuFromGame") {
    GoToMainMenuFromGame(sender);
  } else if (message == "RestartFromPause") {
    RestartFromPause();
  } else if (message == "ExitGame") {
    // The back key on the main menu leaves the game, as a phone's does.
    PlayerInfo::Instance().SaveIfDirty();
    engine().Quit();
  } else {
    return false;
  }
  return true;
}
