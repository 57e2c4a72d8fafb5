/*
 * Presents a batch of rewards one at a time and pays each out. Show sets the stage and fetches the
 * batch; a box then waits for a press and release, while other rewards start by themselves.
 * OnReleased starts the RewardSequence coroutine, which animates, pays, waits for a tap and ends
 * in FinishOpening. That moves to the next reward, fetches another batch or closes the popup. The
 * flags celebrationHasStarted_ and isWaitingForInput_ keep taps from starting a reward twice or
 * skipping one early. All timing uses real seconds.
 */
#include "ui/CelebrationPopup.h"

#include "common/EnumNames.h"
#include "common/SoundClips.h"
#include "common/Strings.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"
#include "run/SoundManager.h"
#include "ui/CelebrationStage.h"
#include "ui/UIScreenController.h"

#include <cmath>
#include <numbers>

namespace {
using K = common::LanguageKey;
std::string Text(K key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

// The glow's two ends: black stands for unlit, and kWhite, despite its name, is a warm gold.
const engine::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 0.85f, 0.45f, 1.0f};
// Where a reward flies to, out of the box (UI units, from the box holder).
const engine::Vec3 kRewardStart{0.0f, -40.0f, 0.0f};
const engine::Vec3 kRewardEnd{0.0f, 135.0f, 0.0f};
// A new runner stands with its feet on the caption's line.
const engine::Vec3 kCharacterAt{0.0f, 40.0f, 0.0f};
// A best score's helmet sits above the panel that shows the score.
const engine::Vec3 kHelmAt{0.0f, 185.0f, 0.0f};
const engine::Vec3 kRewardStartRotation{0.0f, -10.0f, 0.0f};
// Whole turns and the start's ten degrees back: the reward ends facing the player.
constexpr float kRewardTurn = 1450.0f;
constexpr float kSoundVolume = 0.8f;
const engine::Vec3 kLabelPosition{0.0f, -190.0f, -5.0f};
const engine::Vec3 kLabelPositionCelebration{0.0f, -210.0f, -5.0f};

template <typename T>
T* Get(engine::Transform* node) {
  // Passes a missing node on as null, so a layout without some part still works: the users of
  // these pointers test them first.
  return node ? node->gameObject()->GetComponent<T>() : nullptr;
}

void Reveal(engine::ui::Widget* w, bool on) {
  if (w) w->gameObject()->SetActive(on);
}

bool IsChest(const CelebrationReward& r) { return RewardManager::IsRewardChest(r); }

// Power-up names and box descriptions by kind.
std::pair<K, K> PowerupTexts(PropType type) {
  // Three kinds have texts of their own and the rest share the general pair. They are listed one
  // by one so that the compiler can point out a new kind that has no case.
  switch (type) {
    case PropType::scorebooster: return {K::POWERUP_NAME_SCOREBOOSTER, K::POWERUP_BOX_SCOREBOOSTER};
    case PropType::headstart2000: return {K::POWERUP_NAME_HEADSTART, K::POWERUP_BOX_HEADSTART};
    case PropType::helmet: return {K::POWERUP_NAME_HELMET, K::POWERUP_BOX_HELMET};
    case PropType::doubleMultiplier:
    case PropType::coinmagnet:
    case PropType::flypack:
    case PropType::shield:
    case PropType::_notset:
    case PropType::chest:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::letters:
    case PropType::gem:
    case PropType::springJump:
    case PropType::sprint:
    case PropType::ChargeEnergy: break;
  }
  return {K::POWERUP_NAME_OTHER, K::POWERUP_BOX_OTHER};
}

}  // namespace

