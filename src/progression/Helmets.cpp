/*
 * Reads the helmet catalogue from two JSON texts and answers lookups in it. Load fetches the texts
 * from the running engine and hands them to LoadFrom, which fills helmData through Helm::Parse and
 * then helmOrder. Both live in the object that Instance gives, and Get looks there too, so a load
 * has to come before the first lookup. Entries stored before a failure stay, so callers go by the
 * returned bool.
 */
#include "progression/Helmets.h"

#include "common/EnumNames.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;


namespace {

// A text key by name; a bad one is logged and gives None.
common::LanguageKey KeyOrLog(const json& j, const char* field) {
  common::LanguageKey key = common::LanguageKey::None;
  // A missing or non-string field gives None silently; only a name that is present but unknown
  // gets logged.
  if (!j.contains(field) || !j[field].is_string()) return key;
  std::string name = j[field].get<std::string>();
  if (!common::LanguageKeyFromName(name, key)) {
    engine::Log::Error(name + " is not one of StringID!");
    return common::LanguageKey::None;
  }
  return key;
}

}  // namespace

Helmets::Helm Helmets::Helm::Parse(const std::string& text) {
  Helm h;
  // The false turns exceptions off: empty or broken text gives a discarded value, which is no
  // object, so the record keeps its defaults.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return h;
  h.name = KeyOrLog(j, "name");
  h.description = KeyOrLog(j, "description");
  if (j.contains("helmModelName") && j["helmModelName"].is_string()) h.helmModelName = j["helmModelName"].get<std::string>();
  if (j.contains("price") && j["price"].is_number()) h.price = j["price"].get<int>();
  if (j.contains("unlockType") && j["unlockType"].is_string()) {
    std::string name = j["unlockType"].get<std::string>();
    if (auto t = common::ParseEnum<UnlockType>(name))
      h.unlockType = *t;
    else
      engine::Log::Error(name + " is not one of UnlockType!");
  }
  return h;
}

std::string Helmets::Helm::ToJson() const {
  json j{{"name", common::LanguageKeyName(name)},
         {"helmModelName", helmModelName},
         {"price", price},
         {"unlockType", std::string(common::EnumName(unlockType))},
         {"description", common::LanguageKeyName(description)}};
  return j.dump();
}

bool Helmets::Load() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return false;
  return LoadFrom(e->resources().LoadText(path), e->resources().LoadText(std::string(path) + "Order"));
}

bool Helmets::LoadFrom(const std::optional<std::string>& helmText, const std::optional<std::string>& orderText) {
  auto& helmData = Instance().helmData;
  auto& helmOrder = Instance().helmOrder;
  helmData.clear();
  if (!helmText || helmText->empty()) return false;
  json doc = json::parse(*helmText, nullptr, false);
  if (!doc.is_object() || doc.empty()) return false;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto type = common::ParseEnum<HelmType>(it.key());
    if (!type) {
      engine::Log::Error(it.key() + " is not a membor of HelmType!");
      return false;
    }
    if (helmData.count(*type)) {
      engine::Log::Error(it.key() + " has exist!");
      return false;
    }
    // Each value is itself a JSON text inside a string: {"miner": "{\"price\":500}"} gives a miner
    // at price 500 with the other fields at their defaults. A value that is no string becomes a
    // default record and does not fail the load.
    helmData[*type] = Helm::Parse(it.value().is_string() ? it.value().get<std::string>() : std::string());
  }

  helmOrder.clear();
  if (!orderText || orderText->empty()) return false;
  json order = json::parse(*orderText, nullptr, false);
  if (!order.is_array() || order.empty()) return false;
  for (const json& item : order) {
    // An item that is no string is turned into its JSON text, so it meets the same name check and
    // can be shown in the log.
    std::string name = item.is_string() ? item.get<std::string>() : item.dump();
    auto type = common::ParseEnum<HelmType>(name);
    if (!type) {
      engine::Log::Error(name + " is not a membor of HelmType!");
      return false;
    }
    if (std::find(helmOrder.begin(), helmOrder.end(), *type) != helmOrder.end()) {
      engine::Log::Error(name + " has exist!");
      return false;
    }
    helmOrder.push_back(*type);
  }
  return true;
}

const Helmets::Helm* Helmets::Get(HelmType type) {
  auto& helmData = Instance().helmData;
  auto it = helmData.find(type);
  // The pointer leads into the map and holds until the next LoadFrom clears it.
  return it == helmData.end() ? nullptr : &it->second;
}
