// The localised string table: the text of each LanguageKey in the current
// language, read from "Text/Strings/<Language>" (English by default).
#pragma once

#include "common/LanguageKey.h"

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace common {

class Strings {
 public:
  // Loads a language's table; false (logged) when it is missing or damaged,
  // in which case the previous table stays.
  bool Load(const engine::Resources& resources, const std::string& language = "English");
  // The text, or the key's name when the table has no text for it.
  std::string Get(LanguageKey key) const;
  bool Has(LanguageKey key) const;
  const std::string& language() const { return language_; }
  // Every text of the table (what a font bakes ahead).
  const std::vector<std::string>& texts() const { return texts_; }
  // Problems with the table (unknown names, missing keys), for --check-data.
  static std::vector<std::string> Check(const std::string& jsonText);

 private:
  std::vector<std::string> texts_;
  std::vector<bool> present_;
  std::string language_;
};

}  // namespace common
