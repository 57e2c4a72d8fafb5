// The owner of every full screen and popup. Screens form a stack (the front
// menu at the bottom); popups form a queue shown one at a time above the top
// screen. Each is built once from its template ("Prefabs/screens/NAME" or
// "Prefabs/popups/NAME") on first use and kept for the scene's life.
//
// Buttons reach it by messages sent to the UI root ("PushScreen",
// "QueuePopup", ...). It also hears the app losing focus (save, and freeze a
// live run), puts the pause screen up when the app comes back, and routes
// the end of a run to the game-over screen.
//
// The UI root holds three layers, each a Root of its own so the front draws
// them in order: the background panel, the screens and the popups (slide-in
// banners ride above them). While a popup is on show the screen layer takes
// no touches.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "progression/Characters.h"
#include "ui/UIMessages.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Root;
}

class CelebrationReward;
class GameOverScreen;
class UIBaseScreen;

class UIScreenController : public engine::Component, public MessageReceiver {
 public:
  enum class DeviceType { Android = 0, iPhone = 1, iPad = 2, iPhoneX = 3 };

  UIScreenController() { SetTicks(false, true); }
  // The one on the UI root, or null when the scene has no UI.
  static UIScreenController* Instance();

  // Focus and pause handling is suspended while a reward button waits for an
  // advertisement: the advertisement takes the focus, and coming back from it
  // is no reason to pause.
  static bool isGetBtnPressed;
  static constexpr engine::Vec3 CELEBRATION_POPUP_POSITION{20.0f, 16.0f, -1.0f};

  // Settings (the UI root's).
  bool loadMenuOnStart = false;  // the play scene's Game opens the menu itself
  DeviceType deviceType = DeviceType::Android;
  std::string templateNameSuffix;
  // The character and helmet screens show the runner on the menu stage.
  std::vector<std::string> screensWithoutBackground{"FrontUI", "IngameUI", "CharacterScreen", "HelmScreen"};
  bool saveAndDelayRemainingPopups = false;  // closing a popup parks the rest of the queue
  bool ignoreLastPopupClosed = false;        // suppresses the next OnLastPopupClosed

  // Events.
  engine::Event<std::string> OnChangedScreen;
  static engine::Event<std::string>& OnNavigateToScreen();  // the current engine's
  engine::Event<> OnPopupShown;
  engine::Event<std::string> OnPopupClosed;
  engine::Event<> OnLastPopupClosed;
  static engine::Event<>& OnApplicationResumed();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  bool OnMessage(const std::string& message, engine::GameObject* sender) override;

  // ---- Screens ----
  // The name comes from the argument, else from the sender's
  // UIButtonChangeScreen or BackBtn. Refused (false) for the pause screen
  // while the runner is dead, for leaving the pause screen while it counts
  // down, and for a name without a template.
  bool PushScreen(const std::string& name);
  bool PushScreen(engine::GameObject* sender);
  void SwitchScreen(engine::GameObject* sender);
  void SwitchScreen(const std::string& name);
  void BackToPrevious();
  void ShowMainMenu();

  // ---- Popups ----
  void QueuePopup(const std::string& name);
  void QueuePopup(engine::GameObject* sender);
  // Shows the popup at once in front of the queue.
  void PushPopup(const std::string& name);
  void PushPopup(engine::GameObject* sender);
  // Closes the popup on show.
  void ClosePopup();
  void ClosePopup(const std::string& name);
  void QueuePopupRightAfterCurrentActivePopup(const std::string& name);
  void QueueChest();
  void CloseActivePopups(const std::string& popupToStopAt);
  void SaveAndDelayPopups();
  void RequeueDelayedPopups();

  // ---- The run ----
  // A run ended: count it, close the missions' run and open "GameoverUI".
  void GameOverTriggered();
  // Leaves a run (or its result) for the menu.
  void GoToMainMenuFromGame(engine::GameObject* sender = nullptr);
  // The pause screen's restart: leave the run, then start a new one.
  void RestartFromPause();
  void PayoutCelebrationReward(const CelebrationReward& reward);
  // A popup that shows its models on the 3D stage: the screens under it fade
  // almost away and the opaque background steps aside, since both are drawn
  // over the stage; off puts them back as the top screen wants them.
  void SetStageView(bool on);

