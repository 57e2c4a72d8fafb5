/*
 * Loads the character list, the outfit themes and the looks, then checks that the three agree. It
 * is registered as a whole-tree checker because a mismatch between them shows in no single
 * resource. Loader messages are caught through a temporary log sink, and the enum, not the data,
 * then drives the comparison, so a type absent from the data is noticed too. Faults go to
 * problems; the closing totals go to report, which does not count as an error.
 */
#include "app/CharacterDataCheck.h"

#include "app/DataCheck.h"
#include "character/CharacterLook.h"
#include "common/EnumNames.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "progression/CharacterThemes.h"
#include "progression/Characters.h"

#include <set>

namespace app {

void RegisterCharacterDataChecks(DataCheck& check) {
  check.RegisterWhole("Characters", [](const engine::Resources& resources, std::vector<std::string>& problems,
                                       std::vector<std::string>& report) {
    // A resource folder without characters (a tool's, a test's) has nothing to check here.
    if (!resources.Exists(Characters::kResource) && !resources.Exists(CharacterThemes::kResource)) return;
    // What the loaders log is what is wrong with the files.
    int sink = engine::Log::AddSink([&problems](engine::LogLevel level, const std::string& message) {
      if (level != engine::LogLevel::Info) problems.push_back(message);
    });
    Characters characters;
    CharacterThemes themes;
    CharacterLooks looks;
    // The && skips the themes when the characters fail to load, so the problems then hold the
    // first failure only.
    bool loaded = characters.LoadFile(resources) && themes.LoadFile(resources);
    std::vector<std::string> lookProblems;
    if (auto text = resources.LoadText(CharacterLooks::kResource)) looks.LoadText(*text, &lookProblems);
    // The sink holds a reference to problems, so it has to go before any return below.
    engine::Log::RemoveSink(sink);
    for (const std::string& p : lookProblems) problems.push_back(std::string(CharacterLooks::kResource) + ": " + p);
    // Comparing half-loaded tables would bury the loader's own message under follow-on problems.
    if (!loaded || !characters.characterData) return;

    std::set<Characters::CharacterType> listed(characters.characterOrder.begin(), characters.characterOrder.end());
    int outfits = 0;
    for (size_t i = 0; i < common::EnumCount<Characters::CharacterType>(); ++i) {
      auto type = static_cast<Characters::CharacterType>(i);
      if (type == Characters::CharacterType::none) continue;
      std::string name(common::EnumName(type));
      const Characters::Model* model = characters.Find(type);
      if (!model) {
        problems.push_back(name + " has no record in " + Characters::kResource);
        continue;
      }
      if (!listed.count(type)) problems.push_back(name + " has no place in the selection list");
      if (model->Price < 0) problems.push_back(name + " has a negative price");
      // A price of -5 on a type that is not free gives two problems, this one and the negative
      // price.
      if (model->unlockType != Characters::UnlockType::free && model->Price < 1)
        problems.push_back(name + " is not free but costs nothing");
      int count = themes.CountFor(type);
      outfits += count;
      // Outfits are numbered from 1: a count of 2 asks for outfits 1 and 2.
      for (int o = 1; o <= count; ++o) {
        const CharacterTheme* t = themes.GetThemeForCharacter(type, o);
        if (t->unlockType != Characters::UnlockType::coins && t->unlockType != Characters::UnlockType::keys)
          problems.push_back(name + " outfit " + std::to_string(o) + " cannot be bought");
        if (t->price < 1) problems.push_back(name + " outfit " + std::to_string(o) + " costs nothing");
      }
      if (looks.OutfitCount(type) != static_cast<size_t>(count))
        problems.push_back(name + " has " + std::to_string(count) + " outfits but " +
                           std::to_string(looks.OutfitCount(type)) + " outfit looks");
    }
    report.push_back("Characters: " + std::to_string(characters.characterData->size()) + " characters, " +
                     std::to_string(outfits) + " outfits");
  });
}

}  // namespace app
