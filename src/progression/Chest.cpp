/*
 * Decides what a box pays. The prize tables come from JSON text, one table per kind of box, found
 * by the kind's enumeration value. Roll first asks RewardOfFirstOpen, which updates the profile's
 * counters and flags and may return a fixed gift; without one, RollFromPrizeEntry picks an entry
 * by weight and Roll draws the amount between its bounds. Check applies stricter rules to a text
 * than LoadPrizeTables does, and returns the problems as messages.
 */
#include "progression/Chest.h"

#include "common/EnumNames.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {
using nlohmann::json;

// A coin or key gift carries _notset as its power-up, whereas a plain CelebrationReward starts out
// with doubleMultiplier.
CelebrationReward Gift(CelebrationRewardType type, int amount, PropType powerup = PropType::_notset) {
  CelebrationReward r;
  r.rewardType = type;
  r.amount = amount;
  r.powerupType = powerup;
  return r;
}
}  // namespace

std::optional<Chest::Type> Chest::KindOf(CelebrationRewardOrigin origin) {
  // Every origin is listed and there is no default label, so a compiler can warn when a new origin
  // is added without a decision here.
  switch (origin) {
    case CelebrationRewardOrigin::Chest: return Type::Normal;
    case CelebrationRewardOrigin::SuperChest: return Type::Super;
    case CelebrationRewardOrigin::ChestMini: return Type::Mini;
    case CelebrationRewardOrigin::Notset:
    case CelebrationRewardOrigin::CharacterUnlock:
    case CelebrationRewardOrigin::NewHighScore: return std::nullopt;
  }
  return std::nullopt;
}

// A field that is missing or has the wrong type keeps the entry's default, and a text that is not
// an object gives a wholly default entry.
Chest::PrizeEntry Chest::ParsePrizeEntry(const std::string& text) {
  PrizeEntry e;
  json o = json::parse(text, nullptr, false);
  if (!o.is_object()) return e;
  if (auto it = o.find("itemType"); it != o.end() && it->is_string())
    e.itemType = common::ParseEnum<CelebrationRewardType>(it->get<std::string>()).value_or(CelebrationRewardType::_notset);
  if (auto it = o.find("weight"); it != o.end() && it->is_string()) {
    const std::string w = it->get<std::string>();
    char* end = nullptr;
    // The weight is stored as text. When strtof reads no number it leaves end at the start and the
    // default weight stays; "2.5x" still gives 2.5, as trailing characters are not looked at.
    float v = std::strtof(w.c_str(), &end);
    if (end != w.c_str()) e.weight = v;
  }
  // Only whole numbers count here: a bound written as 3.5 is ignored, not rounded.
  if (auto it = o.find("min"); it != o.end() && it->is_number_integer()) e.min = it->get<int>();
  if (auto it = o.find("max"); it != o.end() && it->is_number_integer()) e.max = it->get<int>();
  if (auto it = o.find("powerupType"); it != o.end() && it->is_string())
    e.propType = common::ParseEnum<PropType>(it->get<std::string>()).value_or(PropType::_notset);
  return e;
}

bool Chest::LoadPrizeTables(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Text/Chest");
  if (!text) {
    // A missing resource also empties the tables, as a refused text does, so no prizes from an
    // earlier load remain in use.
    prizeTables.clear();
    return false;
  }
  return LoadPrizeTables(*text);
}

bool Chest::LoadPrizeTables(const std::string& text) {
  prizeTables.clear();
  if (text.empty()) return false;
  json outer = json::parse(text, nullptr, false);
  if (!outer.is_array() || outer.empty()) return false;
  for (const json& element : outer) {
    std::vector<PrizeEntry> table;
    json inner = element.is_string() ? json::parse(element.get<std::string>(), nullptr, false) : json();
    if (inner.is_array())
      for (const json& entry : inner)
        if (entry.is_string()) table.push_back(ParsePrizeEntry(entry.get<std::string>()));
    // An unreadable element still adds a table, an empty one, because position decides the kind.
    // Dropping element 1 would move the table at 2 down to the wrong box.
    prizeTables.push_back(std::move(table));
  }
  return true;
}

