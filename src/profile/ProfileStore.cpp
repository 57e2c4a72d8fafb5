/*
 * Loads and saves the player's profile as numbered copies in one folder. Load and Save both fetch
 * the copies through ReadCopies; Load decodes their payloads until one succeeds, and Save writes
 * under the next number. They share refused_: once the constructor, Load or Save puts a reason
 * there, nothing here clears it and Save stops before touching the disk. Load has to run before
 * the first Save, or a damaged or mismatched save goes unnoticed.
 */
#include "profile/ProfileStore.h"

#include "engine/Log.h"
#include "profile/ProfileCodec.h"

#include <algorithm>
#include <filesystem>

using Torvi::Common::CopyList;
using Torvi::Common::FileOps;
using Torvi::Common::FileUtil;
using Torvi::Common::SaveLock;

namespace {
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Callers must make sure that four bytes exist from at on. Widening to unsigned before the shifts
// keeps a top byte of 0x80 or more from overflowing a signed int.
int32_t ReadLe32(const Torvi::Common::Bytes& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                              static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// A copy with its digest and payload all there: if its digest still fails,
// the copy was checked with another salt (or hand-edited), not torn.
bool IsWholeCopy(const std::string& path) {
  auto bytes = FileUtil::ReadAllBytes(path);
  if (!bytes || bytes->size() < 8) return false;
  int32_t digest = ReadLe32(*bytes, 0);
  // The layout is a 4-byte digest length, a 20-byte digest, a 4-byte payload length and the
  // payload. This size test must precede the next read, which touches bytes 24 to 27.
  if (digest != 20 || bytes->size() < 8u + 20u) return false;
  int32_t payload = ReadLe32(*bytes, 4 + 20);
  // A negative length is ruled out before the cast, which would make it a huge size. The match is
  // exact: a payload of 100 needs a file of 128 bytes.
  return payload >= 0 && bytes->size() == 8u + 20u + static_cast<size_t>(payload);
}
}  // namespace

ProfileStore::ProfileStore(ProfileStorage storage) : storage_(std::move(storage)) {
  if (storage_.readOnly) refused_ = "the profile was opened read-only";
  // Replaces the read-only reason when both apply.
  if (!storage_.dataDir.empty() && storage_.salt.empty())
    refused_ = "the save format settings are missing, so no copy can be checked";
}

FileOps& ProfileStore::ops() const { return storage_.ops ? *storage_.ops : FileOps::System(); }

std::string ProfileStore::GetSavePath() const {
  if (storage_.dataDir.empty()) return {};
  return (std::filesystem::path(storage_.dataDir) / "playerdata").string();
}

CopyList ProfileStore::ReadCopies() const {
  return FileUtil::ReadCopies(GetSavePath(), storage_.salt, {}, true, ProfileCodec::ReadSaveCounter);
}

ProfileStore::LoadReport ProfileStore::Load(ProfileState& state, Timestamp now) {
  LoadReport report;
  if (storage_.dataDir.empty()) return report;
  if (storage_.salt.empty()) {
    engine::Log::Error("The save format settings are missing; the profile is kept in memory and not saved.");
    return report;
  }
  CopyList list = ReadCopies();
  bool newerVersion = false;
  // The first copy that decodes wins, so the order ReadCopies returns decides which one is used.
  for (const auto& copy : list.copies) {
    ProfileCodec::Decoded d = ProfileCodec::Decode(copy.payload, now);
    if (d.status != ProfileCodec::Decoded::Status::Ok) {
      // Stays set even if a later copy loads: the outcome is then Loaded, yet saving is refused
      // below so that the newer save survives.
      newerVersion = newerVersion || d.status == ProfileCodec::Decoded::Status::NewerVersion;
      report.skipped.push_back(FileName(copy.path) + ": " + d.problem);
      continue;
    }
    state = std::move(d.state);
    report.outcome = Outcome::Loaded;
    report.source = copy.path;
    report.warnings = std::move(d.warnings);
    break;
  }
  // Copies whose digest failed count as skipped too, for the log.
  for (const std::string& f : list.files) {
    // With five files and four verified copies, one entry is added here, whether or not a copy was
    // loaded.
    bool verified = std::any_of(list.copies.begin(), list.copies.end(), [&](const auto& c) { return c.path == f; });
    if (!verified) report.skipped.push_back(FileName(f) + ": damaged or incomplete");
  }

  if (newerVersion) {
    refused_ = "a newer version of the game wrote the save in " + storage_.dataDir;
    engine::Log::Warning("The save was written by a newer version of the game; it is left as it is and this "
                         "session's progress is not saved.");
  }
  if (report.outcome == Outcome::Loaded) {
    engine::Log::Info("Profile loaded from " + FileName(report.source) + " (save " +
                      std::to_string(state.saveCounter) + ")");
    for (const std::string& s : report.skipped) engine::Log::Warning("Profile copy not used: " + s);
    for (const std::string& w : report.warnings) engine::Log::Warning("Profile: " + w);
    return report;
  }
  // Comes before the damage handling, so one newer copy among damaged ones is enough to keep all
  // the files in place.
  if (newerVersion) {
    report.outcome = Outcome::NewerVersion;
    return report;
  }
  if (list.files.empty()) {
    report.outcome = Outcome::NoSave;
    return report;
  }
  report.outcome = Outcome::NoneUsable;
  engine::Log::Error("File is corrupt along with all redundant files");
  for (const std::string& s : report.skipped) engine::Log::Warning("Profile copy not used: " + s);
  // Whole copies that no digest verifies mean this build checks them with
  // another salt (a resource folder without the shipped settings): they are
  // the player's progress, so nothing is moved and nothing is written.
  if (list.copies.empty() && std::any_of(list.files.begin(), list.files.end(), IsWholeCopy)) {
    report.outcome = Outcome::SaltMismatch;
    refused_ = "the save in " + storage_.dataDir +
               " does not match this build's save settings (Settings/SaveFormat); it is left as it is";
    engine::Log::Error("The save does not match this build's save settings (Settings/SaveFormat); it is left as it "
                       "is and this session's progress is not saved.");
    return report;
  }
  if (storage_.readOnly) return report;
  // A fresh profile would soon overwrite these; keep them where a person can
  // still recover them.
  auto lock = SaveLock::Acquire(GetSavePath(), storage_.lockWaitSeconds);
  // Without the lock the move is not attempted. Either failure sets refused_, so a later Save
  // cannot write over the files.
  if (!lock || !FileUtil::MoveAside(GetSavePath(), list.files, &report.movedTo)) {
    refused_ = "the damaged save could not be moved aside";
    engine::Log::Error("The damaged save could not be moved aside; this session's progress is not saved.");
    return report;
  }
  engine::Log::Warning("The damaged save was moved to " + report.movedTo);
  return report;
}

bool ProfileStore::Save(ProfileState& state, std::string& error) {
  if (storage_.dataDir.empty()) {
    error = "there is no data folder";
    return false;
  }
  if (!refused_.empty()) {
    error = refused_;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(storage_.dataDir, ec);
  std::string why;
  auto lock = SaveLock::Acquire(GetSavePath(), storage_.lockWaitSeconds, &why);
  if (!lock) {
    error = why;
    return false;
  }
  // Read the folder again under the lock: another copy of the game may have
  // saved since we loaded, and its number must not be reused.
  CopyList list = ReadCopies();
  // Ends as the highest number in memory or on disk: with 7 in memory and 9 on disk, 10 is
  // written.
  int64_t newest = state.saveCounter;
  for (const auto& c : list.copies) {
    // Catches a newer game that saved after Load. A version that cannot be read counts as 0 and
    // does not block.
    if (ProfileCodec::ReadVersion(c.payload).value_or(0) > ProfileCodec::kFormatVersion) {
      refused_ = "a newer version of the game wrote the save in " + storage_.dataDir;
      error = refused_;
      return false;
    }
    if (c.generation) newest = std::max(newest, *c.generation);
  }
  // The new number goes into a copy, so a failed write leaves the caller's state as it was.
  ProfileState next = state;
  next.saveCounter = newest + 1;
  Torvi::Common::Bytes payload = ProfileCodec::Encode(next);
  auto result = FileUtil::SaveAfterSlot(GetSavePath(), payload, storage_.salt,
                                        FileUtil::MostRecentSlotOf(list.copies, kSlots), kRedundancy, kSlots, ops());
  if (!result.ok) {
    error = result.error;
    return false;
  }
  state.saveCounter = next.saveCounter;
  return true;
}
