// The slot store on its own: the file layout, which copy is read, which slots
// a save writes, and what a failing disk leaves behind.
#include "profile/ProfileTestSupport.h"
#include "profile/Torvi/Common/FileUtil.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Torvi::Common;
using profile_test::FailingOps;
using profile_test::TempDir;

namespace {

const std::string kSecret = "salt";

Bytes Payload(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Read(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Goes around FileUtil::Save, so a test can place damaged bytes or pick the slot itself. The
// stream is a temporary and closes at the end of the statement, so the file is complete on return.
void WriteRaw(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Dereferences the result unchecked, so the file must exist.
Bytes ReadRaw(const std::string& path) { return *FileUtil::ReadAllBytes(path); }

// Each payload's generation is its first byte, as a digit.
std::optional<int64_t> FirstDigit(const Bytes& p) {
  // Stands in for the real generation reader: "6th" gives 6, while "old" or an empty payload gives
  // none. One digit is read, so a test can number its saves no higher than 9.
  if (p.empty() || p[0] < '0' || p[0] > '9') return std::nullopt;
  return p[0] - '0';
}

}  // namespace

// Pins the byte layout, which existing save files depend on. The salt goes in front of the payload
// for the digest, and the length fields are not part of what is digested.
TEST(FileUtil, SlotFileLayoutIsDigestLengthDigestPayloadLengthPayload) {
  Bytes payload = Payload("abc");
  Bytes file = FileUtil::MakeSlotBytes(payload.data(), payload.size(), FileUtil::Utf8("salt"));
  // SHA-1("saltabc"), from sha1sum.
  const Bytes digest = {0xf9, 0xea, 0x89, 0x13, 0x22, 0xcb, 0x96, 0x65, 0x30, 0xff,
                        0x14, 0x6d, 0xcc, 0x6a, 0xb0, 0x89, 0xf6, 0x70, 0xc9, 0xeb};
  // Lengths are four bytes, low byte first: 0x14 is 20, the size of a SHA-1 digest. The whole file
  // is 4 + 20 + 4 + 3 = 31 bytes.
  Bytes expected = {0x14, 0, 0, 0};
  expected.insert(expected.end(), digest.begin(), digest.end());
  expected.insert(expected.end(), {3, 0, 0, 0, 'a', 'b', 'c'});
  EXPECT_EQ(file, expected);
}

TEST(FileUtil, StringsCarryTheirLengthInSevenBitGroups) {
  ByteWriter w;
  w.WriteString(std::string(127, 'x'));
  w.WriteString(std::string(128, 'y'));
  w.WriteString("");
  const Bytes& b = w.bytes();
  // The parts are one length byte and 127 characters, two length bytes and 128 characters, and one
  // byte for the empty string, 259 in all.
  ASSERT_EQ(b.size(), 1 + 127 + 2 + 128 + 1u);
  EXPECT_EQ(b[0], 0x7F);
  // 128 has its low seven bits clear, so the first group is just the "more follows" bit, 0x80, and
  // the second group carries the 1.
  EXPECT_EQ(b[128], 0x80);
  EXPECT_EQ(b[129], 0x01);
  EXPECT_EQ(b.back(), 0x00);

  ByteReader r(b);
  EXPECT_EQ(r.ReadString(), std::string(127, 'x'));
  EXPECT_EQ(r.ReadString(), std::string(128, 'y'));
  EXPECT_EQ(r.ReadString(), std::string());
  // An empty string and the end of the data must stay distinct: the first is a value, the second
  // is none.
  EXPECT_FALSE(r.ReadString().has_value());
}

TEST(FileUtil, ReaderRefusesLengthsAndCountsBeyondTheBytesLeft) {
  // A 32-bit length needs at most five groups, so a sixth is refused. FF FF FF FF 0F is 28 one
  // bits and four more, 2^32-1, which would be -1 as a signed number.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"length past the end", {0x05, 'a', 'b'}},
      {"length group never ends", {0x80, 0x80, 0x80}},
      {"six length groups", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    ByteReader r(c.bytes);
    EXPECT_FALSE(r.ReadString().has_value()) << c.what;
  }
  // Four bytes, low byte first, make the count, and two bytes are left. At two bytes an item one
  // item could fit, so the count must be refused before anything is sized by it.
  Bytes count = {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00};
  ByteReader r(count);
  EXPECT_FALSE(r.ReadCount(2).has_value()) << "a count of 2^31-1 pairs in two bytes";
  // All bits set reads as -1, and a negative count must not slip past a check that looks only for
  // values that are too large.
  Bytes negative = {0xFF, 0xFF, 0xFF, 0xFF};
  ByteReader n(negative);
  EXPECT_FALSE(n.ReadCount(2).has_value());
}

TEST(FileUtil, DamagedOrForeignCopiesAreRefused) {
  // The 36 bytes are the digest length at 0 to 3, the digest at 4 to 23, the payload length at 24
  // to 27 and the payload from 28. The offsets in the cases below rely on this.
  Bytes good = FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("payload!"), 8, FileUtil::Utf8(kSecret));
  // Changes one byte in a copy, so good stays intact for the next case and for the check at the
  // end.
  auto with = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  // Byte 3 is the top byte of the digest length, so 0x80 there makes it negative. A payload length
  // of 7 leaves one byte over, which is refused just as a length past the end is.
  struct Case {
    const char* what;
    Bytes bytes;
    std::string secret;
  } cases[] = {
      {"empty file", {}, kSecret},
      {"only the digest length", Bytes(good.begin(), good.begin() + 4), kSecret},
      {"cut inside the digest", Bytes(good.begin(), good.begin() + 10), kSecret},
      {"cut before the payload length", Bytes(good.begin(), good.begin() + 24), kSecret},
      {"last byte missing", Bytes(good.begin(), good.end() - 1), kSecret},
      {"payload byte flipped", with(good.size() - 1, good.back() ^ 0x01), kSecret},
      {"digest byte flipped", with(9, good[9] ^ 0x80), kSecret},
      {"digest length negative", with(3, 0x80), kSecret},
      {"digest length past the end", with(0, 0xFF), kSecret},
      {"payload length past the end", with(24, 0x7F), kSecret},
      {"payload length shorter", with(24, 7), kSecret},
      {"wrong salt", good, "another salt"},
      {"no salt", good, ""},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(FileUtil::ParseSlotBytes(c.bytes.data(), c.bytes.size(), FileUtil::Utf8(c.secret)).has_value())
        << c.what;
  // The untouched bytes must parse; otherwise the refusals above would prove nothing about the
  // damage.
  auto ok = FileUtil::ParseSlotBytes(good.data(), good.size(), FileUtil::Utf8(kSecret));
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(Read(*ok), "payload!");
}

TEST(FileUtil, SavesRotateTwoCopiesThroughFiveSlots) {
  TempDir dir("rotation");
  std::string base = dir / "playerdata";
  FailingOps spy;
  std::vector<std::vector<std::string>> written;
  for (int save = 1; save <= 6; ++save) {
    // Cleared before each save, so an entry in written holds the renames of that save alone.
    spy.renamedTo.clear();
    SaveResult r = FileUtil::Save(base, Payload(std::to_string(save) + "th"), kSecret, 0, -1, 1, 5, {}, 0, 0,
                                  FirstDigit, spy);
    ASSERT_TRUE(r.ok) << r.error;
    written.push_back(spy.renamedTo);
  }
  // Each save starts after the last slot of the one before and wraps from 4 to 0. Save 3 takes
  // slots 4 and 0, so the copies of save 2 in slots 2 and 3 survive while it writes.
  std::vector<std::vector<std::string>> expected = {
      {"playerdata.0", "playerdata.1"}, {"playerdata.2", "playerdata.3"}, {"playerdata.4", "playerdata.0"},
      {"playerdata.1", "playerdata.2"}, {"playerdata.3", "playerdata.4"}, {"playerdata.0", "playerdata.1"}};
  EXPECT_EQ(written, expected);
  // Save 6 went to slots 0 and 1 with equal generations, and the slot written last is reported.
  // The next save continues from there.
  EXPECT_EQ(FileUtil::GetMostRecentSlot(base, kSecret, 5, FirstDigit), 1);
  EXPECT_EQ(Read(*FileUtil::Load(base, kSecret, {}, true, nullptr, FirstDigit)), "6th");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata.0", "playerdata.1", "playerdata.2", "playerdata.3",
                                                    "playerdata.4"}));
}