std::string Chest::SavePrizeTables() const {
  json outer = json::array();
  for (const auto& table : prizeTables) {
    json inner = json::array();
    for (const PrizeEntry& e : table) {
      // The ordered type keeps the fields in the order written here; the plain json type would
      // sort them by name.
      nlohmann::ordered_json o;
      o["itemType"] = std::string(common::EnumName(e.itemType));
      char w[32];
      // "%g" writes six significant digits, so a weight of 0.1 comes out as 0.1 and not as its
      // longer float expansion; digits beyond the sixth are rounded away.
      std::snprintf(w, sizeof w, "%g", static_cast<double>(e.weight));
      o["weight"] = std::string(w);
      o["min"] = e.min;
      o["max"] = e.max;
      o["powerupType"] = std::string(common::EnumName(e.propType));
      inner.push_back(o.dump());
    }
    outer.push_back(inner.dump());
  }
  return outer.dump(1);
}

std::vector<std::string> Chest::Check(const std::string& text) {
  std::vector<std::string> problems;
  json outer = json::parse(text, nullptr, false);
  // Exactly three tables are required here, while the loader takes any non-empty list.
  if (!outer.is_array() || outer.size() != 3) {
    problems.push_back("needs three tables: normal, super and mini boxes");
    return problems;
  }
  const char* kinds[3] = {"normal", "super", "mini"};
  for (size_t k = 0; k < 3; ++k) {
    json inner = outer[k].is_string() ? json::parse(outer[k].get<std::string>(), nullptr, false) : json();
    if (!inner.is_array() || inner.empty()) {
      problems.push_back(std::string("the ") + kinds[k] + " table is not a non-empty list of entries");
      continue;
    }
    float total = 0.0f;
    for (size_t i = 0; i < inner.size(); ++i) {
      std::string where = std::string(kinds[k]) + " entry " + std::to_string(i);
      if (!inner[i].is_string()) {
        problems.push_back(where + " is not a text");
        continue;
      }
      // Entries go through the loader's own parsing, so the rules are tested on the values a roll
      // would use.
      PrizeEntry e = ParsePrizeEntry(inner[i].get<std::string>());
      total += e.weight;
      switch (e.itemType) {
        case CelebrationRewardType::coins:
        case CelebrationRewardType::keys: break;
        case CelebrationRewardType::powerup:
          if (e.propType == PropType::_notset) problems.push_back(where + " is a power-up without a known powerupType");
          break;
        case CelebrationRewardType::_notset:
        case CelebrationRewardType::character:
        case CelebrationRewardType::highscore: problems.push_back(where + " gives nothing a box can pay"); break;
      }
      if (e.weight < 0.0f) problems.push_back(where + " has a negative weight");
      if (e.min < 1 || e.max < e.min) problems.push_back(where + " needs 1 <= min <= max");
    }
    // The total is judged after all entries, so single entries may weigh 0 as long as another one
    // has weight.
    if (total <= 0.0f) problems.push_back(std::string("the ") + kinds[k] + " table has no weight");
  }
  return problems;
}

float Chest::Random01() const {
  // A function set in random01 replaces the engine's generator; RandomRange has the same kind of
  // substitute.
  if (random01) return random01();
  // Dividing by the largest 32-bit value makes both 0 and 1 possible results, so users of this
  // must cope with exactly 1.
  return static_cast<float>(engine::Engine::Current().random().NextU32() / 4294967295.0);
}

int Chest::RandomRange(int min, int max) const {
  if (randomRange) return randomRange(min, max);
  return engine::Engine::Current().random().Range(min, max);
}

