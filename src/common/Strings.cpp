/*
 * Turns one language's JSON table into two arrays indexed by key value, the text and a flag that
 * it was given, and answers lookups from them. Until a load succeeds, Get returns the key's own
 * name. Check applies the same key and type rules but reports each breach, where Load skips the
 * entry.
 */
#include "common/Strings.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

namespace common {

bool Strings::Load(const engine::Resources& resources, const std::string& language) {
  auto text = resources.LoadText("Text/Strings/" + language);
  if (!text) return false;
  // The false turns exceptions off, so bad JSON comes back as a discarded value.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("String table is damaged: Text/Strings/" + language);
    return false;
  }
  int n = static_cast<int>(LanguageKey::Count);
  // Cleared only once the document has parsed: a failed load keeps the previous language, and a
  // successful one leaves none of its texts behind.
  texts_.assign(static_cast<size_t>(n), {});
  present_.assign(static_cast<size_t>(n), false);
  for (auto& [name, value] : doc.items()) {
    LanguageKey key;
    if (!LanguageKeyFromName(name, key) || !value.is_string()) continue;
    texts_[static_cast<size_t>(key)] = value.get<std::string>();
    present_[static_cast<size_t>(key)] = true;
  }
  language_ = language;
  return true;
}

std::string Strings::Get(LanguageKey key) const {
  auto i = static_cast<size_t>(key);
  if (i < present_.size() && present_[i]) return texts_[i];
  return LanguageKeyName(key);
}

bool Strings::Has(LanguageKey key) const {
  auto i = static_cast<size_t>(key);
  return i < present_.size() && present_[i];
}

std::vector<std::string> Strings::Check(const std::string& jsonText) {
  std::vector<std::string> problems;
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problems.push_back("not a JSON object");
    return problems;
  }
  for (auto& [name, value] : doc.items()) {
    LanguageKey key;
    if (!LanguageKeyFromName(name, key)) problems.push_back("unknown key \"" + name + "\"");
    else if (!value.is_string()) problems.push_back("text of \"" + name + "\" is not a string");
  }
  // Starts at 1 because None needs no text.
  for (int i = 1; i < static_cast<int>(LanguageKey::Count); ++i) {
    const char* name = LanguageKeyName(static_cast<LanguageKey>(i));
    if (!doc.contains(name)) problems.push_back(std::string("no text for \"") + name + "\"");
  }
  return problems;
}

}  // namespace common
