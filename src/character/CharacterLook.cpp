/*
 * Turns two JSON texts into tables of figure and helmet looks, and works out from them what one
 * figure shows now. The small readers each take one member of an object: an absent member leaves
 * the target as it was, a bad one sets an error and returns false, so defaults and base looks show
 * through. The loaders build on these readers, report a bad entry and carry on with the next.
 * FigureStyle asks CharacterLooks for the previewed or chosen character and lays a helmet on top.
 * Until a table is loaded, its lookups give only their fallbacks.
 */
#include "character/CharacterLook.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "profile/PlayerInfo.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>

namespace {

// Both look files load the same way: their problems go to the log under the file's name.
template <typename Load>
bool LoadLogged(const engine::Resources& resources, const char* name, Load load) {
  // A text that can't be loaded returns false here without a log line of its own. A false from
  // further down can still mean that most entries were kept.
  std::optional<std::string> text = resources.LoadText(name);
  if (!text) return false;
  std::vector<std::string> problems;
  bool ok = load(*text, &problems);
  for (const std::string& p : problems) engine::Log::Error(std::string(name) + ": " + p);
  return ok;
}

using Json = nlohmann::json;

// The position in each table is the enum value, so these must keep the order of FigureHair,
// FigureHat and FigureExtra.
constexpr std::array<const char*, 6> kHairNames{"short", "long", "ponytail", "spiky", "bun", "bald"};
constexpr std::array<const char*, 7> kHatNames{"none", "cap", "hardhat", "beanie", "hood", "cowboy", "headband"};
constexpr std::array<const char*, 4> kExtraNames{"none", "backpack", "scarf", "cape"};

// Matches the text against the table and casts the index to the enum: "hardhat" is index 2 of
// kHatNames, which is FigureHat::HardHat. The match is case-sensitive, and a bad value leaves out
// untouched.
template <typename E, size_t N>
bool ReadName(const Json& j, const char* key, const std::array<const char*, N>& names, E& out, std::string& error) {
  // This test has to come first: on a const Json, operator[] with an absent key is undefined
  // behaviour.
  if (!j.contains(key)) return true;
  if (j[key].is_string())
    for (size_t i = 0; i < N; ++i)
      if (j[key].get<std::string>() == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
  error = std::string("\"") + key + "\" is not one of its names";
  return false;
}

bool ReadColor(const Json& j, const char* key, engine::Color& out, std::string& error) {
  if (!j.contains(key)) return true;
  std::string s = j[key].is_string() ? j[key].get<std::string>() : "";
  // The length and digit checks guarantee that std::stoi below gets two hex digits and can't
  // throw.
  bool ok = s.size() == 7 && s[0] == '#';
  for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
  if (!ok) {
    error = std::string("\"") + key + "\" must be \"#RRGGBB\"";
    return false;
  }
  // Each pair of hex digits becomes 0 to 1: "#FF8000" gives 255/255 = 1, 128/255 = about 0.5, and
  // 0. Alpha is always 1.
  auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  out = {byte(1), byte(3), byte(5), 1.0f};
  return true;
}

// Both limits are allowed. A value outside them is refused, not clamped, and out keeps what it
// had.
bool ReadScale(const Json& j, const char* key, float& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number() || j[key].get<float>() < 0.5f || j[key].get<float>() > 1.6f) {
    error = std::string("\"") + key + "\" must be a number from 0.5 to 1.6";
    return false;
  }
  out = j[key].get<float>();
  return true;
}

bool ReadLook(const Json& j, FigureLook& look, std::string& error) {
  if (!j.is_object()) {
    error = "a look must be an object";
    return false;
  }
  static const std::array<const char*, 14> known{"skin", "hair", "shirt", "pants", "shoes", "accent", "hairStyle",
                                                 "hat", "extra", "head", "torso", "limbs", "legs", "height"};
  // Unknown members are refused so that a misspelling is reported: "hairstyle" fails where
  // "hairStyle" passes.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      error = "\"" + it.key() + "\" is not part of a look";
      return false;
    }
  }
  // The chain stops at the first bad member, so error names that one, and the members read before
  // it have already been written into look.
  return ReadColor(j, "skin", look.skin, error) && ReadColor(j, "hair", look.hair, error) &&
         ReadColor(j, "shirt", look.shirt, error) && ReadColor(j, "pants", look.pants, error) &&
         ReadColor(j, "shoes", look.shoes, error) && ReadColor(j, "accent", look.accent, error) &&
         ReadName(j, "hairStyle", kHairNames, look.hairStyle, error) && ReadName(j, "hat", kHatNames, look.hat, error) &&
         ReadName(j, "extra", kExtraNames, look.extra, error) && ReadScale(j, "head", look.head, error) &&
         ReadScale(j, "torso", look.torso, error) && ReadScale(j, "limbs", look.limbs, error) &&
         ReadScale(j, "legs", look.legs, error) && ReadScale(j, "height", look.height, error);
}

}  // namespace

