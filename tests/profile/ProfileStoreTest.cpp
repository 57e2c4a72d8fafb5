// The profile on disk: what a save leaves, which copy a load takes, and that
// no failure of the disk, the data or a second copy of the game loses a save
// that was already there.
#include "profile/PlayerInfo.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSupport.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace profile_test;
using Torvi::Common::Bytes;
using Torvi::Common::FileUtil;
using Outcome = ProfileStore::Outcome;

namespace {

// Puts a copy in place directly, without the lock, the numbering or the choice of slot that a real
// save goes through, so a test can set up any state of the folder. The stream is a temporary and
// closes at the end of its statement, so the file is complete on return.
void WriteSlot(const std::string& path, const Bytes& payload, const std::string& salt = kSalt) {
  Bytes file = FileUtil::MakeSlotBytes(payload.data(), payload.size(), FileUtil::Utf8(salt));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

void Truncate(const std::string& path, size_t keep) {
  // The file has to exist, and it is read in full before the stream below empties it. A keep
  // beyond the size would pad with zeros instead of cutting.
  Bytes b = *FileUtil::ReadAllBytes(path);
  b.resize(keep);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A profile with these coins, as one save of that number would write it.
Bytes PayloadWithCoins(int coins, int64_t counter) {
  ProfileState s = ProfileState::New(Utc(2024, 1, 1));
  s.amountOfCoins = coins;
  s.saveCounter = counter;
  return ProfileCodec::Encode(s);
}

int CoinsOnDisk(const TempDir& dir) {
  // Loads through a new PlayerInfo, so the answer comes from the files and not from the memory of
  // the profile under test.
  PlayerInfo info(Storage(dir));
  EXPECT_EQ(info.lastLoad().outcome, Outcome::Loaded);
  return info.amountOfCoins();
}

}  // namespace

TEST(ProfileStore, SavingThenLoadingGivesBackEverySavedField) {
  TempDir dir("roundtrip");
  ProfileState full = FullyPopulated();
  {
    PlayerInfo info(Storage(dir));
    info.Restore(full);
    ASSERT_TRUE(info.Save());
    EXPECT_FALSE(info.isDirty());
  }
  PlayerInfo back(Storage(dir));
  ASSERT_EQ(back.lastLoad().outcome, Outcome::Loaded);
  ProfileState loaded = back.Snapshot();
  // The store numbers the save: the first one in an empty folder is 1, whatever the restored state
  // carried. That is why the counter is evened out before the whole states are compared.
  EXPECT_EQ(loaded.saveCounter, 1);
  loaded.saveCounter = full.saveCounter;
  EXPECT_TRUE(loaded == full);
  EXPECT_EQ(back.CurrentWeeklyTaks(), full.weeklyTasks);
  // Loading is not a change; otherwise every start would lead to a save.
  EXPECT_FALSE(back.hasUnsavedChanges());
  // One save leaves two copies and the lock file, and no temporary file.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata.0", "playerdata.1", "playerdata.lock"}));
}

TEST(ProfileStore, EachSaveNumbersItsCopiesAndTheHighestNumberIsRead) {
  TempDir dir("counter");
  PlayerInfo info(Storage(dir));
  // Enough saves for the rotation to come round and use slots again.
  for (int i = 1; i <= 7; ++i) {
    info.SetAmountOfCoins(i * 10);
    ASSERT_TRUE(info.Save());
  }
  PlayerInfo back(Storage(dir));
  EXPECT_EQ(back.amountOfCoins(), 70);
  EXPECT_EQ(back.Snapshot().saveCounter, 7);
  // Slot 3 was first filled by save 2 and now holds save 7. The slot's number says nothing about
  // age; only the counter inside does.
  EXPECT_EQ(std::filesystem::path(back.lastLoad().source).filename(), "playerdata.3");
}

TEST(ProfileStore, ATruncatedNewestCopyFallsBackToItsTwin) {
  TempDir dir("twin");
  PlayerInfo info(Storage(dir));
  info.SetAmountOfCoins(10);
  ASSERT_TRUE(info.Save());  // slots 0, 1
  info.SetAmountOfCoins(20);
  ASSERT_TRUE(info.Save());  // slots 2, 3
  // Damages one of the two copies of save 2. The other, in slot 2, still has the 20 coins; going
  // back to save 1 would give 10.
  Truncate(dir / "playerdata.3", 30);
  engine::LogCapture log;
  PlayerInfo back(Storage(dir));
  EXPECT_EQ(back.amountOfCoins(), 20);
  EXPECT_EQ(std::filesystem::path(back.lastLoad().source).filename(), "playerdata.2");
  EXPECT_TRUE(log.Contains("Profile loaded from playerdata.2 (save 2)"));
  EXPECT_TRUE(log.Contains("playerdata.3: damaged or incomplete"));
}

TEST(ProfileStore, AnUnparsableNewestCopyFallsBackToTheOlderOne) {
  TempDir dir("unparsable");
  // Save 1 is whole in both of its slots and is what the load should fall back to.
  WriteSlot(dir / "playerdata.0", PayloadWithCoins(111, 1));
  WriteSlot(dir / "playerdata.1", PayloadWithCoins(111, 1));
  // Save 2 verifies but holds a list that cannot be read.
  ProfileState bad = ProfileState::New(Utc(2024, 1, 1));
  bad.saveCounter = 2;
  Bytes payload = ProfileCodec::Encode(bad);
  std::string text(payload.begin(), payload.end());
  // The 14 token slots of a new profile. The longer row of achievement zeros would match too, but
  // it comes later in the payload, and find takes the first match.
  std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  size_t at = text.find(zeros);
  ASSERT_NE(at, std::string::npos);
  // Three characters for three ("0,0" becomes "abc"), so the length in front of the value stays
  // right and only the list itself is unreadable.
  text.replace(at, 3, "abc");
  // The slot is built around the altered payload, so its own check passes and the copy fails only
  // when it is decoded.
  WriteSlot(dir / "playerdata.2", Bytes(text.begin(), text.end()));

  engine::LogCapture log;
  PlayerInfo info(Storage(dir));
  EXPECT_EQ(info.amountOfCoins(), 111);
  ASSERT_EQ(info.lastLoad().skipped.size(), 1u);
  EXPECT_NE(info.lastLoad().skipped[0].find("CollectedCharacterTokens"), std::string::npos);
  EXPECT_TRUE(log.Contains("Profile copy not used: playerdata.2"));

  info.SetAmountOfCoins(222);
  ASSERT_TRUE(info.Save());
  // The profile in play came from save 1, but the next number is 3. Numbered 2, it would tie with
  // the unreadable copy.
  EXPECT_EQ(info.Snapshot().saveCounter, 3) << "numbers go on past the unreadable copy";
  EXPECT_EQ(CoinsOnDisk(dir), 222);
}

TEST(ProfileStore, AWriterThatFailsThreeTimesInARowStillLeavesAValidCopy) {
  using Step = FailingOps::Step;
  // Every step gets its own folder and its own FailingOps, so no failure carries over to the next.
  for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename, Step::SyncDirectory}) {
    TempDir dir("inject");
    FailingOps ops;
    PlayerInfo info(Storage(dir, &ops));
    info.SetAmountOfCoins(500);
    // The good copy that has to outlast the failures below.
    ASSERT_TRUE(info.Save());

    ops.failAt = step;
    // Far more than one save can use up, so its own retries run out too.
    ops.failuresLeft = 1000;
    engine::LogCapture log;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      info.SetAmountOfCoins(500 + attempt);
      EXPECT_FALSE(info.SaveIfDirty()) << "step " << static_cast<int>(step);
      EXPECT_TRUE(info.isDirty()) << "a failed save keeps the changes pending";
    }
    // One error for each save, not for each retry within it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("Error saving player info: All attempts to write failed"));

