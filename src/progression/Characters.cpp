/*
 * Turns the character catalogue from JSON into typed records and a selection order, and writes the
 * records back. The outer object maps a character's name to a string that itself holds that
 * character's record. LoadText collects the records and the order in local variables and replaces
 * the members only at the end, which is what keeps the earlier catalogue intact when a text is
 * refused. Bad members are logged and skipped one at a time and do not fail the load.
 */
#include "progression/Characters.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

using Json = nlohmann::ordered_json;

// The mission targets by name, as the catalogue writes them.
constexpr std::array<std::string_view, 47> kTaskTargetNames{
    "none", "EarnCoin", "SpendCoin", "Score", "Jump", "Roll", "RollLeft", "RollCenter", "RollRight", "Sprint",
    "Shield", "Letters", "Magnets", "Chestes", "Fall", "DailyQuests", "Symbols", "CrashGears", "Powerups",
    "Headstart", "CoinsWithMagnet", "BuyMysterybox", "TimeDeath", "Helmet", "NoCoinsWithoutScore",
    "DoubleMultiplier", "ReachTaskSet", "HaveUpgrades", "HaveHeadStartLarge", "TaskSet", "ActivePowerups",
    "StayInOneLane", "DailyQuestInRow", "NoJumpsWithoutScore", "NoRollsWithoutScore", "NoPowerUpsWithoutScore",
    "OneOfEachPowerup", "ScoreBooster", "BeatOwnHighscore", "PickupKeys", "SpendKeys", "ScoreWithScorebooster",
    "EarnCoinWithoutTouchingGround", "CollectCoinsLeftLane", "CollectCoinsCenterLane", "CollectCoinsRightLane",
    "GetExactlyAmountOfCoins"};

// A name's position in the table is the enumeration's value, so the table must stay in the order
// of TaskTarget: "Jump" stands at position 4 and gives the target with value 4.
std::optional<TaskTarget> TaskTargetFromName(std::string_view name) {
  for (size_t i = 0; i < kTaskTargetNames.size(); ++i)
    if (kTaskTargetNames[i] == name) return static_cast<TaskTarget>(i);
  return std::nullopt;
}

std::string_view TaskTargetName(TaskTarget t) {
  auto i = static_cast<size_t>(t);
  // A negative value turns into a very large index in the cast, so this one comparison covers both
  // ends and such targets are written as "none".
  return i < kTaskTargetNames.size() ? kTaskTargetNames[i] : std::string_view("none");
}

std::optional<Json> ParseObject(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Parsing without exceptions makes malformed text a discarded value, so callers see a single
  // outcome, nothing, for every text that is not an object.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// ReadText and ReadInt leave the target untouched when the member is absent or of another type, so
// the model's default stands.
void ReadText(const Json& j, const char* key, std::string& out) {
  if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
}
void ReadInt(const Json& j, const char* key, int& out) {
  // Any number is accepted and a fraction is cut off: 12.7 reads as 12.
  if (j.contains(key) && j[key].is_number()) out = j[key].get<int>();
}

}  // namespace

std::optional<Characters::Model> Characters::Model::Parse(const std::string& text) {
  auto j = ParseObject(text);
  if (!j || j->empty()) return std::nullopt;
  Model m;
  std::string s;
  if (j->contains("name") && (*j)["name"].is_string()) {
    common::LanguageKey key;
    // An unknown text key costs only this field, which stays None; the record still loads. Unlock
    // type and mission target are treated the same way.
    if (common::LanguageKeyFromName((*j)["name"].get<std::string>(), key))
      m.name = key;
    else
      engine::Log::Warning((*j)["name"].get<std::string>() + " is not a text key");
  }
  ReadText(*j, "modelName", m.modelName);
  ReadInt(*j, "Price", m.Price);
  if (j->contains("unlockType") && (*j)["unlockType"].is_string()) {
    if (auto u = common::ParseEnum<UnlockType>((*j)["unlockType"].get<std::string>()))
      m.unlockType = *u;
    else
      engine::Log::Warning((*j)["unlockType"].get<std::string>() + " is not an unlock type");
  }
  ReadText(*j, "scrollSprite2dName", m.scrollSprite2dName);
  ReadText(*j, "symbolName", m.symbolName);
  ReadText(*j, "symbolSprite2dName", m.symbolSprite2dName);
  if (j->contains("taskTargetKey") && (*j)["taskTargetKey"].is_string()) {
    if (auto t = TaskTargetFromName((*j)["taskTargetKey"].get<std::string>()))
      m.taskTargetKey = *t;
    else
      engine::Log::Warning((*j)["taskTargetKey"].get<std::string>() + " is not a mission target");
  }
  ReadInt(*j, "order", m.order);
  ReadInt(*j, "sex", m.sex);
  return m;
}