TEST(FileUtil, TheGenerationOutranksFileTimes) {
  TempDir dir("generation");
  std::string base = dir / "playerdata";
  // Save 3 sits in slots 4 and 0 but carries the oldest file times, as after
  // the clock was moved forward and back again.
  WriteRaw(base + ".1", FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("1"), 1, FileUtil::Utf8(kSecret)));
  WriteRaw(base + ".2", FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("2"), 1, FileUtil::Utf8(kSecret)));
  WriteRaw(base + ".3", FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("2"), 1, FileUtil::Utf8(kSecret)));
  WriteRaw(base + ".4", FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("3"), 1, FileUtil::Utf8(kSecret)));
  WriteRaw(base + ".0", FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("3"), 1, FileUtil::Utf8(kSecret)));
  auto now = std::filesystem::file_time_type::clock::now();
  // From oldest to newest: slot 4 is dated five days back, slot 0 four days, and so on to slot 3,
  // one day back. By file time slot 3 wins, and it holds generation 2.
  const char* order[] = {".4", ".0", ".1", ".2", ".3"};
  for (int i = 0; i < 5; ++i)
    FileUtil::SetLastWriteTimeUtc(base + order[i], now - std::chrono::hours(24 * (5 - i)));

  EXPECT_EQ(Read(*FileUtil::Load(base, kSecret, {}, true, nullptr, FirstDigit)), "3");
  // Without the generation the file times decide, and they lie.
  EXPECT_EQ(Read(*FileUtil::Load(base, kSecret)), "2");

  FailingOps spy;
  ASSERT_TRUE(FileUtil::Save(base, Payload("4"), kSecret, 0, -1, 1, 5, {}, 0, 0, FirstDigit, spy).ok);
  // Generation 3 ends in slot 0, so the save goes on with slots 1 and 2. Both copies of save 3
  // stay as they were.
  EXPECT_EQ(spy.renamedTo, (std::vector<std::string>{"playerdata.1", "playerdata.2"}));
  // The file times were left as they were.
  EXPECT_LT(*FileUtil::GetLastWriteTimeUtc(base + ".4"), now);
}