    // Reads without the failing operations, as a later start of the game would.
    PlayerInfo reader(Storage(dir));
    ASSERT_EQ(reader.lastLoad().outcome, Outcome::Loaded) << "step " << static_cast<int>(step);
    // The folder is synced only after the rename, so when that step fails the new file may already
    // be in place. Both the old 500 and the last attempt's 503 are then valid; for the earlier
    // steps only 500 is.
    if (step == Step::SyncDirectory)
      EXPECT_TRUE(reader.amountOfCoins() == 500 || reader.amountOfCoins() == 503) << reader.amountOfCoins();
    else
      EXPECT_EQ(reader.amountOfCoins(), 500) << "step " << static_cast<int>(step);

    // No new change is made: the 503 of the last failed attempt is still pending and goes out now.
    ops.failAt = Step::None;
    EXPECT_TRUE(info.SaveIfDirty());
    EXPECT_EQ(CoinsOnDisk(dir), 503);
  }
}

TEST(ProfileStore, DamagedSavesAreMovedAsideBeforeAFreshProfileIsSaved) {
  TempDir dir("aside");
  WriteSlot(dir / "playerdata.0", PayloadWithCoins(900, 4));
  // The copies are cut at different lengths, and the single file has never been a save, so nothing
  // in the folder can be loaded.
  Truncate(dir / "playerdata.0", 60);
  WriteSlot(dir / "playerdata.1", PayloadWithCoins(900, 4));
  Truncate(dir / "playerdata.1", 40);
  std::ofstream(dir / "playerdata") << "not a save at all";

  {
    ProfileStorage readOnly = Storage(dir);
    // Even the lock file must not appear in this mode, as the list of files below shows.
    readOnly.readOnly = true;
    PlayerInfo look(readOnly);
    EXPECT_EQ(look.lastLoad().outcome, Outcome::NoneUsable);
    EXPECT_FALSE(look.Save());
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata", "playerdata.0", "playerdata.1"}))
        << "looking never moves or writes anything";
  }

  engine::LogCapture log;
  PlayerInfo info(Storage(dir));
  EXPECT_EQ(info.lastLoad().outcome, Outcome::NoneUsable);
  EXPECT_TRUE(log.Contains("File is corrupt along with all redundant files"));
  EXPECT_EQ(info.amountOfKeys(), 5) << "a fresh profile";
  // Known right after the load, before the first save, so that save cannot land on the damaged
  // files.
  const std::string movedTo = info.lastLoad().movedTo;
  ASSERT_FALSE(movedTo.empty());
  ASSERT_TRUE(info.Save());
  // The damaged files are still there, byte for byte, where a person can find them.
  EXPECT_TRUE(std::filesystem::exists(movedTo + "/playerdata.0"));
  EXPECT_TRUE(std::filesystem::exists(movedTo + "/playerdata.1"));
  EXPECT_TRUE(std::filesystem::exists(movedTo + "/playerdata"));
  // These two numbered files are the fresh profile's; the single file is gone from here because it
  // was moved along with the rest.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata.0", "playerdata.1", "playerdata.lock"}));
}

