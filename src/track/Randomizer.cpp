/*
 * Decides which alternatives of a piece stay in play. Each PerformRandomizer settles on an index,
 * appends that object to the caller's list and switches the others off; switching the kept one on
 * is left to the caller. Two of the variants draw from the engine's random source, while
 * RandomizerHold derives its index from world z, so the same position gives the same choice.
 */
#include "track/Randomizer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <cmath>

namespace {

std::string NameOf(const engine::Component* c) {
  return c->gameObject() ? c->gameObject()->name() : std::string("?");
}

}  // namespace

void Randomizer::InitializeRandomizer() {
  // A copy, so the loop holds even if switching a child off alters the live list.
  std::vector<engine::Transform*> kids = transform()->children();
  for (engine::Transform* k : kids) k->gameObject()->SetActive(false);
}

void RandomizerOne::PerformRandomizer(std::vector<engine::GameObject*>& objects) {
  const auto& kids = transform()->children();
  int n = static_cast<int>(kids.size());
  if (n == 0) {
    engine::Log::Warning("RandomizerOne '" + NameOf(this) + "' has no children; it keeps nothing.");
    return;
  }
  int k = engine().random().Range(0, n);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* child = kids[static_cast<size_t>(i)]->gameObject();
    if (i == k)
      objects.push_back(child);
    else
      child->SetActive(false);
  }
}

void RandomizerTarget::PerformRandomizer(std::vector<engine::GameObject*>& objects) {
  int n = static_cast<int>(Targets.size());
  if (n == 0) {
    engine::Log::Warning("RandomizerTarget '" + NameOf(this) + "' has no targets; it keeps nothing.");
    return;
  }
  int k = engine().random().Range(0, n);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* target = Targets[static_cast<size_t>(i)];
    // An empty entry still counts in the draw: when k lands on it, the other targets go off and
    // nothing is appended.
    if (!target) continue;
    if (i == k)
      objects.push_back(target);
    else
      target->SetActive(false);
  }
}

int RandomizerHold::PatternIndex(float worldZ) {
  // floor and the double modulo keep negative z in range. For z = -100 the band is -1, the slot
  // (-1 + 21) % 21 = 20, and the entry 3; for z = 7000 band and slot are 2, and the entry is 2.
  long long band = static_cast<long long>(std::floor(worldZ / distance));
  long long size = static_cast<long long>(randomIndices.size());
  long long slot = ((band % size) + size) % size;
  return randomIndices[static_cast<size_t>(slot)];
}

void RandomizerHold::PerformRandomizer(std::vector<engine::GameObject*>& objects) {
  if (children.empty()) {
    engine::Log::Warning("RandomizerHold '" + NameOf(this) + "' has no children; it keeps nothing.");
    return;
  }
  int k = PatternIndex(transform()->position().z);
  if (k >= static_cast<int>(children.size())) {
    // The pattern names six alternatives; a shorter list wraps round so the
    // piece still varies instead of indexing past its end.
    engine::Log::Warning("RandomizerHold '" + NameOf(this) + "' has " + std::to_string(children.size()) +
                         " children, fewer than the pattern's 6.");
    // With four children, entry 5 becomes 1 and entry 4 becomes 0.
    k %= static_cast<int>(children.size());
  }
  for (int i = 0; i < static_cast<int>(children.size()); ++i) {
    engine::GameObject* child = children[static_cast<size_t>(i)];
    if (!child) continue;
    if (i == k)
      objects.push_back(child);
    else
      child->SetActive(false);
  }
}
