// A small store that keeps a byte payload in several numbered copies of a
// file ("name.0" to "name.4"), each stamped with a salted SHA-1 digest, and
// reads back the newest copy that checks out. It knows nothing about what
// the payload holds; a caller that stores a generation number inside its
// payload passes a reader for it, and copies are then ordered by it.
//
// Each copy is written whole to a temporary file, flushed to disk and renamed
// over its slot, so a crash or a full disk never truncates a copy that was
// already there. Writers on the same folder take a lock so their rotations
// do not interleave.
#pragma once

#include "profile/Torvi/Common/BinaryIO.h"
#include "common/EnumNames.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Torvi::Common {

// The steps of writing a file. Tests fail single steps through it; the
// benchmarks leave out the flushes to measure what they cost.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int OpenForWrite(const std::string& path);  // create or truncate; -1 on failure
  virtual bool Write(int fd, const uint8_t* data, size_t size);
  virtual bool Sync(int fd);
  virtual bool Close(int fd);
  virtual bool Rename(const std::string& from, const std::string& to);
  virtual bool SyncDirectory(const std::string& dir);
  virtual void Remove(const std::string& path);
  static FileOps& System();
};

// Reads the generation a payload carries; nothing when it has none.
using GenerationReader = std::function<std::optional<int64_t>(const Bytes& payload)>;

struct SlotCopy {
  std::string path;
  int slot = -1;  // -1: the plain file without a slot number
  std::filesystem::file_time_type lastWrite{};
  Bytes payload;
  std::optional<int64_t> generation;
};

struct CopyList {
  std::vector<SlotCopy> copies;    // the copies whose digest checks out, newest first
  std::vector<std::string> files;  // every file that was tried, good or bad
};

struct SaveResult {
  bool ok = false;
  std::string error;                 // why nothing was written
  std::vector<std::string> written;  // the copies now durable on disk
};