TEST(ProfileStore, ASaveFromANewerVersionIsNeverOverwritten) {
  TempDir dir("newer");
  Bytes future = PayloadWithCoins(5000, 9);
  // The first byte is the lowest of the version number. The slot is made afterwards, so its check
  // covers the changed byte and the copy is newer, not damaged.
  future[0] = 2;  // format 2
  WriteSlot(dir / "playerdata.3", future);
  WriteSlot(dir / "playerdata.4", future);
  {
    PlayerInfo info(Storage(dir));
    EXPECT_EQ(info.lastLoad().outcome, Outcome::NewerVersion);
    info.SetAmountOfCoins(1);
    engine::LogCapture log;
    EXPECT_FALSE(info.Save());
    EXPECT_TRUE(log.Contains("newer version"));
  }
  // With an older copy of ours beside it, that one is played, but still not saved over the newer one.
  WriteSlot(dir / "playerdata.0", PayloadWithCoins(70, 3));
  // Save 3 is playable and save 9 is not, so the load succeeds. Saving stays refused all the same,
  // as a new copy could in time take the slot of a newer one.
  PlayerInfo info(Storage(dir));
  EXPECT_EQ(info.lastLoad().outcome, Outcome::Loaded);
  EXPECT_EQ(info.amountOfCoins(), 70);
  info.SetAmountOfCoins(71);
  EXPECT_FALSE(info.Save());
  EXPECT_EQ(*FileUtil::TryLoadFile(dir / "playerdata.3", FileUtil::Utf8(kSalt)), future);
  EXPECT_EQ(*FileUtil::TryLoadFile(dir / "playerdata.4", FileUtil::Utf8(kSalt)), future);
  // The refused save did not even start on a free slot.
  EXPECT_FALSE(std::filesystem::exists(dir / "playerdata.1"));
}

