#include "pickups/CharacterAttachmentCollection.h"

#include "pickups/CharacterAttachment.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/Helmet.h"
#include "pickups/Shield.h"
#include "pickups/Tramcar.h"

#include <algorithm>

CharacterAttachmentCollection::CharacterAttachmentCollection()
    : coinMagnet(CoinMagnet::Instance()),
      doubleScoreMultiplier(DoubleScoreMultiplier::Instance()),
      helmet(Helmet::Instance()),
      shield(Shield::Instance()),
      tramcar(Tramcar::Instance()) {}

void CharacterAttachmentCollection::Add(CharacterAttachment* modifier) {
  if (!modifier) return;
  if (std::find(modifiers_.begin(), modifiers_.end(), modifier) == modifiers_.end())
    modifiers_.push_back(modifier);
  else
    modifier->Restart();
  modifier->current = modifier->CreateRoutine();
  // Ended earlier in this same update and added again by a later routine
  // (a pickup a routine collected): it has a new routine and must stay.
  std::erase(finished_, modifier);
}

bool CharacterAttachmentCollection::IsActive(const CharacterAttachment* modifier) const {
  return std::find(modifiers_.begin(), modifiers_.end(), modifier) != modifiers_.end();
}

void CharacterAttachmentCollection::Update() {
  if (modifiers_.empty()) return;
  finished_.clear();
  // By index, re-reading the size: a routine may add an attachment (a coin
  // pulled in by the magnet can be a power-up), which then runs this update.
  for (size_t i = 0; i < modifiers_.size(); ++i) {
    CharacterAttachment* m = modifiers_[i];
    if (m->paused) continue;
    if (!m->current.Step()) finished_.push_back(m);
  }
  for (CharacterAttachment* m : finished_) std::erase(modifiers_, m);
  finished_.clear();
}

void CharacterAttachmentCollection::StepNow(CharacterAttachment* modifier) {
  if (!IsActive(modifier)) return;
  if (!modifier->current.Step()) std::erase(modifiers_, modifier);
}

void CharacterAttachmentCollection::PauseInFlypackMode() {
  for (CharacterAttachment* m : modifiers_)
    if (m->ShouldPauseInFlypack()) m->Pause();
}

void CharacterAttachmentCollection::ResumeAfterFlypack() {
  for (CharacterAttachment* m : modifiers_)
    if (m->ShouldPauseInFlypack()) m->Resume();
}

void CharacterAttachmentCollection::EndAll() {
  std::vector<CharacterAttachment*> ending = std::move(modifiers_);
  modifiers_.clear();
  finished_.clear();
  for (CharacterAttachment* m : ending) m->EndForReset();
}

void CharacterAttachmentCollection::ResetForRun() { EndAll(); }

void CharacterAttachmentCollection::ResetForMenu() { EndAll(); }