bool ReadFigureLook(const std::string& jsonObjectText, FigureLook& base, std::string& error) {
  // With the last argument false, the parser returns a discarded value for bad text instead of
  // throwing.
  Json j = Json::parse(jsonObjectText, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return false;
  }
  return ReadLook(j, base, error);
}

CharacterLooks& CharacterLooks::Instance() { return common::Service<CharacterLooks>(); }

bool CharacterLooks::LoadFile(const engine::Resources& resources) {
  return LoadLogged(resources, kResource, [this](const std::string& t, auto* p) { return LoadText(t, p); });
}

bool CharacterLooks::LoadText(const std::string& text, std::vector<std::string>* problems) {
  auto report = [problems](std::string p) {
    if (problems) problems->push_back(std::move(p));
  };
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    report("not a JSON object");
    return false;
  }
  bool ok = true;
  // Cleared only after the outline check above, so a text that isn't a JSON object leaves the
  // earlier looks in place.
  looks_.clear();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto character = common::ParseEnum<Characters::CharacterType>(it.key());
    if (!character || *character == Characters::CharacterType::none) {
      report("\"" + it.key() + "\" is not a character");
      ok = false;
      continue;
    }
    const Json& v = it.value();
    Entry entry;
    std::string error;
    // error stays empty when the entry is no object or has no "look"; ReadLook sets it for the
    // other failures. The message below relies on that.
    if (!v.is_object() || !v.contains("look") || !ReadLook(v["look"], entry.look, error)) {
      report(it.key() + ": " + (error.empty() ? "needs a \"look\"" : error));
      ok = false;
      continue;
    }
    if (v.contains("outfits")) {
      if (!v["outfits"].is_array()) {
        report(it.key() + ": \"outfits\" must be a list");
        ok = false;
      } else {
        for (const Json& o : v["outfits"]) {
          // Each outfit starts from the character's own look, not from the outfit before it, so it
          // lists only its differences.
          FigureLook outfit = entry.look;
          if (!ReadLook(o, outfit, error)) {
            report(it.key() + " outfit " + std::to_string(entry.outfits.size() + 1) + ": " + error);
            ok = false;
          }
          // An outfit that failed is still added, with whatever was read before the bad member.
          // Dropping it would shift the numbers: if outfit 2 were left out, outfit 3 would answer
          // to 2.
          entry.outfits.push_back(outfit);
        }
      }
    }
    looks_[*character] = std::move(entry);
  }
  return ok;
}

FigureLook CharacterLooks::LookFor(Characters::CharacterType character, int outfit) const {
  auto it = looks_.find(character);
  if (it == looks_.end()) return {};
  const Entry& e = it->second;
  // Outfits count from 1, so 2 reads outfits[1], and 0 gives the character's own look. Testing for
  // at least 1 first keeps a negative number from wrapping into a huge size_t.
  if (outfit >= 1 && static_cast<size_t>(outfit) <= e.outfits.size()) return e.outfits[static_cast<size_t>(outfit) - 1];
  return e.look;
}

size_t CharacterLooks::OutfitCount(Characters::CharacterType character) const {
  auto it = looks_.find(character);
  return it == looks_.end() ? 0 : it->second.outfits.size();
}

// Holds until EndPreview, over whatever the profile says. Syncing here makes look right at once;
// EndPreview only marks it stale, so the profile's choice returns at the next Sync.
void FigureStyle::Preview(Characters::CharacterType character, int outfit) {
  preview_ = std::make_pair(character, outfit);
  Sync();
}

void FigureStyle::Update() { Sync(); }

void FigureStyle::Sync() {
  std::pair<Characters::CharacterType, int> want = preview_.value_or(std::make_pair(
      static_cast<Characters::CharacterType>(PlayerInfo::Instance().currentCharacter()),
      PlayerInfo::Instance().currentThemeIndex()));
  // Runs each update, so it leaves early when nothing changed. The pair alone can't show a helmet
  // change, which is why the helmet setters raise stale_.
  if (shown_ == want && !stale_) return;
  shown_ = want;
  stale_ = false;
  // look is replaced whole, so direct edits to it are lost here. The fresh copy has no helmet,
  // since a look can't name one, and that is how a helmet comes off when neither optional is set.
  look = CharacterLooks::Instance().LookFor(want.first, want.second);
  if (helmet_)
    look.helmet = *helmet_;
  else if (worn_)
    look.helmet = *worn_;
}

// --- helmets -----------------------------------------------------------------------

namespace {

// Same rule as the tables above: the order must follow FigureHelm, and the next table
// FigureHelmMark.
constexpr std::array<const char*, 14> kHelmShapeNames{"none",    "hardhat", "miner",  "climber", "ranger",
                                                      "frost",   "lantern", "rocket", "glider",  "spring",
                                                      "turbo",   "ghost",   "antler", "crystal"};
constexpr std::array<const char*, 4> kHelmMarkNames{"none", "stripe", "crest", "studs"};

bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys, std::string& error) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : keys) ok = ok || it.key() == k;
    if (!ok) {
      error = "\"" + it.key() + "\" is not part of a helmet look";
      return false;
    }
  }
  return true;
}

