/*
 * Turns the catalogue's JSON into Upgrade entries and answers price and duration questions from
 * them. The outer object maps the name of a kind to a string that is itself JSON, so LoadText
 * parses the whole text once and Upgrade::Parse then parses each entry. Unreadable values become
 * zeros and are told in a list of problems, which Load logs as warnings and Check returns.
 * Instance loads the catalogue on first use and attaches it to the profile, whose mission set
 * getPrice reads in turn.
 */
#include "pickups/Upgrades.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "profile/PlayerInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using nlohmann::json;

namespace {

constexpr const char* kResource = "Text/Upgrades";

void Report(std::vector<std::string>* problems, const std::string& text) {
  if (problems) problems->push_back(text);
}

bool ParseNumber(const std::string& piece, double& out) {
  if (piece.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(piece.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end must be the terminator: "12x"
  // fails here, and errno catches a value out of range such as "1e999".
  return errno == 0 && end && *end == '\0';
}

// "10-12.5-15": one number per level. A piece that is not a number counts
// as 0 (reported) so the later levels keep their indexes.
template <typename T>
std::vector<T> SplitNumbers(const std::string& text, const char* key, std::vector<std::string>* problems) {
  std::vector<T> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    // A dash is a separator wherever it stands, so a list cannot hold negative numbers: "-5"
    // splits into an empty piece, reported and counted as 0, and then 5.
    size_t dash = text.find('-', start);
    std::string piece = text.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    double v = 0.0;
    if (!ParseNumber(piece, v)) {
      Report(problems, std::string("\"") + key + "\" holds \"" + piece + "\", which is not a number");
      // ParseNumber has written to v even when it fails ("12x" leaves 12 there), so the zero has
      // to be put back.
      v = 0.0;
    }
    // For a list of int the fraction is cut off: 12.5 becomes 12.
    out.push_back(static_cast<T>(v));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return out;
}

int ReadInt(const json& o, const char* key) {
  auto it = o.find(key);
  // Going through double accepts whole and decimal numbers alike and cuts towards zero, so 2.9
  // gives 2. An absent or non-numeric member gives 0 without a report.
  return it != o.end() && it->is_number() ? static_cast<int>(it->get<double>()) : 0;
}

std::string ReadString(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

common::LanguageKey ReadKey(const json& o, const char* key, std::vector<std::string>* problems) {
  std::string name = ReadString(o, key);
  common::LanguageKey k = common::LanguageKey::None;
  if (!name.empty() && !common::LanguageKeyFromName(name, k))
    Report(problems, std::string("\"") + key + "\" names the unknown text \"" + name + "\"");
  return k;
}

// The member has to be a JSON string such as "1.5". A bare number comes out of ReadString as empty
// and so gives 0 without a report.
float ReadDecimal(const json& o, const char* key, std::vector<std::string>* problems) {
  std::string s = ReadString(o, key);
  double v = 0.0;
  if (s.empty()) return 0.0f;
  if (!ParseNumber(s, v)) {
    Report(problems, std::string("\"") + key + "\" holds \"" + s + "\", which is not a number");
    return 0.0f;
  }
  return static_cast<float>(v);
}

}  // namespace

// --- one entry ---------------------------------------------------------------

Upgrade Upgrade::Parse(std::string_view text, std::vector<std::string>* problems) {
  Upgrade u;
  // The false turns exceptions off; broken text comes back as a discarded value, which the next
  // line answers with an entry of zeros.
  json o = json::parse(text, nullptr, false);
  if (o.is_discarded() || !o.is_object()) return u;
  u.name = ReadKey(o, "name", problems);
  u.nameTwoLines = ReadKey(o, "nameTwoLines", problems);
  u.description = ReadKey(o, "description", problems);
  u.mysteryBoxDescription = ReadKey(o, "mysteryBoxDescription", problems);
  u.numberOfTiers = ReadInt(o, "numberOfTiers");
  u.spawnProbability = ReadInt(o, "spawnProbability");
  u.minimumMeters = ReadInt(o, "minimumMeters");
  u.coinmagnetRange = ReadInt(o, "coinmagnetRange");
  u.levelPriceMultiplyer = ReadInt(o, "levelPriceMultiplyer");
  u.weight = ReadInt(o, "weight");
  u.durations = SplitNumbers<float>(ReadString(o, "durations"), "durations", problems);
  u.pricesRaw = SplitNumbers<int>(ReadString(o, "pricesRaw"), "pricesRaw", problems);
  u.speed = ReadDecimal(o, "speed", problems);
  u.landSpeed = ReadDecimal(o, "landSpeed", problems);
  u.iconName = ReadString(o, "iconName");
  return u;
}

common::LanguageKey Upgrade::GetName() const {
  if (nameTwoLines != common::LanguageKey::None) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    // Whether the two-line name has a text can only be asked of a Strings service that already
    // exists; without an engine or that service the plain name is used.
    if (e && e->HasService<common::Strings>()) {
      const auto& strings = e->Service<common::Strings>();
      if (strings.Has(nameTwoLines) && !strings.Get(nameTwoLines).empty()) return nameTwoLines;
    }
  }
  return name;
}

int Upgrade::getPrice(int tier, int taskSet, int storySets) const {
  if (pricesRaw.empty()) {
    engine::Log::Warning("Prices is not initialized");
    return -1;
  }
  if (tier < 0 || static_cast<size_t>(tier) >= pricesRaw.size()) {
    engine::Log::Error("The power-up catalogue has no price for level " + std::to_string(tier));
    return -1;
  }
  // The set number is held between 0 and storySets. With a base price of 500, 100 per set, set 14
  // and 10 story sets, the price is 500 + 100 * 10 = 1500. The test for a negative count also
  // keeps std::clamp from getting an upper bound below its lower one.
  int sets = std::max(0, storySets < 0 ? taskSet : std::clamp(taskSet, 0, storySets));
  return pricesRaw[static_cast<size_t>(tier)] + levelPriceMultiplyer * sets;
}

float Upgrade::GetDuration(int tier) const {
  if (durations.empty()) return 0.0f;
  if (tier < 0 || static_cast<size_t>(tier) >= durations.size()) {
    engine::Log::Error("The power-up catalogue has no duration for level " + std::to_string(tier));
    return tier < 0 ? durations.front() : durations.back();
  }
  return durations[static_cast<size_t>(tier)];
}

// --- the catalogue -----------------------------------------------------------

Upgrades& Upgrades::Instance() {
  engine::Engine& e = engine::Engine::Current();
  // This has to be asked before Service, which returns an instance in both cases; afterwards a new
  // catalogue could not be told from a loaded one.
  bool fresh = !e.HasService<Upgrades>();
  Upgrades& u = e.Service<Upgrades>();
  if (fresh) {
    u.Load(e.resources());
    PlayerInfo::Instance().links.powerups = &u;
  }
  return u;
}

const std::map<PropType, Upgrade>& Upgrades::Load(const engine::Resources& resources) {
  std::optional<std::string> text = resources.LoadText(kResource);
  if (!text) {
    upgrades_.clear();
    engine::Log::Error("The power-up catalogue \"Text/Upgrades\" is missing; no power-up lasts or costs anything.");
    return upgrades_;
  }
  std::vector<std::string> problems;
  LoadText(*text, &problems);
  for (const std::string& p : problems) engine::Log::Warning("Text/Upgrades: " + p);
  return upgrades_;
}

const std::map<PropType, Upgrade>& Upgrades::LoadText(std::string_view text, std::vector<std::string>* problems) {
  upgrades_.clear();
  // The reader keeps the last of two equal names; the catalogue keeps the
  // first, so repeats are dropped (and told) while reading.
  std::vector<std::string> seen;
  json::parser_callback_t firstOnly = [&](int depth, json::parse_event_t event, json& parsed) {
    // The names of the kinds arrive as keys at depth 1, and everything else passes through.
    // Returning false for a key drops the value that follows it and leaves the earlier member as
    // it was.
    if (depth != 1 || event != json::parse_event_t::key) return true;
    std::string key = parsed.get<std::string>();
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      Report(problems, "\"" + key + "\" is listed twice; the first entry stands");
      return false;
    }
    seen.push_back(key);
    return true;
  };
  json doc = json::parse(text, firstOnly, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Report(problems, "is not a JSON object");
    return upgrades_;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::optional<PropType> type = common::ParseEnum<PropType>(it.key());
    // _notset belongs to the enum, so its name may parse, but no entry can be kept for it.
    if (!type || *type == PropType::_notset) {
      Report(problems, "\"" + it.key() + "\" is not a power-up kind; skipped");
      continue;
    }
    if (!it->is_string()) {
      Report(problems, "\"" + it.key() + "\" is not a JSON string holding the entry; skipped");
      continue;
    }
    // The problems of one entry are gathered apart so that each can be prefixed with its kind, as
    // in "shield: ...".
    std::vector<std::string> local;
    upgrades_[*type] = Upgrade::Parse(it->get<std::string>(), &local);
    for (const std::string& p : local) Report(problems, it.key() + ": " + p);
  }
  return upgrades_;
}

// The pointer leads into the map, which LoadText clears, so it must not be kept across a reload.
const Upgrade* Upgrades::Get(PropType type) const {
  auto it = upgrades_.find(type);
  return it == upgrades_.end() ? nullptr : &it->second;
}

int Upgrades::getPrice(PropType type, int tier) const {
  const Upgrade* u = Get(type);
  if (!u) {
    engine::Log::Warning("Prices is not initialized");
    return -1;
  }
  int taskSet = PlayerInfo::Instance().currentTaskSet();
  // While storySetCount is unset, -1 is passed and the mission set counts without a cap. A
  // function that answers 0 caps it at 0, which leaves the base price.
  return u->getPrice(tier, taskSet, storySetCount ? storySetCount() : -1);
}

std::vector<std::string> Upgrades::Check(std::string_view text) {
  std::vector<std::string> problems;
  // The text is loaded into a catalogue of its own, so a check leaves the one the game uses
  // untouched.
  Upgrades u;
  u.LoadText(text, &problems);
  for (PropType need : {PropType::doubleMultiplier, PropType::coinmagnet, PropType::shield, PropType::sprint,
                        PropType::chest, PropType::gem, PropType::letters, PropType::flypack, PropType::headstart2000,
                        PropType::ChargeEnergy, PropType::helmet, PropType::scorebooster}) {
    const Upgrade* e = u.Get(need);
    std::string name(common::EnumName(need));
    if (!e) {
      problems.push_back("has no entry for \"" + name + "\"");
      continue;
    }
    if (e->name == common::LanguageKey::None) problems.push_back(name + ": has no \"name\"");
    // An entry with no tiers is still used at level 0, so it needs one duration, whereas prices
    // are asked for only from two tiers up. Chests, gems and letters are excused from durations.
    int levels = std::max(1, e->numberOfTiers);
    if (static_cast<int>(e->durations.size()) < levels && need != PropType::chest && need != PropType::gem &&
        need != PropType::letters)
      problems.push_back(name + ": needs a duration for each of its " + std::to_string(levels) + " levels");
    if (e->numberOfTiers > 1 && static_cast<int>(e->pricesRaw.size()) < e->numberOfTiers)
      problems.push_back(name + ": needs a price for each of its " + std::to_string(e->numberOfTiers) + " levels");
    if (e->spawnProbability < 0 || e->minimumMeters < 0) problems.push_back(name + ": negative spawn figures");
  }
  // A speed that is absent or unreadable was read as 0, so this one test covers those cases too.
  if (const Upgrade* h = u.Get(PropType::headstart2000); h && h->speed <= 0.0f)
    problems.push_back("headstart2000: needs a \"speed\"");
  return problems;
}
