// The character's active attachments, owned by Game. Each update advances
// every unpaused attachment's routine once, in the order they were added,
// and drops the ones whose routine ended. The rules every attachment keeps
// are written at the top of CharacterAttachment.h.
#pragma once

#include <vector>

class CharacterAttachment;
class CoinMagnet;
class DoubleScoreMultiplier;
class Helmet;
class Shield;
class Tramcar;

class CharacterAttachmentCollection {
 public:
  CharacterAttachmentCollection();

  CoinMagnet* coinMagnet = nullptr;
  DoubleScoreMultiplier* doubleScoreMultiplier = nullptr;
  Helmet* helmet = nullptr;
  Shield* shield = nullptr;
  Tramcar* tramcar = nullptr;

  // Adding an active attachment restarts its routine from the beginning.
  void Add(CharacterAttachment* modifier);
  bool IsActive(const CharacterAttachment* modifier) const;
  void Update();
  // One step of one attachment only, so it acts on an end request at once
  // when no further update is coming (death stops the updates).
  void StepNow(CharacterAttachment* modifier);
  void PauseInFlypackMode();
  void ResumeAfterFlypack();
  void ResetForRun();
  void ResetForMenu();

  const std::vector<CharacterAttachment*>& modifiers() const { return modifiers_; }

 private:
  void EndAll();

  std::vector<CharacterAttachment*> modifiers_;
  std::vector<CharacterAttachment*> finished_;
};
