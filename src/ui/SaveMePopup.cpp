/*
 * Offers a revive for keys or for a video, and ends the run if the player declines or the time
 * runs out. Show starts the countdown and lays out the buttons by price; both ways of paying meet
 * in GrantRevive, both ways of giving up in EndRun. They are held together by pendingRequest_:
 * while it is not zero, taps are refused and the clock waits, and a video's report counts only if
 * its number still matches.
 */
#include "ui/SaveMePopup.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/TasksManager.h"
#include "run/Revive.h"
#include "run/SaveMeManager.h"
#include "ui/IngameScreen.h"
#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"
#include "ui/VideoReward.h"

namespace {

std::string Text(common::LanguageKey key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

// The skill charge survives a death: a full meter is usable again after the revive.
void RestoreSkill() {
  IngameScreen* hud = IngameScreen::instance;
  // Only ever switches the skill on; with a meter below the needed charge the flag stays as it
  // was.
  if (hud && hud->collectionCoins >= hud->ChargeNeeded()) hud->canUserSkill = true;
}

void Close(SaveMePopup* popup) {
  if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup(popup->gameObject()->name());
}

void EndRun() {
  if (Revive* revive = Revive::Instance()) revive->SendSkipRevive();
  // GrantRevive does not do this reset, so the count of uses carries on through the revives of one
  // run.
  SaveMeManager::ResetSaveMeForNewRun();
}

}  // namespace

void SaveMePopup::Init() {
  UIBaseScreen::Init();
  if (engine::Transform* clock = Node("Clock")) {
    saveMeAnimateClock = clock->gameObject()->GetComponent<SaveMeAnimateClock>();
    // A clock node without the component gets one, so the countdown has something to draw on.
    if (!saveMeAnimateClock) saveMeAnimateClock = clock->gameObject()->AddComponent<SaveMeAnimateClock>();
  }
  saveMeButtonLabel = LabelNode("Title");
  WatchVideoBtn = TouchNode("WatchVideoBtn");
  UseKeysBtn = TouchNode("UseKeysBtn");
  priceLabel_ = LabelNode("Price");
  ownedLabel_ = LabelNode("GemsOwned");
  if (WatchVideoBtn) {
    // The designed place is kept because LayOutButtons moves a lone button to the middle and must
    // be able to put it back later.
    watchVideoPosition = WatchVideoBtn->transform()->localPosition();
    listeners += WatchVideoBtn->onClick.Add([this] { WatchVideoOnClick(); });
  }
  if (UseKeysBtn) {
    useKeysPosition = UseKeysBtn->transform()->localPosition();
    // A tap on this button arrives through its SaveMeButton, which calls UseKeysOnClick on the
    // popup set here.
    if (auto* b = UseKeysBtn->gameObject()->GetComponent<SaveMeButton>()) b->saveMePopup = this;
  }
  for (auto* c : gameObject()->GetComponentsInChildren<SaveMeCancelButton>(true)) c->saveMePopup = this;
}

void SaveMePopup::Show() {
  UIBaseScreen::Show();
  pendingRequest_ = 0;
  // Needed on reopening: hiding during a video clears the request but leaves the buttons switched
  // off.
  SetButtonsInteractable(true);
  StartCoroutine(Countdown());
  if (IngameScreen* hud = IngameScreen::instance)
    hud->SetPauseButtonVisibility(false);
  else
    engine::Log::Info("IngameScreen == NULL");
  LayOutButtons();
  if (saveMeButtonLabel) saveMeButtonLabel->SetText(Text(common::LanguageKey::SAVE_ME_POPUP_BUTTON_LABEL));
  if (priceLabel_) priceLabel_->SetNumber(SaveMeManager::GetNumberOfKeysToSaveMe());
  if (ownedLabel_) ownedLabel_->SetNumber(PlayerInfo::Instance().amountOfKeys());
}

void SaveMePopup::Hide() {
  // The clock is a routine of this object: hiding stops it, whichever way
  // the popup closed, so no late "time is up" can follow a revive. A video
  // still out is forgotten: its report no longer finds an offer.
  pendingRequest_ = 0;
  UIBaseScreen::Hide();
}

void SaveMePopup::GainFocus() {
  UIBaseScreen::GainFocus();
  focused_ = true;
  engine().time().SetTimeScale(1.0f);
}

void SaveMePopup::LooseFocus() {
  UIBaseScreen::LooseFocus();
  focused_ = false;
  // The countdown runs on scaled time, so it stands still at scale zero and goes on when the focus
  // returns.
  engine().time().SetTimeScale(0.0f);
}

void SaveMePopup::LayOutButtons() {
  int price = SaveMeManager::GetNumberOfKeysToSaveMe();
  // A price of 1 offers only the video, 2 offers both, and 3 or more only the keys.
  bool video = price <= 2, keys = price >= 2;
  if (WatchVideoBtn) {
    WatchVideoBtn->gameObject()->SetActive(video);
    // Both buttons keep their designed places when shown together; one alone moves to x = 0 and
    // keeps its height.
    WatchVideoBtn->transform()->SetLocalPosition(keys ? watchVideoPosition
                                                      : engine::Vec3(0.0f, watchVideoPosition.y, watchVideoPosition.z));
  }
  if (UseKeysBtn) {
    UseKeysBtn->gameObject()->SetActive(keys);
    UseKeysBtn->transform()->SetLocalPosition(video ? useKeysPosition
                                                    : engine::Vec3(0.0f, useKeysPosition.y, useKeysPosition.z));
  }
}

bool SaveMePopup::videoButtonShown() const {
  // Without a button node the price rule answers instead. Its limit, like the one in
  // keysButtonShown, must match LayOutButtons.
  return WatchVideoBtn ? WatchVideoBtn->gameObject()->activeSelf() : SaveMeManager::GetNumberOfKeysToSaveMe() <= 2;
}

bool SaveMePopup::keysButtonShown() const {
  return UseKeysBtn ? UseKeysBtn->gameObject()->activeSelf() : SaveMeManager::GetNumberOfKeysToSaveMe() >= 2;
}

void SaveMePopup::SetButtonsInteractable(bool on) {
  for (engine::ui::TouchArea* b : {WatchVideoBtn, UseKeysBtn})
    if (b) b->interactable = on;
}

engine::Routine SaveMePopup::Countdown() {
  timeLeft = kOfferSeconds;
  // Running on to -0.2 leaves the clock visibly empty for a moment before the run ends; the clamp
  // below holds the fraction at 0 meanwhile.
  while (timeLeft > -0.2f) {
    if (saveMeAnimateClock) saveMeAnimateClock->SetFraction(engine::Clamp01(timeLeft / kOfferSeconds));
    // The clock waits while a video plays for the revive.
    if (!pendingRequest_) timeLeft -= engine().time().deltaTime();
    co_await engine::NextFrame{};
  }
  // Must come before Close: hiding the popup stops this very routine.
  EndRun();
  Close(this);
}

void SaveMePopup::DeclineOnClick() {
  // A decline is refused while a video is out, since it would end the run that the video is to
  // save.
  if (!isActive || pendingRequest_ || DeclineLocked()) return;
  EndRun();
  Close(this);
}

// Takes no payment itself: callers must have charged the keys or seen the video completed.
void SaveMePopup::GrantRevive() {
  if (IngameScreen* hud = IngameScreen::instance) hud->SetPauseButtonVisibility(true);
  if (Revive* revive = Revive::Instance()) revive->SendRevive();
  SaveMeManager::IncrementNumberOfUsedKeys();
  Close(this);
  int used = SaveMeManager::GetNumberOfSavMe();
  AchievesManager& achieves = AchievesManager::Instance();
  for (AchieveType t : {AchieveType::CheatDeath, AchieveType::DoubleResurrection, AchieveType::_9Lives})
    achieves.DidAchivements(t, used);
  for (AchieveType t : {AchieveType::UserSaveMe1, AchieveType::UserSaveMe2, AchieveType::UserSaveMe3})
    achieves.DidWeeklyTasks(t, used);
  TasksManager::Instance().PlayerDidThis(TaskTarget::SpendKeys, SaveMeManager::GetNumberOfKeysToSaveMe());
}

void SaveMePopup::UseKeysOnClick() {
  if (!isActive || pendingRequest_) return;
  RestoreSkill();
  PlayerInfo& profile = PlayerInfo::Instance();
  int price = SaveMeManager::GetNumberOfKeysToSaveMe();
  // With too few keys the offer stays open and its clock keeps running, so the player can still
  // choose another way.
  if (profile.amountOfKeys() < price) {
    if (UISliderInController* slides = UISliderInController::Instance())
      slides->ShowError(Text(common::LanguageKey::NotEnoughKeys));
    return;
  }
  // The price is taken and the profile saved before the run goes on.
  profile.AddKeys(-price);
  profile.SaveIfDirty();  // a purchase
  GrantRevive();
}

void SaveMePopup::WatchVideoOnClick() {
  // A second tap while the first request waits is the same revive.
  if (!isActive || pendingRequest_) return;
  RestoreSkill();
  AchievesManager& achieves = AchievesManager::Instance();
  achieves.DidAchivements(AchieveType::Audience, 1);
  achieves.DidAchivements(AchieveType::Fans, 1);
  for (AchieveType t : {AchieveType::GetFreeReward1, AchieveType::GetFreeReward2, AchieveType::GetFreeReward3})
    achieves.DidWeeklyTasks(t, 1);
  // Each request gets its own number. If request 1 is forgotten by Hide and request 2 goes out
  // from a later opening, a late report for 1 does not match 2 and is ignored.
  int request = ++nextRequest_;
  // Set before the request is made, so a report that arrives during the call already finds its
  // number.
  pendingRequest_ = request;
  SetButtonsInteractable(false);
  bool shown = RequestVideoReward(
      {Ads_Manager::AdKind::Interstitial, Ads_Manager::AdKind::RewardedVideo},
      [this, request] {
        if (pendingRequest_ != request) return;  // the offer closed meanwhile
        // Cleared first, so the same request cannot be paid a second time.
        pendingRequest_ = 0;
        RewardedAdCompletedHandler();
      },
      [this, request] {
        if (pendingRequest_ != request) return;
        // Not watched to the end: nothing is paid and the offer goes on.
        pendingRequest_ = 0;
        SetButtonsInteractable(true);
      });
  // With no video shown the offer opens up again. The second test leaves things alone if one of
  // the callbacks has already settled this request.
  if (!shown && pendingRequest_ == request) {
    pendingRequest_ = 0;
    SetButtonsInteractable(true);
  }
}

void SaveMePopup::RewardedAdCompletedHandler() {
  // A revive is granted only while the offer is still open.
  if (!isActive) return;
  GrantRevive();
}

// --- the buttons' own components ------------------------------------------------

void SaveMeButton::Awake() {
  // A popup already set by Init is kept; otherwise the nearest one among the parents is taken.
  if (!saveMePopup) saveMePopup = gameObject()->GetComponentInParent<SaveMePopup>(true);
  if (auto* area = GetComponent<engine::ui::TouchArea>()) listeners += area->onClick.Add([this] { OnClick(); });
}

void SaveMeButton::OnClick() {
  // Tried again at the tap, in case neither Init nor Awake had set the popup.
  if (!saveMePopup) saveMePopup = gameObject()->GetComponentInParent<SaveMePopup>(true);
  if (saveMePopup) saveMePopup->UseKeysOnClick();
}

void SaveMeCancelButton::Awake() {
  if (auto* area = GetComponent<engine::ui::TouchArea>())
    listeners += area->onClick.Add([this] {
      // Looked up at the tap if Init has not set it; without a popup the tap does nothing.
      if (!saveMePopup) saveMePopup = gameObject()->GetComponentInParent<SaveMePopup>(true);
      if (saveMePopup) saveMePopup->DeclineOnClick();
    });
}

void SaveMeAnimateClock::Awake() {
  // A sprite assigned beforehand wins over the one on this node.
  if (!clockSprite) clockSprite = GetComponent<engine::ui::Sprite>();
}

void SaveMeAnimateClock::SetFraction(float fraction) {
  // Kept even when there is no sprite to draw it.
  fraction_ = fraction;
  if (clockSprite) clockSprite->fillAmount = fraction;
}