TEST(ProfileStore, AnOldSingleFileSaveIsReadAndLeftInPlace) {
  TempDir dir("single");
  WriteSlot(dir / "playerdata", PayloadWithCoins(42, 0));
  PlayerInfo info(Storage(dir));
  EXPECT_EQ(info.amountOfCoins(), 42);
  info.SetAmountOfCoins(43);
  ASSERT_TRUE(info.Save());
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata", "playerdata.0", "playerdata.1", "playerdata.lock"}));
  // With the single file still there, the numbered copy has to win.
  EXPECT_EQ(CoinsOnDisk(dir), 43);
}

TEST(ProfileStore, TwoCopiesOfTheGameDoNotInterleaveTheirRotations) {
  TempDir dir("two");
  PlayerInfo first(Storage(dir));
  // Both load before either has saved, so each starts from the same empty folder and knows nothing
  // of the other's saves.
  PlayerInfo second(Storage(dir));
  for (int round = 0; round < 4; ++round) {
    first.SetAmountOfCoins(100 + round);
    ASSERT_TRUE(first.Save());
    second.SetAmountOfCoins(200 + round);
    ASSERT_TRUE(second.Save());
  }
  // Each save took the next number after whatever was on disk, so the last one wins.
  EXPECT_EQ(second.Snapshot().saveCounter, 8);
  EXPECT_EQ(CoinsOnDisk(dir), 203);

  // Stands in for another copy of the game in the middle of a save.
  auto held = Torvi::Common::SaveLock::Acquire(dir / "playerdata", 0.0);
  ASSERT_TRUE(held.has_value());
  first.SetAmountOfCoins(999);
  engine::LogCapture log;
  EXPECT_FALSE(first.Save());
  EXPECT_TRUE(log.Contains("another copy of the game is saving"));
  EXPECT_TRUE(first.isDirty());
  // Lets go of the lock; the pending 999 can then be saved without another change.
  held.reset();
  EXPECT_TRUE(first.SaveIfDirty());
  EXPECT_EQ(CoinsOnDisk(dir), 999);
}

TEST(ProfileStore, WithoutTheSaltSettingNothingIsReadOrOverwritten) {
  TempDir dir("nosalt");
  WriteSlot(dir / "playerdata.0", PayloadWithCoins(64, 1));
  ProfileStorage storage = Storage(dir);
  storage.salt.clear();
  engine::LogCapture log;
  PlayerInfo info(storage);
  // Not the same as finding no save: a fresh profile that could be saved here would write over a
  // copy it was unable to check.
  EXPECT_EQ(info.lastLoad().outcome, Outcome::NoStorage);
  EXPECT_FALSE(info.Save());
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"playerdata.0"});
  EXPECT_EQ(CoinsOnDisk(dir), 64);
}

TEST(ProfileStore, AMissingDataFolderIsCreatedOnTheFirstSave) {
  TempDir dir("missing");
  ProfileStorage storage = Storage(dir);
  // Several levels deep, so creating just the last folder would not be enough.
  storage.dataDir = dir / "not/yet/there";
  PlayerInfo info(storage);
  // A missing folder is an ordinary first start and not an error.
  EXPECT_EQ(info.lastLoad().outcome, Outcome::NoSave);
  EXPECT_TRUE(info.Save());
  EXPECT_TRUE(std::filesystem::exists(storage.dataDir + "/playerdata.1"));
}

