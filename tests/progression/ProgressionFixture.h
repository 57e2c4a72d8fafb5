// A fresh engine whose character catalogue is a small hand-written one, so
// a test shows the rule it checks without depending on the shipped prices.
#pragma once

#include "TestEngine.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterCatalogLink.h"
#include "progression/CharacterThemes.h"
#include "progression/Characters.h"
#include "progression/TasksManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace progression_test {

using C = Characters::CharacterType;

// One record of the character file.
inline std::string Record(const std::string& unlock, int price, int order, const std::string& task = "none") {
  return "{\"name\":\"CharRowan\",\"Price\":" + std::to_string(price) + ",\"unlockType\":\"" + unlock +
         "\",\"order\":" + std::to_string(order) + ",\"taskTargetKey\":\"" + task + "\"}";
}

inline std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Captures what is logged while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int token;
  LogCapture() : token(engine::Log::AddSink([this](engine::LogLevel, const std::string& m) { lines.push_back(m); })) {}
  ~LogCapture() { engine::Log::RemoveSink(token); }
  bool Has(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

struct CatalogueFixture : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  PlayerInfo& profile = PlayerInfo::Instance();

  // rowan free; maple 100 coins (reports Jump when bought with coins); flint 5 gems; aspen by tokens.
  // maple's outfits: 50 coins, 3 gems, one by tokens.
  void SetUp() override {
    std::string chars = "{\"rowan\":" + Quote(Record("free", 0, 0)) + ",\"maple\":" + Quote(Record("coins", 100, 1, "Jump")) +
                        ",\"flint\":" + Quote(Record("keys", 5, 2)) + ",\"aspen\":" + Quote(Record("symbols", 40, 3)) + "}";
    ASSERT_TRUE(Characters::Instance().LoadText(chars));
    std::string outfits = "[" + Quote("{\"price\":50,\"unlockType\":\"coins\"}") + "," +
                          Quote("{\"price\":3,\"unlockType\":\"keys\"}") + "," +
                          Quote("{\"price\":9,\"unlockType\":\"symbols\"}") + "]";
    ASSERT_TRUE(CharacterThemes::Instance().LoadText("{\"maple\":" + Quote(outfits) + "}"));
    profile.links.characters = &CharacterCatalogLink::Instance();
    profile.SetAmountOfCoins(0);
    profile.SetAmountOfKeys(0);
  }
  int Reported(TaskTarget t) { return TasksManager::Instance().Progress(t); }
};

}  // namespace progression_test
