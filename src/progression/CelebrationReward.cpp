/*
 * Writes a reward as one comma-separated line and reads it back. Fields are known by position
 * alone, so ToString and PopulateFromString must keep the same order, and enum values travel by
 * name.
 */
#include "progression/CelebrationReward.h"

#include "common/EnumNames.h"

#include <charconv>
#include <vector>

namespace {

template <typename T>
bool ParseNumber(const std::string& s, T& out) {
  // Only a whole piece is a number: "3x" leaves the field as it was.
  T value{};
  // from_chars takes no leading space or plus sign, and an empty or out-of-range piece fails as
  // well.
  auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = value;
  return true;
}

template <typename E>
bool ParseName(const std::string& s, E& out) {
  auto v = common::ParseEnum<E>(s);
  if (v) out = *v;
  return v.has_value();
}

}  // namespace

std::string CelebrationReward::ToString() const {
  std::string out;
  // Every piece gets a comma, the last one too, so the text ends in one.
  auto add = [&out](std::string_view piece) {
    out += piece;
    out += ',';
  };
  add(common::EnumName(CelebrationRewardOrigin));
  add(common::EnumName(rewardType));
  add(std::to_string(amount));
  add(common::EnumName(characterType));
  add(std::to_string(characterThemeIndex));
  add(common::EnumName(helmType));
  add(common::EnumName(helmPower));
  add(common::EnumName(powerupType));
  add(std::to_string(Uid));
  add(std::to_string(score));
  return out;
}

void CelebrationReward::ResetToDefaultValues() {
  // The member has the same name as its enum, so the type needs the leading colons.
  CelebrationRewardOrigin = ::CelebrationRewardOrigin::Notset;
  rewardType = CelebrationRewardType::_notset;
  amount = 0;
  characterType = static_cast<Characters::CharacterType>(0);
  characterThemeIndex = 0;
  helmType = Helmets::HelmType::normal;
  helmPower = Helmet::HelmAbility::None;
  powerupType = PropType::_notset;
  Uid = 0;
  score = 0;
}

bool CelebrationReward::PopulateFromString(const std::string& text) {
  ResetToDefaultValues();
  std::vector<std::string> p;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(',', start);
    p.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // Ten fields and the closing comma split into eleven pieces, the last of them empty; text
  // without that comma is refused.
  if (p.size() < 11) return false;
  // Stops at the first bad piece: with "3x" as the amount, the origin and reward type are already
  // set and the rest keep their defaults.
  return ParseName(p[0], CelebrationRewardOrigin) && ParseName(p[1], rewardType) && ParseNumber(p[2], amount) &&
         ParseName(p[3], characterType) && ParseNumber(p[4], characterThemeIndex) && ParseName(p[5], helmType) &&
         ParseName(p[6], helmPower) && ParseName(p[7], powerupType) && ParseNumber(p[8], Uid) &&
         ParseNumber(p[9], score);
}
