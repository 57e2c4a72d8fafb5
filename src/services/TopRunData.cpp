/*
 * Converts ranking records to save text and back, and picks the sprites for a ranking row. Runs
 * use a compact form, split first at ";" into runs and then at "," into fields, with the text
 * fields escaped; the player's identity uses JSON. Readers keep a member's earlier value where the
 * text gives no usable one, so defaults survive incomplete data.
 */
#include "services/TopRunData.h"

#include "profile/SaveText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <random>

namespace {

// True only when the whole text is one number, so empty text fails. Without leading digits, or
// with a number too large for an int, out keeps its value.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string TopRun::ToString() const {
  return SaveText::EscapeField(playerName) + "," + std::to_string(rank) + "," + std::to_string(highestScore) + "," +
         SaveText::EscapeField(coutryCode);
}

void TopRun::FromString(const std::string& text) {
  std::vector<std::string> f = SaveText::Split(text, ',');
  // Fields after the fourth are ignored.
  if (f.size() < 4) return;
  playerName = SaveText::UnescapeField(f[0]);
  ParseInt(f[1], rank);
  ParseInt(f[2], highestScore);
  coutryCode = SaveText::UnescapeField(f[3]);
}

std::string TopRunListAdapter::ToString(const std::vector<TopRun>& runs) {
  std::string out;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i) out += ';';
    out += runs[i].ToString();
  }
  return out;
}

std::vector<TopRun> TopRunListAdapter::FromString(const std::string& text) {
  std::vector<TopRun> runs;
  if (text.empty()) return runs;
  for (const std::string& part : SaveText::Split(text, ';')) {
    // A trailing ";" leaves an empty part, which must not become a blank run.
    if (part.empty()) continue;
    TopRun run;
    run.FromString(part);
    runs.push_back(std::move(run));
  }
  return runs;
}

TopRunData TopRunData::Fresh() {
  auto seed = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::mt19937 rng(static_cast<uint32_t>(seed));
  TopRunData d;
  // Both ranges include their ends, so the name has six digits: 4321 and 57 give "Player432157".
  d.playerName = "Player" + std::to_string(std::uniform_int_distribution<int>(1000, 9998)(rng)) +
                 std::to_string(std::uniform_int_distribution<int>(10, 98)(rng));
  return d;
}

std::string TopRunData::ToJson() const {
  nlohmann::json j = {{"playerName", playerName},         {"country", country},
                      {"weekstring", weekstring},         {"hasGoldMedal", hasGoldMedal},
                      {"hasSliverMedal", hasSliverMedal}, {"hasBronzeMedal", hasBronzeMedal}};
  // Text read from JSON is valid UTF-8 already; anything else set in code is
  // mended rather than thrown on.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool TopRunData::FromJson(const std::string& json) {
  // With exceptions turned off, broken text yields a discarded value, which is not an object. It
  // is refused like an array or a bare number, before any member is touched.
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return false;
  auto text = [&j](const char* key, std::string& out) {
    // A missing key or a value of another type leaves the member as it was.
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
  };
  auto number = [&j](const char* key, int& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number_integer()) {
      auto v = it->get<int64_t>();
      // Checked as 64 bits before narrowing: 3000000000 is ignored instead of turning into some
      // other int.
      if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);
    }
  };
  text("playerName", playerName);
  text("country", country);
  text("weekstring", weekstring);
  number("hasGoldMedal", hasGoldMedal);
  number("hasSliverMedal", hasSliverMedal);
  number("hasBronzeMedal", hasBronzeMedal);
  return true;
}

const char* TopRunCells::RankSprite(int rank) {
  if (rank <= 3) return "icon_gold";
  if (rank <= 10) return "icon_silver";
  return "icon_bronze";
}

bool TopRunCells::IsValidCountryCode(const std::string& code) {
  // The plain range test does not depend on the locale: "US" passes, "us" and "USA" do not.
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// "US" gives "US@2x"; callers must expect empty text for a refused code.
std::string TopRunCells::CountrySprite(const std::string& code) {
  return IsValidCountryCode(code) ? code + "@2x" : std::string();
}