  // ---- Queries ----
  std::string GetTopScreenName() const { return screens_.empty() ? std::string() : screens_.back(); }
  std::string GetCurrentPopupName() const { return popups_.empty() ? std::string() : popups_.front(); }
  UIBaseScreen* GetScreenFromCache(const std::string& name) const;
  template <typename T>
  T* GetScreen(const std::string& name) const {
    return dynamic_cast<T*>(GetScreenFromCache(name));
  }
  bool isShowingPopup() const { return popupActive_; }
  bool IsPopupAlreadyQueued(const std::string& name) const;
  bool IsPopupQueueEmpty() const { return popups_.empty(); }
  const std::vector<std::string>& screenStack() const { return screens_; }
  const std::vector<std::string>& popupQueue() const { return popups_; }
  const std::vector<std::string>& delayedPopups() const { return delayedPopups_; }
  bool gameIsFocused() const { return gameIsFocused_; }
  // The screen or popup that takes the player's input now: the popup on
  // show, else the top screen.
  bool HasInput(const UIBaseScreen* screen) const;

  void EnableBackButton(const std::string& name, bool enable);
  // Whether the device has a network connection; checked before a video is offered.
  bool CheckNetwork() const;
  // The height of a 50-point advertisement banner, in screen pixels.
  float bannerHeight() const { return bannerHeight_; }
  float GetUIHeight() const;
  // A character or outfit was just bought or unlocked: the character screen,
  // when it is the one on show, lets the runner celebrate it.
  void ShowUnlockAnimationForCharacter(Characters::CharacterType character, int theme);
  // A short label that rises and fades where a world point shows (a pickup's "+50").
  void SpawnCollectText(const engine::Vec3& position, const std::string& text);

  // Builds these screens now, hidden, so the frame that first opens each
  // one does not also build it (start-up calls it; the cache keeps them).
  void BuildAhead(const std::vector<std::string>& screens);

  // The layers (built in Awake).
  engine::ui::Root* screenLayer() const { return screenLayer_; }
  engine::ui::Root* popupLayer() const { return popupLayer_; }
  engine::ui::Root* overlayLayer() const { return overlayLayer_; }

 private:
  UIBaseScreen* LoadScreenToCache(const std::string& name, bool isPopup);
  UIBaseScreen* Cached(const std::string& name, bool isPopup);
  bool ActivateScreen(const std::string& name);
  void ShowScreen(const std::string& name);
  void SetBackground(bool show);
  void HideTop();
  bool SwitchScreenNow(const std::string& name);
  void QueuePopupNow(const std::string& name);
  void PushPopupNow(const std::string& name);
  void ActivateNextPopup(const std::string& parent);
  void RemovePopup(const std::string& name);
  void HidePendingMessage();
  std::string NameFromSender(engine::GameObject* sender) const;
  void OnFocus(bool focused);
  // What leaving a run for the menu or a restart undoes.
  void LeaveRun();
  engine::Routine MainMenu();
  engine::Routine OfferFreeKeysAfterInterstitial();
  engine::Routine StartRunNextFrame();
  engine::Routine RiseAndFade(engine::GameObject* label);
  engine::ui::Root* MakeLayer(const char* name, int sortOrder);
  void SetScreenInput(bool on);

  std::vector<std::string> screens_;
  std::vector<std::string> popups_;
  std::vector<std::string> delayedPopups_;
  std::map<std::string, UIBaseScreen*> cache_;
  std::vector<std::string> missing_;  // names whose template failed once; not tried again
  bool popupActive_ = false;
  bool gameIsFocused_ = true;
  bool applicationResuming_ = false;
  float bannerHeight_ = 0.0f;
  engine::Camera* mainCamera_ = nullptr;
  engine::ui::Root* backgroundLayer_ = nullptr;
  engine::ui::Root* screenLayer_ = nullptr;
  engine::ui::Root* popupLayer_ = nullptr;
  engine::ui::Root* overlayLayer_ = nullptr;
  engine::GameObject* background_ = nullptr;
  int popupDepth_ = 0;
  bool restartPending_ = false;
};
