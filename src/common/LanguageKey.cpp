/*
 * Builds the key names from the same two lists as the enum, so a key's value is its index here,
 * and converts in both directions.
 */
#include "common/LanguageKey.h"

namespace common {
namespace {
constexpr const char* kNames[] = {
#define RUNNER_LANGUAGE_KEY_NAME(name) #name,
    RUNNER_LANGUAGE_KEYS(RUNNER_LANGUAGE_KEY_NAME)
    RUNNER_PROGRESSION_LANGUAGE_KEYS(RUNNER_LANGUAGE_KEY_NAME)
#undef RUNNER_LANGUAGE_KEY_NAME
};
constexpr int kCount = static_cast<int>(LanguageKey::Count);
// Stops the build if names and enumerators differ in number, since a key's value indexes the
// table.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kCount);
}  // namespace

const char* LanguageKeyName(LanguageKey key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kCount ? kNames[i] : "None";
}

bool LanguageKeyFromName(std::string_view name, LanguageKey& out) {
  for (int i = 0; i < kCount; ++i) {
    if (name == kNames[i]) {
      out = static_cast<LanguageKey>(i);
      return true;
    }
  }
  return false;
}

}  // namespace common
