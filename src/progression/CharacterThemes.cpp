/*
 * Reads and writes the outfit catalogue, JSON in which each layer is packed as text. The outer
 * object maps a character's name to a string, that string holds a list, and each list entry is
 * again a string holding one outfit record. LoadText unwraps the layers in turn and SaveText packs
 * them again. The lookups go through TryGetCustomThemesForChar and return pointers into the loaded
 * map, which hold only until the next load.
 */
#include "progression/CharacterThemes.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

common::LanguageKey KeyOr(const Json& j, const char* field, common::LanguageKey fallback) {
  if (!j.contains(field) || !j[field].is_string()) return fallback;
  common::LanguageKey key;
  return common::LanguageKeyFromName(j[field].get<std::string>(), key) ? key : fallback;
}

}  // namespace

CharacterTheme CharacterTheme::Parse(const std::string& text) {
  CharacterTheme t;
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check handles together with valid JSON that is not an object.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("An outfit record is not an object");
    return t;
  }
  // Fractional numbers are accepted and cut to whole ones, so 9.9 reads as 9.
  if (j.contains("price") && j["price"].is_number()) t.price = j["price"].get<int>();
  // A record without this field keeps free; only a name that is present but unknown becomes coins.
  if (j.contains("unlockType") && j["unlockType"].is_string())
    t.unlockType = common::ParseEnum<Characters::UnlockType>(j["unlockType"].get<std::string>())
                       .value_or(Characters::UnlockType::coins);
  if (j.contains("buttonBgColor") && j["buttonBgColor"].is_string())
    t.buttonBgColor = Color32::Parse(j["buttonBgColor"].get<std::string>());
  if (j.contains("buttonIconColor") && j["buttonIconColor"].is_string())
    t.buttonIconColor = Color32::Parse(j["buttonIconColor"].get<std::string>());
  if (j.contains("isNewInThisUpdate") && j["isNewInThisUpdate"].is_boolean())
    t.isNewInThisUpdate = j["isNewInThisUpdate"].get<bool>();
  // The two text keys tell absent from wrong: without the field the key stays None, while an
  // unknown name or a value that is not a string gives the default text.
  if (j.contains("unlockDescription")) t.unlockDescription = KeyOr(j, "unlockDescription", kDefaultUnlockDescription);
  if (j.contains("title")) t.title = KeyOr(j, "title", kDefaultTitle);
  if (j.contains("description") && j["description"].is_string()) t.description = j["description"].get<std::string>();
  if (j.contains("uiPriority") && j["uiPriority"].is_number()) t.uiPriority = j["uiPriority"].get<int>();
  return t;
}

std::string CharacterTheme::ToJson() const {
  Json j = Json::object();
  j["price"] = price;
  j["unlockType"] = std::string(common::EnumName(unlockType));
  j["buttonBgColor"] = buttonBgColor.ToString();
  j["buttonIconColor"] = buttonIconColor.ToString();
  j["isNewInThisUpdate"] = isNewInThisUpdate;
  j["unlockDescription"] = common::LanguageKeyName(unlockDescription);
  j["title"] = common::LanguageKeyName(title);
  j["description"] = description;
  j["uiPriority"] = uiPriority;
  return j.dump();
}

CharacterThemes& CharacterThemes::Instance() { return common::Service<CharacterThemes>(); }

bool CharacterThemes::LoadFile(const engine::Resources& resources) {
  std::optional<std::string> text = resources.LoadText(kResource);
  if (!text) return false;
  return LoadText(*text);
}

bool CharacterThemes::LoadText(const std::string& text) {
  // A member written twice is an error of the file, which the parsed object
  // would hide by keeping one of them: the members are counted as they are read.
  std::vector<std::string> names;
  // Empty text becomes a JSON null, which then fails the object check below.
  Json outer = text.empty() ? Json()
                            : Json::parse(text, [&names](int depth, Json::parse_event_t event, Json& parsed) {
                                // Depth 1 is the outer object's own members; the keys of anything
                                // nested deeper are not collected.
                                if (depth == 1 && event == Json::parse_event_t::key) names.push_back(parsed.get<std::string>());
                                return true;
                              }, false);
  if (outer.is_discarded() || !outer.is_object()) {
    engine::Log::Error(std::string(kResource) + " is empty or not an object");
    return false;
  }
  // A text refused above leaves the earlier outfits in place; from here on they are gone, even
  // when a later member stops the load.
  characterCustomThemes.emplace();
  for (size_t n = 0; n < names.size(); ++n) {
    auto it = outer.find(names[n]);
    // Only the names before position n are searched. With rowan, maple, rowan the third step looks
    // through rowan and maple, finds rowan and stops the load.
    if (std::find(names.begin(), names.begin() + static_cast<long>(n), names[n]) != names.begin() + static_cast<long>(n)) {
      engine::Log::Error(names[n] + " has outfits twice");
      return false;
    }
    auto character = common::ParseEnum<CharacterType>(it.key());
    if (!character || *character == CharacterType::none || characterCustomThemes->count(*character)) {
      engine::Log::Error(it.key() + (character ? " has outfits twice" : " is not a character"));
      return false;
    }
    Json list = it.value().is_string() ? Json::parse(it.value().get<std::string>(), nullptr, false) : Json();
    // The entry is created before the list is checked, so a character whose text is not a list
    // ends up with an empty list, not a missing one; CountFor gives 0 either way.
    std::vector<CharacterTheme>& themes = (*characterCustomThemes)[*character];
    if (!list.is_array()) {
      engine::Log::Error(it.key() + " outfits are not a list");
      continue;
    }
    for (const Json& entry : list) {
      if (!entry.is_string()) {
        engine::Log::Error(it.key() + " has an outfit that is not a text; skipped");
        // A skipped entry takes up no index: in a list of text, number, text, the last becomes
        // outfit 2. A text that is not a valid record does keep its place, as an outfit with
        // default values.
        continue;
      }
      themes.push_back(CharacterTheme::Parse(entry.get<std::string>()));
    }
  }
  return true;
}

std::optional<std::string> CharacterThemes::SaveText() const {
  if (!characterCustomThemes) return std::nullopt;
  Json outer = Json::object();
  // The map runs in the order of the enumeration's values, so characters may be written in another
  // order than they were read; each character's outfits keep theirs, because their position is
  // their index.
  for (const auto& [character, themes] : *characterCustomThemes) {
    Json list = Json::array();
    for (const CharacterTheme& t : themes) list.push_back(t.ToJson());
    outer[std::string(common::EnumName(character))] = list.dump();
  }
  return outer.dump(2);
}

const std::vector<CharacterTheme>* CharacterThemes::TryGetCustomThemesForChar(CharacterType character) const {
  if (!characterCustomThemes) return nullptr;
  auto it = characterCustomThemes->find(character);
  return it == characterCustomThemes->end() ? nullptr : &it->second;
}

const CharacterTheme* CharacterThemes::GetThemeForCharacter(CharacterType character, int index) const {
  const std::vector<CharacterTheme>* list = TryGetCustomThemesForChar(character);
  // The test for values below 1 comes before the cast, where a negative index would turn into a
  // huge one. With two outfits, index 1 gives element 0, index 2 gives element 1 and index 3 gives
  // null.
  if (!list || index < 1 || static_cast<size_t>(index) > list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(index) - 1];
}

int CharacterThemes::CountFor(CharacterType character) const {
  const std::vector<CharacterTheme>* list = TryGetCustomThemesForChar(character);
  return list ? static_cast<int>(list->size()) : 0;
}
