// Where the profile lives on disk and how copies are chosen: the newest copy
// that both checks out and parses, by save number; saves under a lock with
// the next number; damaged saves moved aside before a fresh profile could
// replace them; a save written by a newer version of the game never touched.
#pragma once

#include "profile/ProfileState.h"
#include "profile/Torvi/Common/FileUtil.h"

#include <string>
#include <vector>

struct ProfileStorage {
  std::string dataDir;    // empty: nothing is read or written (no persistent storage)
  std::string salt;       // the digest salt; empty refuses to read or write
  bool readOnly = false;  // never writes and never moves files (the support tool)
  Torvi::Common::FileOps* ops = nullptr;  // nullptr: the real file system
  double lockWaitSeconds = 2.0;
};

class ProfileStore {
 public:
  static constexpr int kRedundancy = 1;
  static constexpr int kSlots = 5;

  explicit ProfileStore(ProfileStorage storage);

  enum class Outcome {
    Loaded,        // a copy was used
    NoSave,        // no file at all: a new player
    NoneUsable,    // files exist but none could be used; they were moved aside
    SaltMismatch,  // whole copies that no digest verifies: another salt; kept, and saving is off
    NewerVersion,  // only copies from a newer version; kept, and saving is off
    NoStorage,     // no data folder (or no salt): the profile stays in memory
  };
  struct LoadReport {
    Outcome outcome = Outcome::NoStorage;
    std::string source;                // the file that was used
    std::vector<std::string> skipped;  // newer copies that could not be used, and why
    std::vector<std::string> warnings;
    std::string movedTo;               // where unusable files went
  };
  // Fills state from the best copy; leaves it alone unless the outcome is Loaded.
  LoadReport Load(ProfileState& state, Timestamp now);

  // Writes state as the next save; on success state.saveCounter is the new
  // number. False, with the reason, when no copy was made durable.
  bool Save(ProfileState& state, std::string& error);

  // "<data folder>/playerdata"; empty without a data folder.
  std::string GetSavePath() const;
  // Why saving is refused for this session; empty when it is allowed.
  const std::string& savingRefused() const { return refused_; }
  bool hasStorage() const { return !storage_.dataDir.empty(); }
  const ProfileStorage& storage() const { return storage_; }

 private:
  Torvi::Common::FileOps& ops() const;
  Torvi::Common::CopyList ReadCopies() const;

  ProfileStorage storage_;
  std::string refused_;
};
