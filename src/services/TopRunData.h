// The local records of the weekly ranking: the player's ranking identity and
// the runs not yet submitted. The profile stores both in the save file.
#pragma once

#include <string>
#include <vector>

class TopRun {
 public:
  std::string playerName;
  int rank = 0;
  int highestScore = 0;
  std::string coutryCode;

  // playerName,rank,highestScore,coutryCode. Names that hold a separator
  // are escaped, so a nickname with a comma does not shift the fields.
  std::string ToString() const;
  // Fewer than four fields leaves the record as it was.
  void FromString(const std::string& text);
  bool operator==(const TopRun&) const = default;
};

// A list of runs as text: the runs joined by ";" (empty list: empty text).
class TopRunListAdapter {
 public:
  static std::string ToString(const std::vector<TopRun>& runs);
  static std::vector<TopRun> FromString(const std::string& text);
};

class TopRunData {
 public:
  std::string playerName;
  std::string country = "NOTSET";
  std::string weekstring = "201822";
  int hasGoldMedal = 0;
  int hasSliverMedal = 0;
  int hasBronzeMedal = 0;

  // "Player" followed by two random numbers, seeded from the current UTC time.
  static TopRunData Fresh();
  std::string ToJson() const;
  // Overwrites only the members present; false for text that is not a JSON object.
  bool FromJson(const std::string& json);
  bool operator==(const TopRunData&) const = default;
};

namespace TopRunCells {
// The medal of a rank: 1 to 3 "icon_gold", 4 to 10 "icon_silver", above "icon_bronze".
const char* RankSprite(int rank);
// Two capital letters (an ISO country code) name a flag; anything else could
// name any resource, so it names none.
bool IsValidCountryCode(const std::string& code);
// The flag sprite, code + "@2x", or empty for a code that is not valid.
std::string CountrySprite(const std::string& code);
}  // namespace TopRunCells
