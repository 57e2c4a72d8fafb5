/*
 * Keeps the character screen's state and carries a choice or a purchase through to the profile.
 * PurchaseCharacter raises the in-progress flag and hands over to PurchaseHandler;
 * CharacterPurchaseSuccessful or CharacterPurchaseFailure has to follow and lower it, since
 * further purchases and video unlocks are ignored until then. A success selects the character only
 * while _onCharacterUnlocked has listeners, then raises OnUnlocked, starts the animation and
 * saves.
 */
#include "progression/CharacterScreenManager.h"

#include "character/CharacterAudio.h"
#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterThemes.h"
#include "progression/PurchaseHandler.h"
#include "ui/UIScreenController.h"

#include <algorithm>

CharacterScreenManager& CharacterScreenManager::Instance() { return common::Service<CharacterScreenManager>(); }

void CharacterScreenManager::InitCharacters() {
  // The list holds copies of the models, so it has to be rebuilt after the catalogue is loaded
  // again.
  _characterList.clear();
  const Characters& catalogue = Characters::Instance();
  for (CharacterType type : catalogue.characterOrder) {
    const Characters::Model* model = catalogue.Find(type);
    // A slot the catalogue left unclaimed repeats the first kind: list it once.
    bool listed = std::any_of(_characterList.begin(), _characterList.end(),
                              [type](const auto& entry) { return entry.first == type; });
    if (model && !listed) _characterList.emplace_back(type, *model);
  }
}

Characters::CharacterType CharacterScreenManager::currenCharacterShown() {
  // The flag latches: once a character is shown, a later change of the profile's choice no longer
  // moves the screen.
  if (!_hasCenteredOnCharacter) {
    _hasCenteredOnCharacter = true;
    _currentlyShownCharacter = GetCurrenlySelectedCharacter();
  }
  return _currentlyShownCharacter;
}

Characters::CharacterType CharacterScreenManager::GetCurrenlySelectedCharacter() const {
  return static_cast<CharacterType>(PlayerInfo::Instance().currentCharacter());
}

int CharacterScreenManager::GetLastSelectedThemeForCharacterType(CharacterType character) const {
  int i = PlayerInfo::Instance().GetIndexForLastSelectedTheme(character);
  // A stored index can outlive its outfit: a stored 3 for a character with two outfits finds no
  // record and gives 0, the character's own look.
  return CharacterThemes::Instance().GetThemeForCharacter(character, i) ? i : 0;
}

void CharacterScreenManager::SelectCharacter(CharacterType charType, int themeIndex) {
  PlayerInfo& profile = PlayerInfo::Instance();
  profile.SetCurrentCharacter(static_cast<int>(charType));
  profile.SetCurrentThemeIndex(themeIndex);
  profile.SetLastSelectedTheme(charType, themeIndex);
  // The audio reads the character back from the profile, so this has to come after
  // SetCurrentCharacter.
  if (CharacterAudio* audio = CharacterAudio::Instance())
    audio->FollowCharacter(static_cast<CharacterType>(profile.currentCharacter()));
  _onCharacterSelected.Raise();
}

void CharacterScreenManager::PurchaseCharacter(CharacterPurchaseInitiator initiator, CharacterType characterType,
                                               int themeIndex) {
  if (_purchaseInProgress) return;
  // Initiator and flag are set before the call, so a result reported before the handler returns
  // still passes the in-progress check.
  _characterPurchaseInitiator = initiator;
  _purchaseInProgress = true;
  PurchaseHandler::Instance().PurchaseCharacter(characterType, themeIndex);
}

void CharacterScreenManager::CharacterPurchaseSuccessful(CharacterType purchasedCharacter, int themeIndex) {
  // A result that arrives with no purchase running is dropped, so a success reported twice unlocks
  // and announces once.
  if (!_purchaseInProgress) return;
  // The purchase is closed before any event goes out, which lets a listener start the next one.
  _characterPurchaseInitiator = CharacterPurchaseInitiator::none;
  _purchaseInProgress = false;
  OnCharacterUnlocked(purchasedCharacter, themeIndex);
  OnUnlocked.Raise(purchasedCharacter, themeIndex);
  if (UIScreenController* ui = UIScreenController::Instance())
    ui->ShowUnlockAnimationForCharacter(purchasedCharacter, themeIndex);
  PlayerInfo::Instance().SaveIfDirty();
}

void CharacterScreenManager::UnlockForVideo(CharacterType character, int themeIndex) {
  const Characters::Model* model = Characters::Instance().Find(character);
  if (_purchaseInProgress || !model) return;
  engine::Log::Info("Rewarded ad has completed. The user should be rewarded now.");
  // CharacterPurchaseSuccessful returns at once unless a purchase is running, so one is opened
  // here; its initiator stays none.
  _purchaseInProgress = true;
  PlayerInfo::Instance().CollectSymbol(character, model->Price);
  CharacterPurchaseSuccessful(character, themeIndex);
}

void CharacterScreenManager::CharacterPurchaseFailure() {
  if (!_purchaseInProgress) return;
  _purchaseInProgress = false;
  _characterPurchaseInitiator = CharacterPurchaseInitiator::none;
}

void CharacterScreenManager::OnCharacterUnlocked(CharacterType character, int version) {
  if (_onCharacterUnlocked.Empty()) return;
  SelectCharacter(character, version);
  _onCharacterUnlocked.Raise(character, version);
}
