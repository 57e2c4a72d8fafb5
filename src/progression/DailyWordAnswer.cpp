/*
 * Builds and checks both sides of the daily word exchange. MakeRequestKey makes the key that is
 * sent; ReadAnswer recomputes AnswerHash from the received fields, that key and the secret before
 * it looks at the word or the lifetime, so an answer made for another key is refused. MakeAnswer
 * writes the same format with a matching hash.
 */
#include "progression/DailyWordAnswer.h"

#include "profile/Torvi/Common/FileUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dailyword {
namespace {

char Letter(const std::function<double()>& uniform) {
  // 0.5 gives 13, the letter N. The clamp holds an input of exactly 1.0, which would give 26, at
  // Z.
  int i = static_cast<int>(std::floor(26.0 * uniform()));
  return static_cast<char>('A' + std::clamp(i, 0, 25));
}

// Empty fields are kept, so positions stay fixed: "a;;b" gives three fields, the middle one empty.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(';', start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string MakeRequestKey(const std::function<double()>& uniform) {
  std::string key;
  for (int i = 0; i < 4; ++i) key += Letter(uniform);
  // The number is not padded, so a key has 7 to 9 characters: 0.005 gives "4" and 0.5 gives "499".
  key += std::to_string(std::clamp(static_cast<int>(std::floor(999.0 * uniform())), 0, 998));
  for (int i = 0; i < 2; ++i) key += Letter(uniform);
  return key;
}

std::string AnswerHash(const std::vector<std::string>& f, std::string_view requestKey, std::string_view secret) {
  std::string text;
  // Field 3 holds the hash itself and so stays out of it. at() throws when there are fewer than 10
  // fields, which is why ReadAnswer counts them first and MakeAnswer pads them.
  for (size_t i : {0u, 1u, 2u}) text += f.at(i);
  text += requestKey;
  text += secret;
  for (size_t i = 4; i <= 9; ++i) text += f.at(i);
  auto digest = Torvi::Common::FileUtil::Sha1({}, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

Answer ReadAnswer(std::string_view text, std::string_view requestKey, std::string_view secret) {
  Answer a;
  if (text.size() > kMaxAnswerBytes) {
    a.problem = "the answer is too long";
    return a;
  }
  std::vector<std::string> f = Split(text);
  if (f.size() < 10) {
    a.problem = "the answer has " + std::to_string(f.size()) + " fields, fewer than 10";
    return a;
  }
  if (!SameIgnoringCase(AnswerHash(f, requestKey, secret), f[3])) {
    a.problem = "the answer's hash does not match";
    return a;
  }
  const std::string& word = f[1];
  if (word.empty() || word.size() > 31 || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    a.problem = "the word is not 1 to 31 letters A to Z";
    return a;
  }
  int64_t seconds = 0;
  const std::string& life = f[9];
  // The number must fill the whole field: "3600" passes, while "3600s", " 3600" and a value too
  // big for 64 bits are refused.
  auto r = std::from_chars(life.data(), life.data() + life.size(), seconds);
  if (r.ec != std::errc() || r.ptr != life.data() + life.size() || seconds < 1 || seconds > kMaxLifetimeSeconds) {
    a.problem = "the lifetime is not a whole number of seconds from 1 to 7 days";
    return a;
  }
  a.ok = true;
  a.word = word;
  a.seconds = seconds;
  return a;
}

std::string MakeAnswer(std::vector<std::string> fields, std::string_view requestKey, std::string_view secret) {
  // Padding gives AnswerHash the fields it reads; whatever the caller put in field 3 is
  // overwritten.
  if (fields.size() < 10) fields.resize(10);
  fields[3] = AnswerHash(fields, requestKey, secret);
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ';';
    out += fields[i];
  }
  return out;
}

}  // namespace dailyword