// Held while writing; a second writer on the same folder waits for it.
class SaveLock {
 public:
  SaveLock(SaveLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  SaveLock& operator=(SaveLock&&) = delete;
  ~SaveLock();
  // Nothing when the lock is still held by someone else after `waitSeconds`
  // (or the lock file cannot be made); `why` then says which.
  static std::optional<SaveLock> Acquire(const std::string& path, double waitSeconds = 2.0,
                                         std::string* why = nullptr);

 private:
  explicit SaveLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

class FileUtil {
 public:
  // Writes data[offset, offset + length) as redundancy + 1 new copies in the
  // slots after the most recent one (length -1: to the end of the data).
  // Success means at least one new copy is durable.
  static SaveResult Save(const std::string& path, const Bytes& data, const std::string& secret, int offset, int length,
                         int redundancy, int slots, const std::string& alternatePath = {},
                         int alternateRedundancy = 0, int alternateSlots = 0, const GenerationReader& generation = {},
                         FileOps& ops = FileOps::System());
  // Writes the copies after a slot the caller already chose (-1: start at slot 0).
  static SaveResult SaveAfterSlot(const std::string& path, const Bytes& payload, const std::string& secret,
                                  int mostRecentSlot, int redundancy, int slots, FileOps& ops = FileOps::System());

  // The newest payload that checks out; nothing when no copy does (and
  // `anyFound` tells whether there were files at all).
  static std::optional<Bytes> Load(const std::string& path, const std::string& secret,
                                   const std::string& alternatePath = {}, bool useLastModifiedPathIfNoSlots = true,
                                   bool* anyFound = nullptr, const GenerationReader& generation = {});
  // Every copy that checks out, newest first: by generation when the payloads
  // carry one, otherwise (and for ties) by last-write time.
  static CopyList ReadCopies(const std::string& path, const std::string& secret, const std::string& alternatePath = {},
                             bool useLastModifiedPathIfNoSlots = true, const GenerationReader& generation = {});

  // One file: the payload when the file is whole and its digest matches.
  static std::optional<Bytes> TryLoadFile(const std::string& path, const Bytes& secretBytes);
  // The same check on bytes already in memory.
  static std::optional<Bytes> ParseSlotBytes(const uint8_t* data, size_t size, const Bytes& secretBytes);
  static Bytes MakeSlotBytes(const uint8_t* payload, size_t size, const Bytes& secretBytes);

  // The plain file and its numbered copies, newest first by last-write time.
  static std::vector<std::string> GetFilesForPath(const std::string& path, bool slotsOnly);
  // The number after the last "." of the file name; -1 when there is none.
  static int GetSlotForPath(const std::string& path);
  // The slot of the newest copy that checks out, or of the newest file when
  // none does; -1 for none (or for the plain file). Unlike the clock, the
  // generation cannot go backwards, so file times are never rewritten.
  static int GetMostRecentSlot(const std::string& path, const std::string& secret, int slots,
                               const GenerationReader& generation = {});
  // The slot to write after, given copies ordered newest first: the last
  // written of the newest generation's copies.
  static int MostRecentSlotOf(const std::vector<SlotCopy>& copies, int slots);

  // Moves files into a new folder next to them ("<name>.damaged/<UTC time>/")
  // where no reader looks; false when any of them could not be moved.
  static bool MoveAside(const std::string& path, const std::vector<std::string>& files,
                        std::string* folder = nullptr);

  // Whole files. Files of 2 GiB or more are refused.
  static std::optional<Bytes> ReadAllBytes(const std::string& filename);
  // Replaces the file atomically; true once the new content is durable.
  static bool WriteAllBytes(const std::string& filename, const Bytes& bytes, FileOps& ops = FileOps::System());
  // Reads exactly count bytes; false when the stream ends first.
  static bool ReadFully(std::istream& stream, uint8_t* buffer, size_t offset, size_t count);
  static bool ArraysAreEqual(const Bytes* a, const Bytes* b);
  static std::optional<std::filesystem::file_time_type> GetLastWriteTimeUtc(const std::string& path);
  static bool SetLastWriteTimeUtc(const std::string& path, std::filesystem::file_time_type time);

  static Bytes Sha1(const Bytes& salt, const uint8_t* data, size_t size);
  static Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

  // Tables of the payload: a count, then (key, value) pairs.
  static void WriteStringStringDictionary(ByteWriter& w, const std::vector<std::pair<std::string, std::string>>& table);
  static std::optional<std::vector<std::pair<std::string, std::string>>> ReadStringStringDictionary(ByteReader& r);

  template <typename E>
  static void WriteEnumStringDictionary(ByteWriter& w, const std::map<E, std::string>& table) {
    w.WriteInt32(static_cast<int32_t>(table.size()));
    for (const auto& [k, v] : table) {
      w.WriteString(common::EnumName(k));
      w.WriteString(v);
    }
  }
  template <typename E>
  static void WriteEnumIntDictionary(ByteWriter& w, const std::map<E, int>& table) {
    w.WriteInt32(static_cast<int32_t>(table.size()));
    for (const auto& [k, v] : table) {
      w.WriteString(common::EnumName(k));
      w.WriteInt32(v);
    }
  }
  // False when the table's bytes are damaged. Names that are not
  // enumerators are left out and listed in `unknown`.
  template <typename E>
  static bool ReadEnumStringDictionary(ByteReader& r, std::map<E, std::string>& out, std::vector<std::string>& unknown,
                                       bool ignoreCase = false) {
    auto count = r.ReadCount(2);
    if (!count) return false;
    for (int32_t i = 0; i < *count; ++i) {
      auto k = r.ReadString();
      auto v = k ? r.ReadString() : std::nullopt;
      if (!v) return false;
      if (auto e = common::ParseEnum<E>(*k, ignoreCase))
        out[*e] = std::move(*v);
      else
        unknown.push_back(*k);
    }
    return true;
  }
  // `kept`, when given, gets the unknown rows with their values.
  template <typename E>
  static bool ReadEnumIntDictionary(ByteReader& r, std::map<E, int>& out, std::vector<std::string>& unknown,
                                    bool ignoreCase = false, std::vector<std::pair<std::string, int>>* kept = nullptr) {
    auto count = r.ReadCount(5);
    if (!count) return false;
    for (int32_t i = 0; i < *count; ++i) {
      auto k = r.ReadString();
      auto v = k ? r.ReadInt32() : std::nullopt;
      if (!v) return false;
      if (auto e = common::ParseEnum<E>(*k, ignoreCase)) {
        out[*e] = *v;
      } else {
        unknown.push_back(*k);
        if (kept) kept->emplace_back(*k, *v);
      }
    }
    return true;
  }
  template <typename E>
  static void WriteEnumIntDictionary(ByteWriter& w, const std::map<E, int>& table,
                                     const std::vector<std::pair<std::string, int>>& kept) {
    w.WriteInt32(static_cast<int32_t>(table.size() + kept.size()));
    for (const auto& [k, v] : table) {
      w.WriteString(common::EnumName(k));
      w.WriteInt32(v);
    }
    for (const auto& [k, v] : kept) {
      w.WriteString(k);
      w.WriteInt32(v);
    }
  }
};

}  // namespace Torvi::Common