// Keeps "not given" apart from "given": out is set only when the key is there and reads well, so a
// theme can tell which members it repaints.
template <typename T>
bool ReadOptional(const Json& j, const char* key, std::optional<T>& out, std::string& error,
                  bool (*read)(const Json&, const char*, T&, std::string&)) {
  if (!j.contains(key)) return true;
  T v{};
  if (!read(j, key, v, error)) return false;
  out = v;
  return true;
}

// Gives ReadName the four-parameter form that ReadOptional's function pointer takes.
bool ReadMark(const Json& j, const char* key, FigureHelmMark& out, std::string& error) {
  return ReadName(j, key, kHelmMarkNames, out, error);
}

}  // namespace

HelmetLooks& HelmetLooks::Instance() { return common::Service<HelmetLooks>(); }

bool HelmetLooks::LoadFile(const engine::Resources& resources) {
  return LoadLogged(resources, kResource, [this](const std::string& t, auto* p) { return LoadText(t, p); });
}

bool HelmetLooks::LoadText(const std::string& text, std::vector<std::string>* problems) {
  auto report = [problems](std::string p) {
    if (problems) problems->push_back(std::move(p));
  };
  Json doc = Json::parse(text, nullptr, false);
  // A wrong "themes" rejects the whole text, even with good models, and does so before either
  // table is cleared.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("models") || !doc["models"].is_object() ||
      (doc.contains("themes") && !doc["themes"].is_object())) {
    report("needs an object \"models\" and may have an object \"themes\"");
    return false;
  }
  models_.clear();
  themes_.clear();
  bool ok = true;
  for (auto it = doc["models"].begin(); it != doc["models"].end(); ++it) {
    const Json& v = it.value();
    FigureHelmet h;
    std::string error;
    bool read = v.is_object() && v.contains("shape") &&
                OnlyKeys(v, {"shape", "shell", "trim", "glow", "mark", "markColor"}, error) &&
                ReadName(v, "shape", kHelmShapeNames, h.shape, error) && ReadColor(v, "shell", h.shell, error) &&
                ReadColor(v, "trim", h.trim, error) && ReadColor(v, "glow", h.glow, error) &&
                ReadMark(v, "mark", h.mark, error) && ReadColor(v, "markColor", h.markColor, error);
    // "none" is a valid name to ReadName, but a model with that shape would mean no helmet at all,
    // so it is turned down here.
    if (read && h.shape == FigureHelm::None) error = "a helmet model needs a shape";
    if (!read || h.shape == FigureHelm::None) {
      report(it.key() + ": " + (error.empty() ? "needs a \"shape\"" : error));
      ok = false;
      continue;
    }
    models_[it.key()] = h;
  }
  if (doc.contains("themes")) {
    for (auto it = doc["themes"].begin(); it != doc["themes"].end(); ++it) {
      const Json& v = it.value();
      ThemeLook t;
      std::string error;
      // "shape" is not among the keys, so a theme can recolour and mark a helmet but never change
      // its model.
      bool read = v.is_object() && OnlyKeys(v, {"shell", "trim", "glow", "mark", "markColor"}, error) &&
                  ReadOptional<engine::Color>(v, "shell", t.shell, error, ReadColor) &&
                  ReadOptional<engine::Color>(v, "trim", t.trim, error, ReadColor) &&
                  ReadOptional<engine::Color>(v, "glow", t.glow, error, ReadColor) &&
                  ReadOptional<engine::Color>(v, "markColor", t.markColor, error, ReadColor) &&
                  ReadOptional<FigureHelmMark>(v, "mark", t.mark, error, ReadMark);
      if (!read) {
        report(it.key() + ": " + (error.empty() ? "a theme look must be an object" : error));
        ok = false;
        continue;
      }
      themes_[it.key()] = t;
    }
  }
  return ok;
}

FigureHelmet HelmetLooks::LookFor(const std::string& model, const std::vector<std::string>& parts) const {
  FigureHelmet h;
  // The default shape is None, which would show no helmet; this sets the fallback, and a model
  // that is found replaces the whole value.
  h.shape = FigureHelm::HardHat;
  if (auto it = models_.find(model); it != models_.end()) h = it->second;
  // Later parts win member by member: if the first sets shell and trim and the second only shell,
  // the result has the second's shell and the first's trim.
  for (const std::string& part : parts) {
    auto it = themes_.find(part);
    if (it == themes_.end()) continue;
    const ThemeLook& t = it->second;
    if (t.shell) h.shell = *t.shell;
    if (t.trim) h.trim = *t.trim;
    if (t.glow) h.glow = *t.glow;
    // A theme's "none" is a set value, so it removes the model's mark, while a theme without
    // "mark" leaves it.
    if (t.mark) h.mark = *t.mark;
    if (t.markColor) h.markColor = *t.markColor;
  }
  return h;
}