// The member names have to match those Parse reads; a field added to only one of the two is lost
// on a save and reload.
std::string Characters::Model::ToJson() const {
  Json j = Json::object();
  j["name"] = common::LanguageKeyName(name);
  j["modelName"] = modelName;
  j["Price"] = Price;
  j["unlockType"] = std::string(common::EnumName(unlockType));
  j["scrollSprite2dName"] = scrollSprite2dName;
  j["symbolName"] = symbolName;
  j["symbolSprite2dName"] = symbolSprite2dName;
  j["taskTargetKey"] = std::string(TaskTargetName(taskTargetKey));
  j["order"] = order;
  j["sex"] = sex;
  return j.dump();
}

Characters& Characters::Instance() { return common::Service<Characters>(); }

bool Characters::LoadFile(const engine::Resources& resources) {
  std::optional<std::string> text = resources.LoadText(kResource);
  if (!text) return false;
  return LoadText(*text);
}

bool Characters::LoadText(const std::string& text) {
  auto outer = ParseObject(text);
  if (!outer || outer->empty()) {
    engine::Log::Error(std::string(kResource) + " is empty or not an object");
    return false;
  }
  std::map<CharacterType, Model> data;
  for (auto it = outer->begin(); it != outer->end(); ++it) {
    auto type = common::ParseEnum<CharacterType>(it.key());
    // "none" is a valid name of the enumeration but stands for no character, so it needs its own
    // test besides the failed parse.
    if (!type || *type == CharacterType::none) {
      engine::Log::Error(it.key() + " is not a character; skipped");
      continue;
    }
    if (data.count(*type)) {
      engine::Log::Error(it.key() + " is listed twice; the second is skipped");
      continue;
    }
    std::optional<Model> model = it.value().is_string() ? Model::Parse(it.value().get<std::string>()) : std::nullopt;
    if (!model) {
      engine::Log::Error(it.key() + " has no character record; skipped");
      continue;
    }
    data.emplace(*type, *model);
  }
  // A slot no character claims keeps the first kind; a character whose
  // place is outside the list or already taken is left out of the list
  // instead of writing past it or over another.
  std::vector<CharacterType> order(data.size(), CharacterType{});
  // An unclaimed slot and one claimed by the first kind hold the same value, 0, so a separate flag
  // records which slots are taken. The number of slots is the number of records kept: if one of
  // four is skipped, the places are 0..2 and a character with order 3 falls outside.
  std::vector<bool> claimed(data.size(), false);
  // The map runs by enumeration value, so the lower value wins a contested place. If maple (1) and
  // flint (2) both have order 2, maple gets the slot; flint is missing from the list but Find
  // still returns it.
  for (const auto& [type, model] : data) {
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (model.order < 0 || static_cast<size_t>(model.order) >= order.size()) {
      engine::Log::Error(std::string(common::EnumName(type)) + " has order " + std::to_string(model.order) +
                         " outside 0.." + std::to_string(order.size() - 1) + "; left out of the list");
      continue;
    }
    auto slot = static_cast<size_t>(model.order);
    if (claimed[slot]) {
      engine::Log::Error(std::string(common::EnumName(type)) + " has order " + std::to_string(model.order) +
                         " that another character holds; left out of the list");
      continue;
    }
    claimed[slot] = true;
    order[slot] = type;
  }
  // Records and order are replaced together so that they describe the same load. Pointers handed
  // out earlier by Find are no longer valid after this.
  characterData = std::move(data);
  characterOrder = std::move(order);
  return true;
}

std::optional<std::string> Characters::SaveText() const {
  // Nothing is written for a catalogue that LoadText would refuse as empty, or for one with a
  // record under none, which it would skip.
  if (!characterData || characterData->empty() || characterData->count(CharacterType::none)) return std::nullopt;
  Json j = Json::object();
  for (const auto& [type, model] : *characterData) j[std::string(common::EnumName(type))] = model.ToJson();
  return j.dump(2);
}

// Null means either that nothing has been loaded yet or that this character has no record, so
// callers have to test the result.
const Characters::Model* Characters::Find(CharacterType character) const {
  if (!characterData) return nullptr;
  auto it = characterData->find(character);
  return it == characterData->end() ? nullptr : &it->second;
}
