// A session whose progress is not saved tells the player on screen, from
// the first frame when the load already knew, or at the save point that
// found out.
#include "PlayFixture.h"
#include "profile/ProfileCodec.h"
#include "profile/Torvi/Common/FileUtil.h"
#include "ui/SaveNotice.h"
#include "ui/UISliderInController.h"

#include <fstream>

using namespace ui_test;
using Torvi::Common::Bytes;
using Torvi::Common::FileUtil;

namespace {

void WriteCopy(const std::string& path, int32_t version, const std::string& salt) {
  ProfileState state = ProfileState::New(Timestamp{});
  state.saveCounter = 50;
  Bytes payload = ProfileCodec::Encode(state);
  for (int i = 0; i < 4; ++i) payload[static_cast<size_t>(i)] = static_cast<uint8_t>(version >> (8 * i));
  Bytes file = FileUtil::MakeSlotBytes(payload.data(), payload.size(), FileUtil::Utf8(salt));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

std::string Notice(PlayScene& play) {
  for (int i = 0; i < 120; ++i) {
    std::string shown = UISliderInController::Instance()->shownText();
    if (!shown.empty()) return shown;
    play.Frame();
  }
  return {};
}

}  // namespace

TEST(SaveNotice, APlayerWhoseProgressIsNotSavedIsToldOnScreen) {
  const std::string expected = "Your progress is not being saved. The log in the game's data folder says why.";
  {
    // Copies checked with another build's salt: refused from the load on.
    std::string dir = FreshDataDir("notice-salt");
    WriteCopy(dir + "/playerdata.0", ProfileCodec::kFormatVersion, "the salt another build ships");
    PlayScene play(dir);
    EXPECT_EQ(Notice(play), expected);
    EXPECT_EQ(play.e.scene().FindObjectOfType<SaveNotice>()->shown, 1);
    std::filesystem::remove_all(dir);
  }
  {
    // A newer version saved into the folder during the session: the next save point finds it.
    std::string dir = FreshDataDir("notice-newer");
    PlayScene play(dir);
    play.Frames(30);
    EXPECT_TRUE(UISliderInController::Instance()->shownText().empty()) << "saving works: nothing to say";
    const std::string salt = LoadSaveSalt(play.e.resources());
    WriteCopy(dir + "/playerdata.4", ProfileCodec::kFormatVersion + 1, salt);
    PlayerInfo::Instance().AddCoins(10);
    EXPECT_FALSE(PlayerInfo::Instance().SaveIfDirty());
    EXPECT_EQ(Notice(play), expected);
    std::filesystem::remove_all(dir);
  }
}