void CelebrationPopup::Init() {
  UIBaseScreen::Init();
  chestBackground_ = Get<engine::ui::Widget>(Node("chestBackground"));
  otherBackground_ = Get<engine::ui::Widget>(Node("otherBackground"));
  if (engine::Transform* parent = Node("boxParent")) boxParent_ = parent;
  stage_ = CelebrationStage::Create(engine());
  caption_ = Get<engine::ui::Widget>(Node("Caption"));
  bigLabel_ = LabelNode("bigLabel");
  subLabel_ = LabelNode("subLabel");
  hint_ = LabelNode("tapToStartLabel");
  highScore_ = Get<engine::ui::Widget>(Node("NewHighScore"));
  highScoreLabel_ = LabelNode("NewHighScoreValue");
  openButton_ = TouchNode("openButton");
  continueButton_ = TouchNode("continueButton");
  if (openButton_) {
    // Press and click are separate steps: the press starts the box's opening clip, and the release
    // starts the reward itself.
    listeners += openButton_->onPress.Add([this] { OnPressed(); });
    listeners += openButton_->onClick.Add([this] { OnReleased(); });
  }
  if (continueButton_) listeners += continueButton_->onClick.Add([this] { OnContinue(); });
  // A press held when the app went to the background never sees its
  // release: coming back lets go of it, so the box opens.
  listeners += UIScreenController::OnApplicationResumed().Add([this] {
    if (isActive && isFingerPressed_) OnReleased();
  });
}

void CelebrationPopup::Show() {
  UIBaseScreen::Show();
  engine::Time& time = engine().time();
  // The old scale is kept for Hide to put back, so a game that was paused or slowed returns to
  // that state. It must be read before the next line overwrites it.
  timeScaleBefore_ = time.timeScale();
  time.SetTimeScale(1.0f);
  if (UIScreenController* ui = UIScreenController::Instance()) ui->SetStageView(true);
  if (stage_) {
    engine::Vec3 at = boxParent_ ? boxParent_->localPosition() : engine::kZero;
    stage_->Begin(CelebrationStage::Backdrop::Fade, UnitsHigh(), {at.x, at.y});
  }
  // The stage is cleared before the batch is set up, because the set-up may start the first reward
  // at once and a later reset would wipe its flags.
  ResetStage();
  SetupCelebrationScreen();
}

float CelebrationPopup::UnitsHigh() const {
  auto* root = gameObject()->GetComponentInParent<engine::ui::Root>();
  // Zero when the popup sits under no root.
  return root ? root->sizeInUnits().y : 0.0f;
}

