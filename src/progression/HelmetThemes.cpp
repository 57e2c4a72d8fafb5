/*
 * Turns the theme catalogue's text into the shared helmetThemes map and answers questions from it.
 * Load fetches the text, and LoadFrom fills the map through HelmetTheme::Parse; until then the
 * lookups find no themes. A bad field leaves its theme usable, but an unknown helmet name ends the
 * load. ValidateUIOrder and VerifyData check the loaded map for slots used twice and change
 * nothing in it.
 */
#include "progression/HelmetThemes.h"

#include "common/EnumNames.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/SaveText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;


namespace {

// An absent or non-string field leaves `out` untouched without a message; only an unknown name is
// logged, with `complaint` appended to it. Either way the caller's default stands.
template <typename E>
void ReadEnum(const json& j, const char* field, E& out, const char* complaint) {
  if (!j.contains(field) || !j[field].is_string()) return;
  std::string name = j[field].get<std::string>();
  if (auto v = common::ParseEnum<E>(name))
    out = *v;
  else
    engine::Log::Error(name + complaint);
}

}  // namespace

HelmetThemes::Rgba HelmetThemes::ParseColor(const std::string& text) {
  Rgba c{};
  std::vector<std::string> parts = SaveText::Split(text, ',');
  // Parts past the fourth are ignored. "300,20,0,255" gives {0, 20, 0, 255}, since a value out of
  // range becomes 0 and is not clamped.
  if (parts.size() < 4) return c;
  for (size_t i = 0; i < 4; ++i) {
    std::optional<int32_t> v = SaveText::ParseInt(parts[i]);
    c[i] = v && *v >= 0 && *v <= 255 ? static_cast<uint8_t>(*v) : 0;
  }
  return c;
}

std::string HelmetThemes::FormatColor(const Rgba& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

HelmetThemes::HelmetTheme HelmetThemes::HelmetTheme::Parse(const std::string& text) {
  HelmetTheme t;
  // With exceptions turned off, broken text gives a discarded value, which is not an object, so
  // the theme keeps all its defaults.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return t;
  // The type is tested before get, here and below, because get throws on a mismatch.
  if (j.contains("price") && j["price"].is_number()) t.price = j["price"].get<int>();
  ReadEnum(j, "unlockType", t.unlockType, " is not a elemet of Helmets.UnlockType");
  if (j.contains("buttonBgColor") && j["buttonBgColor"].is_string()) t.buttonBgColor = ParseColor(j["buttonBgColor"].get<std::string>());
  if (j.contains("buttonIconColor") && j["buttonIconColor"].is_string())
    t.buttonIconColor = ParseColor(j["buttonIconColor"].get<std::string>());
  if (j.contains("powerName") && j["powerName"].is_string()) {
    std::string name = j["powerName"].get<std::string>();
    if (!common::LanguageKeyFromName(name, t.powerName)) {
      // Set again so that a failed lookup leaves None, whatever it wrote to powerName.
      t.powerName = common::LanguageKey::None;
      engine::Log::Error(name + " is not a elemet of LanguageKey");
    }
  }
  ReadEnum(j, "uiOrder", t.uiOrder, " is not a elemet of UIOrder");
  ReadEnum(j, "power", t.power, " is not a elemet of Helmet.HelmAbility");
  ReadEnum(j, "identifier", t.identifier, " is not a elemet of ThemeIdentifier");
  if (j.contains("iconName") && j["iconName"].is_string()) t.iconName = j["iconName"].get<std::string>();
  return t;
}

std::string HelmetThemes::HelmetTheme::ToJson() const {
  // Names and colours are written in the forms Parse reads, so the two must change together.
  json j{{"price", price},
         {"unlockType", std::string(common::EnumName(unlockType))},
         {"buttonBgColor", FormatColor(buttonBgColor)},
         {"buttonIconColor", FormatColor(buttonIconColor)},
         {"powerName", common::LanguageKeyName(powerName)},
         {"uiOrder", std::string(common::EnumName(uiOrder))},
         {"power", std::string(common::EnumName(power))},
         {"identifier", std::string(common::EnumName(identifier))},
         {"iconName", iconName}};
  return j.dump();
}

bool HelmetThemes::Load() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return false;
  return LoadFrom(e->resources().LoadText("Text/HelmetThemes"));
}