TEST(FileUtil, ThePlainFileIsReadWhenNewestButNeverWritten) {
  TempDir dir("plain");
  std::string base = dir / "playerdata";
  WriteRaw(base, FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("old"), 3, FileUtil::Utf8(kSecret)));
  EXPECT_EQ(Read(*FileUtil::Load(base, kSecret)), "old");

  // No generation reader is passed here, so the file times decide which copy Load returns.
  ASSERT_TRUE(FileUtil::Save(base, Payload("new"), kSecret, 0, -1, 1, 5).ok);
  // Reads the unnumbered file directly, to show that the save left its content alone.
  EXPECT_EQ(Read(*FileUtil::TryLoadFile(base, FileUtil::Utf8(kSecret))), "old");
  EXPECT_EQ(Read(*FileUtil::Load(base, kSecret)), "new");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata", "playerdata.0", "playerdata.1"}));
}

TEST(FileUtil, OnlyNumberedCopiesAreRead) {
  TempDir dir("names");
  std::string base = dir / "playerdata";
  Bytes good = FileUtil::MakeSlotBytes(reinterpret_cast<const uint8_t*>("x"), 1, FileUtil::Utf8(kSecret));
  // The content is valid in each of these files, so they can be passed over only because of their
  // names: leftovers, the lock, a longer base name, a negative number and another file.
  for (const char* name : {"playerdata.tmp", "playerdata.3.tmp", "playerdata.lock", "playerdataX.2",
                           "playerdata.-1", "otherdata.1"})
    WriteRaw(dir / name, good);
  EXPECT_TRUE(FileUtil::GetFilesForPath(base, false).empty());
  // A numbered copy counts even beyond the five slots the other tests save to.
  WriteRaw(dir / "playerdata.7", good);
  EXPECT_EQ(FileUtil::GetFilesForPath(base, false), std::vector<std::string>{dir / "playerdata.7"});
  EXPECT_EQ(FileUtil::GetSlotForPath("a/b/playerdata.12"), 12);
  EXPECT_EQ(FileUtil::GetSlotForPath("playerdata"), -1);
  EXPECT_EQ(FileUtil::GetSlotForPath("playerdata.x1"), -1);
}

TEST(FileUtil, AFailingStepNeverDamagesTheCopiesAlreadyThere) {
  using Step = FailingOps::Step;
  // SyncDirectory is not in this list, because by then the rename has already put the new copy in
  // place. The next test covers it.
  for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename}) {
    TempDir dir("fail");
    std::string base = dir / "playerdata";
    ASSERT_TRUE(FileUtil::Save(base, Payload("1 good"), kSecret, 0, -1, 1, 5, {}, 0, 0, FirstDigit).ok);
    // Taken as raw bytes, so a change would be noticed even if the copy still parsed.
    std::map<std::string, Bytes> before = {{"0", ReadRaw(base + ".0")}, {"1", ReadRaw(base + ".1")}};

    FailingOps ops;
    ops.failAt = step;
    // Far more than the saves here can use up, so trying again inside Save does not get through
    // either.
    ops.failuresLeft = 1000;
    for (int attempt = 0; attempt < 3; ++attempt) {
      SaveResult r = FileUtil::Save(base, Payload("2 lost"), kSecret, 0, -1, 1, 5, {}, 0, 0, FirstDigit, ops);
      EXPECT_FALSE(r.ok) << static_cast<int>(step);
      EXPECT_EQ(r.error, "All attempts to write failed");
    }
    EXPECT_EQ(ReadRaw(base + ".0"), before["0"]) << static_cast<int>(step);
    EXPECT_EQ(ReadRaw(base + ".1"), before["1"]) << static_cast<int>(step);
    EXPECT_EQ(Read(*FileUtil::Load(base, kSecret, {}, true, nullptr, FirstDigit)), "1 good");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"playerdata.0", "playerdata.1"})) << "no temporary file left";
  }
}