std::optional<Chest::PrizeEntry> Chest::RollFromPrizeEntry(Type kind) const {
  auto k = static_cast<size_t>(kind);
  if (k >= prizeTables.size() || prizeTables[k].empty()) return std::nullopt;
  const auto& table = prizeTables[k];
  float total = 0.0f;
  for (const PrizeEntry& e : table) total += e.weight;
  // Weights need not add up to 1, since the draw is scaled by their total. With weights 1, 3 and 6
  // and a draw of 0.35 the target is 3.5; the running sums are 1, then 4, so the second entry is
  // taken.
  float target = total * Random01();
  float sum = 0.0f;
  for (const PrizeEntry& e : table) {
    sum += e.weight;
    // Reaching the target is enough. With a draw of 1 the target equals the total, and the last
    // running sum, added in the same order, matches it exactly, so an entry is still found.
    if (!(sum < target)) return e;
  }
  return std::nullopt;
}

std::optional<CelebrationReward> Chest::RewardOfFirstOpen(Type kind, PlayerInfo& p) {
  switch (kind) {
    case Type::Normal: {
      int opened = p.amountOfChestesOpened() + 1;
      // The counter goes up on every call, gift or not, so a call counts as opening a box and
      // cannot serve as a preview.
      p.SetAmountOfChestesOpened(opened);
      if (opened == 1) return Gift(CelebrationRewardType::coins, 1000);
      if (opened == 3) return Gift(CelebrationRewardType::powerup, 2, PropType::scorebooster);
      // For a new profile the first box gives 1000 coins, the second this key, the third two score
      // boosters, and the fourth goes to the table. If the key was already received, the second
      // box goes to the table too.
      if (!p.hasReceivedFirstMBKey()) {
        p.SetHasReceivedFirstMBKey(true);
        return Gift(CelebrationRewardType::keys, 1);
      }
      return std::nullopt;
    }
    case Type::Super:
      // The flag alone decides this gift; the counter of opened super boxes plays no part in it.
      if (!p.hasReceivedFirstSMBKey()) {
        p.SetHasReceivedFirstSMBKey(true);
        return Gift(CelebrationRewardType::keys, 2);
      }
      p.SetAmountOfSuperChestesOpened(p.amountOfSuperChestesOpened() + 1);
      return std::nullopt;
    case Type::Mini: {
      int opened = p.amountOfMiniChestesOpened() + 1;
      p.SetAmountOfMiniChestesOpened(opened);
      // The first mini box gives a score booster, the second a key, and from the third on the
      // table decides.
      if (opened == 1) return Gift(CelebrationRewardType::powerup, 1, PropType::scorebooster);
      if (opened == 2) return Gift(CelebrationRewardType::keys, 1);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<CelebrationReward> Chest::Roll(Type kind, PlayerInfo& p) const {
  // This has to run before the table roll, as a gift takes the place of a prize. The profile stays
  // changed even when the roll below yields nothing.
  if (auto gift = RewardOfFirstOpen(kind, p)) return gift;
  auto entry = RollFromPrizeEntry(kind);
  if (!entry) {
    engine::Log::Error("A reward was empty, how did this happen?");
    return std::nullopt;
  }
  // Only the type, the power-up and the amount are filled in; the origin stays Notset.
  CelebrationReward r;
  switch (entry->itemType) {
    case CelebrationRewardType::coins: r.rewardType = CelebrationRewardType::coins; break;
    case CelebrationRewardType::keys: r.rewardType = CelebrationRewardType::keys; break;
    case CelebrationRewardType::powerup:
      r.rewardType = CelebrationRewardType::powerup;
      r.powerupType = entry->propType;
      break;
    case CelebrationRewardType::_notset:
    case CelebrationRewardType::character:
    case CelebrationRewardType::highscore: return std::nullopt;
  }
  // With equal bounds no random number is drawn: min 5 and max 5 pay 5 directly.
  r.amount = entry->max == entry->min ? entry->min : RandomRange(entry->min, entry->max);
  return r;
}