void CelebrationPopup::Hide() {
  UIBaseScreen::Hide();
  // The sequence is stopped first, so that it cannot wake later and work on a stage that has
  // ended. A stop before the payout step leaves that reward unpaid by this sequence.
  if (sequence_) StopCoroutine(sequence_);
  sequence_ = 0;
  isWaitingForInput_ = false;
  celebrationHasStarted_ = false;
  if (stage_) stage_->End();
  if (UIScreenController* ui = UIScreenController::Instance()) ui->SetStageView(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->BackgroundSoundChange(true);
  engine().time().SetTimeScale(timeScaleBefore_);
}

// Each clip also turns the background sound down through SoundManager; it is turned up again only
// in Hide, so it stays changed between rewards.
void CelebrationPopup::PlaySound(std::string_view clip) {
  engine().audio().QueueOneShot(std::string(clip), kSoundVolume, 1.0f);
  if (SoundManager* sound = SoundManager::Instance()) sound->BackgroundSoundChange(false);
}

void CelebrationPopup::ResetStage() {
  if (stage_) {
    stage_->ShowGlow(false);
    stage_->ShowReward("");
    stage_->ShowBox(false);
    stage_->DeactivateCelebrationPopupModels();
  }
  Reveal(caption_, false);
  Reveal(highScore_, false);
  SetHint("", 0.0f);
  // With the wait flag down, a tap on the continue button is ignored until a sequence raises it
  // again.
  isWaitingForInput_ = false;
  continueTapped_ = false;
  skipWaitBackButtonPressed_ = false;
  isFingerPressed_ = false;
  celebrationHasStarted_ = false;
}

void CelebrationPopup::SetOpenButton(bool on) {
  // The state is kept apart from the button because Update asks it for the back key, which must
  // work even where the layout has no open button.
  openEnabled_ = on;
  if (openButton_) openButton_->interactable = on;
}

void CelebrationPopup::SetHint(const std::string& text, float alpha) {
  if (!hint_) return;
  hint_->SetText(text);
  hint_->alpha = alpha;
}

void CelebrationPopup::SetupCelebrationScreen() {
  // The batch is copied into a member and worked through by index. It is not refreshed until
  // FinishOpening calls this again.
  rewardsToUnlock_ = RewardManager::GetRewardsToUnlockForCelebration();
  numberOfRewards_ = static_cast<int>(rewardsToUnlock_.size());
  chestRewardCount_ = 0;
  // An empty batch closes the popup at once; the code below reads the first reward and must not be
  // reached.
  if (rewardsToUnlock_.empty()) {
    anotherReward_ = false;
    SetOpenButton(false);
    if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("CelebrationPopup");
    return;
  }
  for (const CelebrationReward& r : rewardsToUnlock_)
    if (r.CelebrationRewardOrigin == CelebrationRewardOrigin::Chest) ++chestRewardCount_;
  // True when something follows the first reward; MoveNextBoxToFront clears it on reaching the
  // last.
  anotherReward_ = numberOfRewards_ != 1;
  SetHint("", 0.0f);
  hasBox_ = chestRewardCount_ > 0;
  if (stage_) {
    stage_->ShowBox(hasBox_);
    stage_->SetGlow(kBlack);
  }
  currentReward_ = 0;
  UpdateGui(rewardsToUnlock_[0]);
  // Only a box waits for the player. A runner or a best score has nothing to open, so its sequence
  // starts straight away.
  if (hasBox_) {
    SetHint(Text(K::CELEBRATION_POPUP_OPEN), 1.0f);
  } else {
    OnReleased();
  }
}

void CelebrationPopup::UpdateGui(const CelebrationReward& reward) {
  // Backdrop and open button depend on where the reward came from, not on what it is. Box origins
  // hide the other background and enable the button; a runner or a best score shows both
  // backgrounds and disables it.
  switch (reward.CelebrationRewardOrigin) {
    case CelebrationRewardOrigin::CharacterUnlock:
      Reveal(chestBackground_, true);
      Reveal(otherBackground_, true);
      if (stage_) stage_->SetBackdrop(CelebrationStage::Backdrop::Normal);
      SetOpenButton(false);
      break;
    case CelebrationRewardOrigin::NewHighScore:
      Reveal(chestBackground_, true);
      Reveal(otherBackground_, true);
      if (stage_) stage_->SetBackdrop(CelebrationStage::Backdrop::Normal);
      SetOpenButton(false);
      Reveal(highScore_, true);
      if (highScoreLabel_) highScoreLabel_->SetText(engine::ui::GroupThousands(reward.score));
      break;
    case CelebrationRewardOrigin::Chest:
    case CelebrationRewardOrigin::SuperChest:
    case CelebrationRewardOrigin::ChestMini:
      Reveal(chestBackground_, true);
      Reveal(otherBackground_, false);
      if (stage_) stage_->SetBackdrop(CelebrationStage::Backdrop::Fade);
      SetOpenButton(true);
      break;
    case CelebrationRewardOrigin::Notset: break;
  }
}

void CelebrationPopup::OnPressed() {
  // Lets the opening clip play once per press, however many press events arrive before
  // FinishOpening clears the flag.
  if (isFingerPressed_) return;
  isFingerPressed_ = true;
  if (hasBox_ && stage_) stage_->PlayBox(CelebrationStage::BoxClip::Open);
}

void CelebrationPopup::OnReleased() {
  // A second release during a running sequence, or one after the last reward, does nothing. This
  // keeps a reward from being paid twice.
  if (celebrationHasStarted_ || currentReward_ >= numberOfRewards_) return;
  SetOpenButton(false);
  // The starting alpha is captured once, so the hint fades evenly from whatever it was; reading it
  // anew at each step would compound the fade.
  if (hint_) StartCoroutine(Animate(0.5f, [this, from = hint_->alpha](float p) { hint_->alpha = from * (1.0f - p); }));
  celebrationHasStarted_ = true;
  sequence_ = StartCoroutine(RewardSequence(rewardsToUnlock_[static_cast<size_t>(currentReward_)]));
}

void CelebrationPopup::OnContinue() {
  // Taps made before the sequence is ready are dropped, not saved up, so hurried tapping cannot
  // skip the caption.
  if (isWaitingForInput_) continueTapped_ = true;
}

void CelebrationPopup::Update() {
  if (!isActive) return;
  // The window may change shape while the popup shows.
  if (stage_) stage_->SetUnitsHigh(UnitsHigh());
  if (!engine().input().backKeyDown()) return;
  // One back key press stands for both press and release on a box. While the sequence waits, it
  // counts as the tap to continue; at other times it does nothing.
  if (openEnabled_) {
    OnPressed();
    OnReleased();
  } else if (isWaitingForInput_) {
    skipWaitBackButtonPressed_ = true;
  }
}

// Calls step with a progress that rises to exactly 1, so an animation always gets its end value if
// it is allowed to finish. The first step comes before any wait and already includes one frame's
// time: over 0.5 seconds at 60 frames a second, progress starts near 0.033. The seconds must be
// above zero, since they divide.
engine::Routine CelebrationPopup::Animate(float seconds, std::function<void(float)> step) {
  float p = 0.0f;
  for (;;) {
    p = std::min(1.0f, p + engine().time().unscaledDeltaTime() / seconds);
    step(p);
    if (p >= 1.0f) co_return;
    co_await engine::NextFrame{};
  }
}

std::string CelebrationPopup::CharacterName(const CelebrationReward& reward) const {
  // A name function set from outside wins; otherwise the enumerator's name is put in capitals.
  if (characterName) return characterName(reward);
  std::string name(common::EnumName(reward.characterType));
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The reward is taken by value: the coroutine lives across many frames, and a reference into the
// list would dangle if a new batch replaced it. For a box, the payout comes about 3 seconds in (1
// + 0.5 + 1 + 0.5) and the tap is accepted half a second later. A runner or a best score skips the
// first three waits.
engine::Routine CelebrationPopup::RewardSequence(CelebrationReward reward) {
  using engine::WaitRealSeconds;
  if (reward.CelebrationRewardOrigin == CelebrationRewardOrigin::Chest)
    PlayerInfo::Instance().stats().Add(Stat::ChestesOpened, 1);
  if (stage_) stage_->ShowGlow(true);
  const bool person = reward.CelebrationRewardOrigin == CelebrationRewardOrigin::CharacterUnlock;
  const bool best = reward.CelebrationRewardOrigin == CelebrationRewardOrigin::NewHighScore;
  if (person || best) {
    if (person && stage_) stage_->ShowCharacterInCelebration(reward.characterType, reward.characterThemeIndex, kCharacterAt);
    if (best && stage_) stage_->ActivateCelebrationHelmWithStripes(kHelmAt);
    PlaySound(common::clips::unlock);
  } else {
    co_await WaitRealSeconds{1.0f};
    if (stage_) {
      engine::Transform* t = stage_->ShowReward(ChooseRewardPrefab(reward));
      t->SetLocalPosition(kRewardStart);
      // Starts at no size, so nothing is seen until the animations below let it grow.
      t->SetLocalScale(engine::kZero);
      t->SetLocalEulerAngles(kRewardStartRotation);
      constexpr float pi = std::numbers::pi_v<float>;
      StartCoroutine(Animate(1.0f, [t](float p) {
        // A cosine ease from 0 to 1: progress 0 gives 0, a half gives 0.5 and 1 gives 1, slow at
        // both ends.
        t->SetLocalScale(engine::Vec3(0.5f * std::cos(pi + p * pi) + 0.5f));
      }));
      // Spun hard out of the box and slowing to a stop facing the player.
      StartCoroutine(Animate(1.0f, [t](float p) {
        // This runs from 0.5 to 1, not from 0, and is fastest at the start. The angle therefore
        // goes from -10 + 725 = 715 degrees to -10 + 1450 = 1440, which is four whole turns and
        // faces the front.
        float turn = 0.5f * std::cos(1.5f * pi + p * 0.5f * pi) + 0.5f;
        t->SetLocalEulerAngles(kRewardStartRotation + engine::Vec3{0.0f, kRewardTurn * turn, 0.0f});
      }));
      StartCoroutine(Animate(0.7f, [t](float p) {
        // Eases from 0 through 0.5 to 1 like the growth, but in 0.7 seconds, so the reward reaches
        // its place before it stops growing and turning.
        float e = (std::sin((p - 0.5f) * pi) + 1.0f) / 2.0f;
        t->SetLocalPosition(p >= 1.0f ? kRewardEnd : kRewardStart + (kRewardEnd - kRewardStart) * e);
      }));
    }
    PlaySound(common::clips::chestOpen);
    co_await WaitRealSeconds{0.5f};
    if (stage_) {
      // The stage pointer is copied into the step. The glow takes 1.5 seconds to light up, and the
      // fade below begins after the same length of waits.
      StartCoroutine(Animate(1.5f, [s = stage_](float p) { s->SetGlow(engine::Color::Lerp(kBlack, kWhite, p)); }));
      StartCoroutine(Animate(3.0f, [s = stage_](float p) { s->SetGlowTurn(-270.0f * p); }));
    }
    co_await WaitRealSeconds{1.0f};
  }
  Caption text = CaptionFor(reward, CharacterName(reward));
  if (caption_) caption_->transform()->SetLocalPosition(person ? kLabelPositionCelebration : kLabelPosition);
  if (bigLabel_) bigLabel_->SetText(text.big);
  if (subLabel_) subLabel_->SetText(text.sub);
  // A best score has no caption, so the widget stays hidden as ResetStage or the previous reward
  // left it.
  if (caption_ && text.shown) {
    caption_->alpha = 0.0f;
    Reveal(caption_, true);
    StartCoroutine(Animate(0.2f, [c = caption_](float p) { c->alpha = p; }));
  }
  co_await WaitRealSeconds{0.5f};
  if (stage_)
    StartCoroutine(Animate(0.5f, [s = stage_, from = stage_->glowColor()](float p) {
      s->SetGlow(engine::Color::Lerp(from, kBlack, p));
    }));
  // Paid before the wait for a tap, so a popup closed while it waits has already given the reward.
  PayoutReward(reward);
  ++rewardsPaid_;
  if (!person) co_await WaitRealSeconds{0.5f};
  SetHint(Text(K::CELEBRATION_POPUP_CONTINUE), 0.0f);
  if (hint_) StartCoroutine(Animate(0.5f, [h = hint_](float p) { h->alpha = p; }));
  // Both flags are cleared before the wait opens; one left over from earlier would end it at once.
  continueTapped_ = false;
  skipWaitBackButtonPressed_ = false;
  isWaitingForInput_ = true;
  co_await engine::WaitUntil{[this] { return continueTapped_ || skipWaitBackButtonPressed_; }};
  isWaitingForInput_ = false;
  if (stage_) {
    if (person || best) stage_->DeactivateCelebrationPopupModels();
    stage_->ShowReward("");
    stage_->ShowGlow(false);
  }
  Reveal(caption_, false);
  // Counts down the rewards still in the box: with three, it goes 2, 1, 0 and the box is put away
  // after the third.
  if (--chestRewardCount_ <= 0) {
    hasBox_ = false;
    if (stage_) stage_->ShowBox(false);
  }
  Reveal(highScore_, false);
  // Must come before FinishOpening, which may start the next sequence and store its number here,
  // or close the popup while this coroutine is still running. Cleared later, the new number would
  // be lost.
  sequence_ = 0;
  if (IsChest(reward))
    for (AchieveType t : {AchieveType::OpenBox1, AchieveType::OpenBox2, AchieveType::OpenBox3})
      AchievesManager::Instance().DidWeeklyTasks(t, 1);
  FinishOpening();
}

void CelebrationPopup::FinishOpening() {
  // Both flags must be down before the next reward, or OnReleased would refuse to start it.
  isFingerPressed_ = false;
  celebrationHasStarted_ = false;
  if (anotherReward_) {
    MoveNextBoxToFront();
    return;
  }
  hasBox_ = false;
  if (stage_) stage_->ShowBox(false);
  SetOpenButton(false);
  SetHint("", 0.0f);
  UIScreenController* ui = UIScreenController::Instance();
  // Rewards may have been queued while this batch was shown. If several celebrations in a row are
  // allowed they follow in the same popup; otherwise they stay in the queue and the popup closes.
  const int pending = RewardManager::rewardsToUnlockCount();
  if (pending == 0) {
    RewardManager::SetCanShowMultipleQueuedCelebrations(false);
  } else if (RewardManager::canShowMultipleQueuedCelebrations() && rewardsPaid_ > 0) {
    // The next batch has to pay something before yet another may follow, so a batch that pays
    // nothing cannot repeat without end.
    rewardsPaid_ = 0;
    SetupCelebrationScreen();
    return;
  }
  if (ui) ui->ClosePopup("CelebrationPopup");
}

void CelebrationPopup::MoveNextBoxToFront() {
  ++currentReward_;
  // Called only while another reward remains, so the new index is in range. With three rewards the
  // flag stays up at index 1 and drops at index 2, the last.
  if (currentReward_ >= numberOfRewards_ - 1) anotherReward_ = false;
  const CelebrationReward& next = rewardsToUnlock_[static_cast<size_t>(currentReward_)];
  UpdateGui(next);
  if (stage_) {
    stage_->ShowGlow(false);
    stage_->SetGlow(kBlack);
  }
  SetOpenButton(false);
  if (hasBox_) {
    SetOpenButton(true);
    // No press happens for this box, so the opening clip is started here instead of in OnPressed.
    if (stage_) stage_->PlayBox(CelebrationStage::BoxClip::Open);
  }
  // Every reward after the first opens without a tap.
  OnReleased();
}

void CelebrationPopup::PayoutReward(const CelebrationReward& reward) {
  // Coins out of a box count as coins earned.
  if (reward.rewardType == CelebrationRewardType::coins && reward.amount > 0)
    TasksManager::Instance().PlayerDidThis(TaskTarget::EarnCoin, reward.amount);
  RewardManager::Payout(reward);
}

std::string CelebrationPopup::ChooseRewardPrefab(const CelebrationReward& reward) {
  // The strings are the names ShowReward knows its models by. Kinds without a model of their own
  // fall back to the coins.
  switch (reward.rewardType) {
    case CelebrationRewardType::keys: return "gem";
    case CelebrationRewardType::powerup:
      if (reward.powerupType == PropType::scorebooster) return "booster";
      if (reward.powerupType == PropType::headstart2000) return "headstart";
      if (reward.powerupType == PropType::helmet) return "helm";
      return "coins";
    case CelebrationRewardType::_notset:
    case CelebrationRewardType::coins:
    case CelebrationRewardType::character:
    case CelebrationRewardType::highscore: break;
  }
  return "coins";
}

CelebrationPopup::Caption CelebrationPopup::CaptionFor(const CelebrationReward& r, const std::string& characterName) {
  Caption c;
  const long long amount = r.amount;
  switch (r.rewardType) {
    case CelebrationRewardType::coins:
      c.big = engine::ui::StringFormat(Text(K::CELEBRATION_POPUP_COINS_AMOUNT), {engine::ui::GroupThousands(amount)});
      break;
    case CelebrationRewardType::keys:
      // Zero and one take the singular text, two and more the plural.
      c.big = engine::ui::StringFormat(Text(amount < 2 ? K::CELEBRATION_POPUP_KEY_AMOUNT : K::CELEBRATION_POPUP_KEYS_AMOUNT), {amount});
      break;
    case CelebrationRewardType::powerup: {
      auto [name, description] = PowerupTexts(r.powerupType);
      // Three helmets read as "3x " and the helmet's name, with the box description on the line
      // below.
      c.big = std::to_string(amount) + "x " + Text(name);
      c.sub = Text(description);
      break;
    }
    case CelebrationRewardType::character:
      c.big = engine::ui::StringFormat(Text(K::CELEBRATION_POPUP_CHARACTER_UNLOCK), {characterName});
      break;
    case CelebrationRewardType::highscore:
    case CelebrationRewardType::_notset: c.shown = false; break;
  }
  return c;
}