TEST(FileUtil, OneDurableCopyIsASuccessAndAnUndurableOneIsNot) {
  TempDir dir("partial");
  std::string base = dir / "playerdata";
  FailingOps ops;
  ops.failAt = FailingOps::Step::Rename;
  ops.failuresLeft = 1;  // the first copy fails, the second lands
  SaveResult r = FileUtil::Save(base, Payload("1"), kSecret, 0, -1, 1, 5, {}, 0, 0, FirstDigit, ops);
  EXPECT_TRUE(r.ok);
  // Only the copy that landed is listed; the failed slot 0 is left out although the save as a
  // whole succeeded.
  EXPECT_EQ(r.written, std::vector<std::string>{base + ".1"});

  FailingOps noFlush;
  noFlush.failAt = FailingOps::Step::SyncDirectory;
  noFlush.failuresLeft = 1000;
  EXPECT_FALSE(FileUtil::Save(base, Payload("2"), kSecret, 0, -1, 1, 5, {}, 0, 0, FirstDigit, noFlush).ok)
      << "a rename that may not survive a power cut is not a save";
}

TEST(FileUtil, ArgumentsAreChecked) {
  Bytes data = Payload("abcdef");
  EXPECT_NE(FileUtil::Save("", data, kSecret, 0, -1, 1, 5).error.find("'path'"), std::string::npos);
  EXPECT_NE(FileUtil::Save("/tmp/x", data, kSecret, -1, -1, 1, 5).error.find("'offset'"), std::string::npos);
  // Offset 4 plus length 3 reaches 7, one past the six bytes. In the next case -2 is refused
  // although -1 is accepted as "up to the end".
  EXPECT_NE(FileUtil::Save("/tmp/x", data, kSecret, 4, 3, 1, 5).error.find("'length'"), std::string::npos);
  EXPECT_NE(FileUtil::Save("/tmp/x", data, kSecret, 0, -2, 1, 5).error.find("'length'"), std::string::npos);
}

TEST(FileUtil, ASliceIsDigestedAsWrittenEvenWithoutASalt) {
  TempDir dir("slice");
  std::string base = dir / "playerdata";
  // Offset 2 and length 7 cut PAYLOAD out of the eleven bytes. Load checks the digest against what
  // is in the file, so a digest taken over the whole input would make it refuse the copy.
  ASSERT_TRUE(FileUtil::Save(base, Payload("xxPAYLOADyy"), "", 2, 7, 1, 5).ok);
  auto back = FileUtil::Load(base, "");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(Read(*back), "PAYLOAD");
}

TEST(FileUtil, SecondWriterWaitsForTheLock) {
  TempDir dir("lock");
  std::string base = dir / "playerdata";
  // The optional owns the lock, so reset() below is what releases it. The second attempt comes
  // from the same process and is still refused.
  auto held = SaveLock::Acquire(base, 0.0);
  ASSERT_TRUE(held.has_value());
  EXPECT_FALSE(SaveLock::Acquire(base, 0.05).has_value());
  held.reset();
  EXPECT_TRUE(SaveLock::Acquire(base, 0.0).has_value());
}

TEST(FileUtil, MoveAsideKeepsTheFilesOutOfTheReadersWay) {
  TempDir dir("aside");
  std::string base = dir / "playerdata";
  // These bytes are no valid slot files, which is the point: files are gathered and moved by name,
  // not by content.
  WriteRaw(base + ".0", Payload("junk0"));
  WriteRaw(base + ".3", Payload("junk3"));
  std::string folder;
  ASSERT_TRUE(FileUtil::MoveAside(base, FileUtil::GetFilesForPath(base, false), &folder));
  EXPECT_TRUE(FileUtil::GetFilesForPath(base, false).empty());
  EXPECT_EQ(Read(ReadRaw(folder + "/playerdata.3")), "junk3");
  // rfind with position 0 tests for a prefix: the files went into a subfolder of one named after
  // the base path plus ".damaged".
  EXPECT_EQ(folder.rfind(base + ".damaged/", 0), 0u) << folder;
}