// The game's saves leave the frame: the caller hears "not yet", the profile
// counts as saved only when the copy is durable, and a failure leaves the
// changes pending for the next save point.
TEST(ProfileStore, ASaveOffTheFrameCountsOnlyOnceDurable) {
  using Step = FailingOps::Step;
  TempDir dir("off-frame");
  FailingOps ops;
  engine::BackgroundWriter writer;
  // Declared last and so destroyed first, while the writer and the file operations it uses still
  // exist.
  PlayerInfo info(Storage(dir, &ops));
  info.SaveOffFrame(&writer);

  info.SetAmountOfCoins(700);
  EXPECT_FALSE(info.SaveIfDirty()) << "handed over, not yet durable";
  EXPECT_EQ(info.savesInFlight(), 1);
  info.SetAmountOfCoins(710);  // after the snapshot: the next save's
  // Once this returns, the write is done and the profile has heard the result; the checks below
  // rely on both.
  writer.Flush();
  EXPECT_EQ(info.savesInFlight(), 0);
  // The snapshot's 700, not the 710 set while the save was under way.
  EXPECT_EQ(CoinsOnDisk(dir), 700);
  EXPECT_TRUE(info.isDirty()) << "the change after the snapshot is still to be saved";

  ops.failAt = Step::Sync;
  ops.failuresLeft = 1000;
  {
    engine::LogCapture log;
    info.SaveIfDirty();
    // The changes count as handed over until the result is known; the failure then puts them back.
    EXPECT_FALSE(info.isDirty()) << "in flight";
    writer.Flush();
    EXPECT_TRUE(info.isDirty()) << "nothing durable: the changes wait for the next save point";
    EXPECT_TRUE(log.Contains("Error saving player info"));
  }
  EXPECT_EQ(CoinsOnDisk(dir), 700);

  ops.failAt = Step::None;
  info.SaveIfDirty();
  writer.Flush();
  EXPECT_FALSE(info.hasUnsavedChanges());
  EXPECT_EQ(CoinsOnDisk(dir), 710);
  // Quitting (or a synchronous save) first takes the answer of the save under way.
  info.SetAmountOfCoins(720);
  info.SaveIfDirty();
  // Succeeds although another save was handed over just before, and leaves none in flight.
  EXPECT_TRUE(info.Save());
  EXPECT_EQ(info.savesInFlight(), 0);
  EXPECT_EQ(CoinsOnDisk(dir), 720);
}

// Resources without the shipped save settings check every copy with another
// salt: the copies are whole, just unverified. They are the player's
// progress, so they stay where they are and nothing is written over them.
TEST(ProfileStore, ASaltThatVerifiesNoWholeCopyNeverMovesFilesAndRefusesSaving) {
  TempDir dir("salt");
  // Whole, but made with another salt, so its check fails without the file being damaged. The load
  // has to tell this apart from the torn copies that it moves aside.
  WriteSlot(dir / "playerdata.0", PayloadWithCoins(900, 4), "the salt another build ships");
  WriteSlot(dir / "playerdata.1", PayloadWithCoins(900, 4), "the salt another build ships");
  Truncate(dir / "playerdata.1", 40);  // a torn one beside it changes nothing
  const std::vector<std::string> before = dir.Files();
  engine::LogCapture log;
  PlayerInfo info(Storage(dir));
  // NoneUsable here would mean that the files are moved and a fresh profile may be saved in their
  // place.
  EXPECT_EQ(info.lastLoad().outcome, Outcome::SaltMismatch);
  EXPECT_TRUE(info.lastLoad().movedTo.empty());
  EXPECT_TRUE(log.Contains("does not match this build's save settings"));
  info.SetAmountOfCoins(5);
  EXPECT_FALSE(info.Save());
  EXPECT_TRUE(log.Contains("Error saving player info: the save in " + dir.str() + " does not match"));
  EXPECT_NE(info.savingRefused().find("Settings/SaveFormat"), std::string::npos) << info.savingRefused();
  EXPECT_EQ(dir.Files(), before) << "nothing moved, nothing written";
  // Still loads with the salt it was made with, so a build that has the right settings gets the
  // progress back.
  EXPECT_TRUE(FileUtil::TryLoadFile(dir / "playerdata.0", FileUtil::Utf8("the salt another build ships")).has_value());
}
