/*
 * Lets the player browse runners and their outfits, then buy, select or try the one on show.
 * index_ and outfit_ hold what is shown; browsing goes through ShowCharacter, which clamps them,
 * dresses the stage figure and calls Refresh. Refresh rewrites the labels and buttons from the
 * profile and stores state_, which ActionClicked later acts on. Show adds listeners that call
 * Refresh when the profile or the selection changes, and Hide drops them. An unlock adds a timed
 * cheer that Update counts down.
 */
#include "ui/CharacterScreen.h"

#include "character/Character.h"
#include "character/CharacterLook.h"
#include "common/SoundClips.h"
#include "common/Strings.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterScreenManager.h"
#include "progression/CharacterThemes.h"
#include "progression/PurchaseHandler.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "ui/StageFigure.h"
#include "ui/UIScreenController.h"
#include "ui/VideoReward.h"

#include <algorithm>

namespace {

using K = common::LanguageKey;

std::string Text(K key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

}  // namespace

// Handlers added here go into listeners and are not renewed by Show; those needed just while the
// screen is up go into showing_.
void CharacterScreen::Init() {
  UIBaseScreen::Init();
  name_ = LabelNode("NameLabel");
  outfitName_ = LabelNode("OutfitLabel");
  index_label_ = LabelNode("IndexLabel");
  note_ = LabelNode("NoteLabel");
  wallet_.Find(*transform());
  priceIcon_ = SpriteNode("PriceIcon");
  actionButton_ = TouchNode("ActionButton");
  // The caption is a child of the button, so it is looked up there and may be null.
  if (engine::Transform* a = Node("ActionButton")) action_ = a->Find("Label") ? a->Find("Label")->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
  tryButton_ = Node("TryButton");
  unlockBanner_ = Node("UnlockBanner");
  SetNodeActive(unlockBanner_, false);
  if (actionButton_) listeners += actionButton_->onClick.Add([this] { ActionClicked(); });
  if (auto* b = TouchNode("TryButton")) listeners += b->onClick.Add([this] { TryClicked(); });
  if (auto* b = TouchNode("NextButton")) listeners += b->onClick.Add([this] { Next(); });
  if (auto* b = TouchNode("PrevButton")) listeners += b->onClick.Add([this] { Previous(); });
  for (int i = 0; i < kOutfitButtons; ++i) {
    std::string name = "Outfit" + std::to_string(i);
    engine::Transform* t = Node(name.c_str());
    // A missing button is stored as null too, so that the position in the vector stays equal to
    // the outfit number Refresh uses.
    outfitButtons_.push_back(t);
    // The outfit number is copied into the handler, but index_ is read at the tap, so the button
    // applies to the runner then on show.
    if (auto* b = t ? t->gameObject()->GetComponent<engine::ui::TouchArea>() : nullptr)
      listeners += b->onClick.Add([this, i] { ShowCharacter(index_, i); });
  }
  // A runner chosen elsewhere (an unlock, a reward) is the one shown next time.
  listeners += CharacterScreenManager::Instance()._onCharacterSelected.Add([this] {
    // While the screen is up, the listener from Show redraws it instead, and the browsing position
    // is left alone.
    if (!isActive) forceCenterOnCurrentlySelectedCharacter = true;
  });
}

void CharacterScreen::Show() {
  UIBaseScreen::Show();
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  // Done before the character list is searched below.
  manager.InitCharacters();
  PlayerInfo& profile = PlayerInfo::Instance();
  // Unlocks while the screen shows select what was unlocked; the balance follows the purchases.
  showing_.Clear();
  // These handlers redraw and do not move to another runner. Since showing_ was emptied first, a
  // repeated Show does not add them twice.
  showing_ += manager._onCharacterUnlocked.Add([this](Characters::CharacterType, int) { Refresh(); });
  showing_ += manager._onCharacterSelected.Add([this] { Refresh(); });
  showing_ += profile.onCoinsChanged.Add([this] { Refresh(); });
  showing_ += profile.onKeysChanged.Add([this] { Refresh(); });
  showing_ += profile.OnSymbolCollected.Add([this](Characters::CharacterType) { Refresh(); });
  Characters::CharacterType centre = manager.currenCharacterShown();
  // A one-time request: it is cleared here, so later openings return to the runner last browsed.
  if (forceCenterOnCurrentlySelectedCharacter) {
    forceCenterOnCurrentlySelectedCharacter = false;
    centre = manager.GetCurrenlySelectedCharacter();
  }
  const auto& list = manager.GetCharacterList();
  // If the wanted runner is not in the list, the first one is shown.
  int index = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].first == centre) index = static_cast<int>(i);
  yaw_ = 180.0f;
  // Paired with Leave in Hide.
  stage_figure::Enter();
  stage_figure::FitLayout(*this);
  ShowCharacter(index, manager.GetLastSelectedThemeForCharacterType(centre));
}