bool HelmetThemes::LoadFrom(const std::optional<std::string>& text) {
  auto& helmetThemes = Instance().helmetThemes;
  // Emptied first, so a failed load does not leave the former catalogue behind.
  helmetThemes.clear();
  if (!text || text->empty()) return false;
  json doc = json::parse(*text, nullptr, false);
  if (!doc.is_object()) return false;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto helmet = common::ParseEnum<Helmets::HelmType>(it.key());
    // Helmets read before the unknown name stay in the map although the load reports failure.
    if (!helmet) {
      engine::Log::Error(it.key() + " is not a elemet of Helmets.HelmType!");
      return false;
    }
    std::vector<HelmetTheme> list;
    // The text is JSON within JSON: a helmet's value is a string holding an array, whose entries
    // are strings holding one theme object each. A value of another type reads as an empty list,
    // and the helmet still gets its entry, so DoesHelmHaveThemes is true for it.
    json items = json::parse(it.value().is_string() ? it.value().get<std::string>() : std::string("[]"), nullptr, false);
    if (items.is_array())
      for (const json& item : items)
        if (item.is_string()) list.push_back(HelmetTheme::Parse(item.get<std::string>()));
    helmetThemes[*helmet] = std::move(list);
  }
  return true;
}

bool HelmetThemes::DoesHelmHaveThemes(Helmets::HelmType helmet) {
  auto& helmetThemes = Instance().helmetThemes; return helmetThemes.count(helmet) != 0; }

// The pointer leads into the map, so it must not be held across a LoadFrom, which clears the map.
const std::vector<HelmetThemes::HelmetTheme>* HelmetThemes::ThemesOf(Helmets::HelmType helmet) {
  auto& helmetThemes = Instance().helmetThemes;
  auto it = helmetThemes.find(helmet);
  return it == helmetThemes.end() ? nullptr : &it->second;
}

HelmetThemes::ThemeIdentifier HelmetThemes::GetThemeIdentifier(Helmets::HelmType helmet, int tIndex) {
  if (tIndex < 0) {
    engine::Log::Warning("Theme index is smaller than 0");
    return static_cast<ThemeIdentifier>(1);
  }
  const auto* themes = ThemesOf(helmet);
  if (!themes) return ThemeIdentifier::none;
  // tIndex counts from 0 as uiOrder does, unlike the 1-based index of ThemeAt.
  for (const HelmetTheme& t : *themes)
    if (static_cast<int>(t.uiOrder) == tIndex) return t.identifier;
  return ThemeIdentifier::none;
}

std::string HelmetThemes::GetHelmPowerName(Helmets::HelmType helmet, HelmAbility power) {
  const auto* themes = ThemesOf(helmet);
  std::string name(common::EnumName(helmet));
  if (!themes) {
    engine::Log::Error("No helm themes exist for helm type: " + name + ". Returning empty string.");
    return {};
  }
  for (const HelmetTheme& t : *themes) {
    if (t.power != power) continue;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    // Without a current engine there is no Strings service to ask, and the key's own name stands
    // in.
    return e ? e->Service<common::Strings>().Get(t.powerName) : std::string(common::LanguageKeyName(t.powerName));
  }
  engine::Log::Error("No helm theme of type " + name + " not found. Returning empty string.");
  return {};
}

bool HelmetThemes::ValidateUIOrder(Helmets::HelmType helmet) {
  const auto* themes = ThemesOf(helmet);
  if (!themes) return true;
  // A theme takes its slot off this list, so the second of two themes with First finds it gone and
  // fails. Slots left over are no error: a single theme passes.
  std::vector<UIOrder> left{UIOrder::First, UIOrder::Second};
  bool ok = true;
  for (const HelmetTheme& t : *themes) {
    auto it = std::find(left.begin(), left.end(), t.uiOrder);
    if (it != left.end()) {
      left.erase(it);
      continue;
    }
    ok = false;
    engine::Log::Error("UIOrder is repeated in themes for helm: " + std::string(common::EnumName(helmet)) +
                       ". Please make sure no UIOrder enum member is repeated within the same theme set for a specific helm.");
  }
  return ok;
}

bool HelmetThemes::VerifyData() {
  auto& helmetThemes = Instance().helmetThemes;
  bool ok = true;
  // The call stands before `&& ok`, so that the remaining helmets are still checked and logged
  // after one has failed.
  for (const auto& [helmet, themes] : helmetThemes) ok = ValidateUIOrder(helmet) && ok;
  return ok;
}
