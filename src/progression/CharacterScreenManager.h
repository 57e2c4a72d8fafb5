// The character selection: which character and outfit the character screen
// shows, the purchase in progress, and choosing one to run as.
#pragma once

#include "engine/Event.h"
#include "progression/Characters.h"

#include <utility>
#include <vector>

class CharacterScreenManager {
 public:
  using CharacterType = Characters::CharacterType;
  enum class CharacterPurchaseInitiator { none = 0, characterScreen = 1, characterNameEvent = 2 };

  static CharacterScreenManager& Instance();

  // The catalogue's characters in list order (each once).
  void InitCharacters();
  const std::vector<std::pair<CharacterType, Characters::Model>>& GetCharacterList() const { return _characterList; }

  // The first read takes the profile's choice.
  CharacterType currenCharacterShown();
  void SetCurrenCharacterShown(CharacterType c) {
    _hasCenteredOnCharacter = true;
    _currentlyShownCharacter = c;
  }
  int currentCThemeShownIndex() const { return _currentlyShownThemeIndex; }
  void SetCurrentCThemeShownIndex(int index) { _currentlyShownThemeIndex = index; }
  CharacterType GetCurrenlySelectedCharacter() const;
  // The outfit last chosen for the character, when it still exists.
  int GetLastSelectedThemeForCharacterType(CharacterType character) const;

  // Runs as that character in that outfit from now on (saved at the next save point).
  void SelectCharacter(CharacterType charType, int themeIndex);

  // A second request while one is running is ignored, so a double tap buys once.
  void PurchaseCharacter(CharacterPurchaseInitiator initiator, CharacterType characterType, int themeIndex);
  void CharacterPurchaseSuccessful(CharacterType purchasedCharacter, int themeIndex);
  void CharacterPurchaseFailure();
  // The character given for a watched video: its full price in tokens, then
  // as a purchase that succeeded (selected while the screen shows, saved).
  void UnlockForVideo(CharacterType character, int themeIndex);
  bool purchaseInProgress() const { return _purchaseInProgress; }
  CharacterPurchaseInitiator initiator() const { return _characterPurchaseInitiator; }

  // A character or outfit became owned while the screen listens.
  engine::Event<CharacterType, int> _onCharacterUnlocked;
  engine::Event<> _onCharacterSelected;
  // Every unlock, whoever listens (the screens' badges, the missions).
  engine::Event<CharacterType, int> OnUnlocked;

 private:
  void OnCharacterUnlocked(CharacterType character, int version);

  std::vector<std::pair<CharacterType, Characters::Model>> _characterList;
  CharacterPurchaseInitiator _characterPurchaseInitiator = CharacterPurchaseInitiator::none;
  CharacterType _currentlyShownCharacter = CharacterType::rowan;
  int _currentlyShownThemeIndex = 0;
  bool _hasCenteredOnCharacter = false;
  bool _purchaseInProgress = false;
};