// The listeners go first, so that nothing done while closing redraws the screen. The cheer is
// ended before the stage is left.
void CharacterScreen::Hide() {
  showing_.Clear();
  EndCelebration();
  stage_figure::Leave();
  UIBaseScreen::Hide();
}

void CharacterScreen::Update() {
  if (!isActive) return;
  const float dt = engine().time().unscaledDeltaTime();
  if (celebrating()) {
    // The cheer is for the player: the turning waits, facing the camera.
    celebrateLeft_ -= dt;
    // Asked again after the countdown, so the clean-up runs in the frame where the time runs out.
    if (!celebrating()) EndCelebration();
  } else {
    yaw_ = stage_figure::Turn(yaw_, dt);
  }
  stage_figure::FitLayout(*this);
}

// Does nothing if the screen is not up or the runner is not in the list. A second unlock during a
// cheer restarts it with the full time.
void CharacterScreen::ShowUnlockAnimation(Characters::CharacterType character, int outfit) {
  if (!isActive) return;
  const auto& list = CharacterScreenManager::Instance().GetCharacterList();
  auto it = std::find_if(list.begin(), list.end(), [character](const auto& entry) { return entry.first == character; });
  if (it == list.end()) return;
  int index = static_cast<int>(it - list.begin());
  if (index != index_ || outfit != outfit_) ShowCharacter(index, outfit);
  // A step of no time from 180 degrees, which faces the runner to the camera at once.
  yaw_ = stage_figure::Turn(180.0f, 0.0f);
  celebrateLeft_ = kCelebrateSeconds;
  if (Character* runner = Character::Instance())
    if (engine::Animation* anim = runner->characterModel) {
      anim->Play("celebrate");
      // Idle waits behind the cheer, so the runner settles by itself if the clip ends before the
      // countdown does.
      anim->PlayQueued("idle", 0.25f);
    }
  // The cheer and the fanfare go ahead without a banner, or without either of its labels.
  if (unlockBanner_) {
    if (auto* title = unlockBanner_->FindDeep("Title"))
      if (auto* l = title->gameObject()->GetComponent<engine::ui::Label>())
        l->SetText(Text(outfit > 0 ? K::OutfitUnlocked : K::CharacterUnlocked));
    if (auto* name = unlockBanner_->FindDeep("Name"))
      if (auto* l = name->gameObject()->GetComponent<engine::ui::Label>()) {
        // With no theme for this outfit, the banner falls back to the runner's own name.
        const CharacterTheme* theme = CharacterThemes::Instance().GetThemeForCharacter(character, outfit);
        l->SetText(Text(theme ? theme->title : it->second.name));
      }
    unlockBanner_->gameObject()->SetActive(true);
    // From the start, for a second unlock too.
    for (engine::ui::Tween* tw : unlockBanner_->gameObject()->GetComponentsInChildren<engine::ui::Tween>(true))
      tw->PlayForward();
  }
  engine().audio().QueueOneShot(std::string(common::clips::fanfare), 0.8f, 1.0f);
}

void CharacterScreen::EndCelebration() {
  // The banner is checked as well, because when Update calls this the countdown has already run
  // out and celebrating() alone would skip the clean-up.
  const bool was = celebrating() || (unlockBanner_ && unlockBanner_->gameObject()->activeSelf());
  celebrateLeft_ = 0.0f;
  SetNodeActive(unlockBanner_, false);
  if (!was) return;
  // Only a runner still in the cheer is set to idle; any other clip is left playing.
  if (Character* runner = Character::Instance())
    if (engine::Animation* anim = runner->characterModel)
      if (anim->IsPlaying("celebrate")) anim->Play("idle");
}

// The clamp keeps the lookup inside the list even if it differs in length from when index_ was
// set; an empty list gives a fixed runner.
Characters::CharacterType CharacterScreen::shownCharacter() const {
  const auto& list = CharacterScreenManager::Instance().GetCharacterList();
  if (list.empty()) return Characters::CharacterType::rowan;
  return list[static_cast<size_t>(std::clamp(index_, 0, static_cast<int>(list.size()) - 1))].first;
}

