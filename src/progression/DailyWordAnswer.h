// The daily-quests server's protocol. A request carries one form field,
// "key", with a fresh request key; the answer is ";"-separated fields, of
// which field 1 is the word, field 3 the SHA-1 of the other fields, the
// request key and the secret shared with the server, and field 9 the word's
// lifetime in seconds. The other fields are the server's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dailyword {

// Anything longer is not an answer of this protocol.
inline constexpr size_t kMaxAnswerBytes = 4096;
inline constexpr size_t kSecretLength = 42;
inline constexpr int64_t kMaxLifetimeSeconds = 7 * 24 * 3600;

// 4 capital letters, a number from 0 to 998, 2 capital letters. `uniform`
// gives numbers in [0, 1).
std::string MakeRequestKey(const std::function<double()>& uniform);

// The hexadecimal SHA-1 (lower case) the answer's field 3 must hold.
std::string AnswerHash(const std::vector<std::string>& fields, std::string_view requestKey, std::string_view secret);

struct Answer {
  bool ok = false;
  std::string word;
  int64_t seconds = 0;
  std::string problem;  // why it was refused; never holds the secret
};

// Checks an answer to the request made with `requestKey`: at least 10 fields,
// the hash, a word of 1 to 31 letters A to Z, a lifetime of whole seconds
// from 1 to 7 days.
Answer ReadAnswer(std::string_view text, std::string_view requestKey, std::string_view secret);

// A genuine answer, as the server writes it (the server and the tests).
std::string MakeAnswer(std::vector<std::string> fields, std::string_view requestKey, std::string_view secret);

}  // namespace dailyword