void CharacterScreen::Step(int delta) {
  const auto& list = CharacterScreenManager::Instance().GetCharacterList();
  if (list.empty()) return;
  int n = static_cast<int>(list.size());
  // In C++ the remainder of a negative number is negative, so n is added before the second one.
  // With 5 runners, stepping back from 0 gives (-1 + 5) % 5 = 4, and stepping on from 4 gives 0.
  int index = ((index_ + delta) % n + n) % n;
  ShowCharacter(index, CharacterScreenManager::Instance().GetLastSelectedThemeForCharacterType(list[static_cast<size_t>(index)].first));
}

// Shows a runner without selecting it: the choice changes only through the action button.
void CharacterScreen::ShowCharacter(int index, int outfit) {
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  const auto& list = manager.GetCharacterList();
  if (list.empty()) return;
  index_ = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  Characters::CharacterType c = list[static_cast<size_t>(index_)].first;
  // Outfit 0 is the runner's own look and the others count from 1, so the upper limit is the count
  // itself. With two outfits, a request for 5 becomes 2.
  outfit_ = std::clamp(outfit, 0, CharacterThemes::Instance().CountFor(c));
  // The manager is told what is on show, as Show asks it where to start the next time.
  manager.SetCurrenCharacterShown(c);
  manager.SetCurrentCThemeShownIndex(outfit_);
  PlayerInfo::Instance().ThemeSeen(c, outfit_);
  if (FigureStyle* style = stage_figure::Style()) style->Preview(c, outfit_);
  Refresh();
}

// Derives everything from index_, outfit_ and the profile, so it can be called after any change,
// in any order. It does nothing while the screen is down.
void CharacterScreen::Refresh() {
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  const auto& list = manager.GetCharacterList();
  if (list.empty() || !isActive) return;
  PlayerInfo& profile = PlayerInfo::Instance();
  Characters::CharacterType c = shownCharacter();
  const Characters::Model& model = list[static_cast<size_t>(index_)].second;
  const CharacterTheme* theme = CharacterThemes::Instance().GetThemeForCharacter(c, outfit_);
  // Kept for ActionClicked, so that a tap does what the button offered when it was last drawn.
  state_ = CharacterScreenSelectButton::ReloadButton(index_, c, outfit_);
  // Both must match: the selected runner in another outfit does not count as selected.
  const bool selected = profile.currentCharacter() == static_cast<int>(c) && profile.currentThemeIndex() == outfit_;

  if (name_) name_->SetText(Text(model.name));
  if (outfitName_) outfitName_->SetText(Text(theme ? theme->title : K::OutfitOwnLook));
  // Counted from 1 for the player: index 0 of 12 reads "1 / 12".
  if (index_label_) index_label_->SetText(std::to_string(index_ + 1) + " / " + std::to_string(list.size()));
  wallet_.Show();

  PurchasePrice price = PurchaseHandler::CharacterPrice(c, outfit_);
  // All three start empty, so a state fills in what it needs and the text or icon of the previous
  // state is cleared.
  std::string action, note, icon;
  switch (state_) {
    case State::buy:
      action = engine::ui::GroupThousands(price.amount);
      icon = price.currency == PurchasePrice::Currency::keys ? "gem" : "coin";
      break;
    case State::freeWatch:
      action = Text(K::FreeByVideo);
      icon = "video";
      break;
    case State::select:
    case State::unselect: action = Text(selected ? K::Selected : K::Select); break;
    case State::lockedTheme:
      action = Text(K::Locked);
      note = Text(K::OutfitNeedsRunner);
      break;
    case State::lockedSymbol: {
      // An outfit has its own price in tokens; without a theme the runner's applies. The count
      // shown stops at the price, so 70 tokens towards 50 read "50 / 50".
      int need = theme ? theme->price : model.Price;
      action = std::to_string(std::min(profile.GetCollectedSymbols(c), need)) + " / " + std::to_string(need);
      icon = "star";
      note = engine::ui::StringFormat(Text(K::UnlockWithTokens), {static_cast<long long>(need)});
      break;
    }
  }
  if (action_) action_->SetText(action);
  if (note_) note_->SetText(note);
  if (priceIcon_) {
    priceIcon_->gameObject()->SetActive(!icon.empty());
    priceIcon_->spriteName = icon;
  }
  // Selecting what is already selected would do nothing, so the button is off just in that case.
  if (actionButton_) actionButton_->interactable = !(selected && state_ == State::select);
  // An unowned runner or outfit may be tried for one run.
  bool owned = state_ == State::select;
  SetNodeActive(tryButton_, !owned);
  int outfits = CharacterThemes::Instance().CountFor(c);
  for (int i = 0; i < kOutfitButtons; ++i) {
    engine::Transform* b = outfitButtons_[static_cast<size_t>(i)];
    // Button 0 is the own look, so two outfits show buttons 0, 1 and 2 and hide the rest.
    SetNodeActive(b, i <= outfits);
    if (!b || i > outfits) continue;
    const CharacterTheme* t = CharacterThemes::Instance().GetThemeForCharacter(c, i);
    if (engine::Transform* bg = b->Find("Background"))
      if (auto* w = bg->gameObject()->GetComponent<engine::ui::Widget>()) {
        Color32 col = t ? t->buttonBgColor : Color32{90, 98, 120, 255};
        // Byte channels become fractions, 90 giving about 0.35. The theme's alpha is ignored and
        // the button stays opaque.
        w->color = {col.r / 255.0f, col.g / 255.0f, col.b / 255.0f, 1.0f};
      }
    // The own look has no lock of its own; whether the runner is owned shows on the action button.
    bool has = i == 0 || profile.IsThemeUnlockedForCharacter(c, i);
    if (engine::Transform* lock = b->Find("Lock")) lock->gameObject()->SetActive(!has);
    // The outfit on show stands out from the row.
    float scale = i == outfit_ ? 1.18f : 1.0f;
    // Set for each visible button, so the one shown before shrinks back.
    b->SetLocalScale({scale, scale, 1.0f});
  }
}

void CharacterScreen::ActionClicked() {
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  Characters::CharacterType c = shownCharacter();
  int outfit = outfit_;
  PlayerInfo& profile = PlayerInfo::Instance();
  switch (state_) {
    case State::buy: {
      PurchasePrice price = PurchaseHandler::CharacterPrice(c, outfit);
      bool gems = price.currency == PurchasePrice::Currency::keys;
      // A balance equal to the price is enough: with 500 coins a price of 500 goes through, while
      // 501 leads to the offer.
      if (price.amount > (gems ? profile.amountOfKeys() : profile.amountOfCoins())) {
        NotEnoughCurrencyPopup::Offer(gems ? NotEnoughCurrencyPopup::Currency::gems : NotEnoughCurrencyPopup::Currency::coins);
        return;
      }
      // Nothing is redrawn here; the unlock and balance listeners added in Show take care of that.
      manager.PurchaseCharacter(CharacterScreenManager::CharacterPurchaseInitiator::characterScreen, c, outfit);
      return;
    }
    // The runner and outfit are copied into the callback, so browsing on before the video ends
    // does not change which one is unlocked.
    case State::freeWatch:
      // The runner is given only for a video watched to its end, and saved at once.
      RequestVideoReward({Ads_Manager::AdKind::Interstitial, Ads_Manager::AdKind::RewardedVideo},
                         [c, outfit] { CharacterScreenManager::Instance().UnlockForVideo(c, outfit); }, {},
                         {actionButton_, TouchNode("TryButton")});
      return;
    case State::select:
    case State::unselect: manager.SelectCharacter(c, outfit); return;
    // The button does nothing here; the note beside it says what is still needed.
    case State::lockedTheme:
    case State::lockedSymbol: return;
  }
}

void CharacterScreen::TryClicked() {
  Game* game = Game::Instance();
  UIScreenController* ui = UIScreenController::Instance();
  // Checked before anything is changed, so a try that cannot start leaves no trial flag behind.
  if (!game || !ui) return;
  PlayerInfo& profile = PlayerInfo::Instance();
  // Saved only when no trial is on. Trying a second runner would otherwise store the first tried
  // one as the player's own choice.
  if (!Game::IsTestChar) {
    Game::preCharacter = profile.currentCharacter();
    Game::preCharacterSkin = profile.currentThemeIndex();
  }
  Game::IsTestChar = true;
  // Must follow the saving above, since it puts the tried runner into the profile.
  profile.TryCharacter(static_cast<int>(shownCharacter()), outfit_);
  ui->PushScreen("FrontUI");
  // Cleared before the run starts, so that the trial begins with fresh save-me state.
  SaveMeManager::ResetSaveMeForNewRun();
  game->StartNewRun(false);
  ui->PushScreen("IngameUI");
}
