/*
 * Stores a payload as numbered copies that each carry a digest, and finds the newest copy that
 * still checks out. Saving first reads the existing copies to learn which slot was written last,
 * then fills the slots after it, each through a temporary file and a rename. Loading lists the
 * candidate files, drops those whose digest does not match and ranks the rest. All state lives on
 * disk and is read afresh by each call. Saving takes no lock itself, so callers with competing
 * writers must hold a SaveLock from before the slot is chosen until the last copy is written.
 */
#include "profile/Torvi/Common/FileUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Torvi::Common {

namespace {

// A profile is a few kilobytes; a slot file this big is not one of ours, and
// reading it whole would only cost memory.
constexpr uintmax_t kMaxSlotFileBytes = 64u << 20;
// The limit is inclusive: 2147483647 bytes still pass, one more is refused.
constexpr uintmax_t kMaxReadAllBytes = (uintmax_t{2} << 30) - 1;

// A bare file name has an empty parent, which cannot be opened as a folder, so the current folder
// stands in for it.
std::string FolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// The size is checked before the buffer is allocated. A file that shrinks between the two steps
// makes ReadFully fail instead of giving a partly filled result. An empty file gives an empty
// buffer, not a failure.
std::optional<Bytes> ReadFileLimited(const std::string& filename, uintmax_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(filename, ec)) return std::nullopt;
  uintmax_t size = fs::file_size(filename, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(filename, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes(static_cast<size_t>(size));
  if (!FileUtil::ReadFully(in, bytes.data(), 0, bytes.size())) return std::nullopt;
  return bytes;
}

// Newest first. Copies that carry a generation were written by a store that
// numbers its saves, which is newer than any that does not.
bool Newer(const SlotCopy& a, const SlotCopy& b) {
  if (a.generation.has_value() != b.generation.has_value()) return a.generation.has_value();
  if (a.generation && *a.generation != *b.generation) return *a.generation > *b.generation;
  if (a.lastWrite != b.lastWrite) return a.lastWrite > b.lastWrite;
  // Settles full ties so the order is repeatable; the plain file, with slot -1, ranks below
  // numbered copies here.
  return a.slot > b.slot;
}

// Writes one whole slot file through a temporary file. The old content of
// the target stays until the new one is complete on disk.
bool WriteDurably(const std::string& target, const Bytes& bytes, FileOps& ops) {
  std::string tmp = target + ".tmp";
  int fd = ops.OpenForWrite(tmp);
  if (fd < 0) {
    ops.Remove(tmp);
    return false;
  }
  // The flush has to come before the rename. Otherwise a crash could leave the target's name on
  // content that never reached the disk.
  bool ok = ops.Write(fd, bytes.data(), bytes.size()) && ops.Sync(fd);
  // Close is called first in the expression so that the descriptor is released even after a failed
  // write, and an error from closing counts as a failed write too.
  ok = ops.Close(fd) && ok;
  if (!ok || !ops.Rename(tmp, target)) {
    ops.Remove(tmp);
    return false;
  }
  // The new name is an entry in the folder, so it is durable only after the folder is flushed. A
  // false result from this step does not bring the old content back: the rename has already
  // happened.
  return ops.SyncDirectory(FolderOf(target));
}

}  // namespace

// ---- FileOps ---------------------------------------------------------------

int FileOps::OpenForWrite(const std::string& path) {
  // Truncating clears out whatever an interrupted save left in a temporary file of the same name.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool FileOps::Write(int fd, const uint8_t* data, size_t size) {
  // The system may accept fewer bytes than offered, so the loop advances past what was taken and
  // offers the rest. A call interrupted by a signal before it wrote anything is simply repeated.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FileOps::Sync(int fd) { return ::fsync(fd) == 0; }
bool FileOps::Close(int fd) { return ::close(fd) == 0; }
bool FileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool FileOps::SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void FileOps::Remove(const std::string& path) { ::unlink(path.c_str()); }

FileOps& FileOps::System() {
  static FileOps ops;
  return ops;
}

// ---- SaveLock --------------------------------------------------------------

SaveLock::~SaveLock() {
  // A moved-from lock holds -1, so only the last owner releases it. The lock file itself stays on
  // disk: if it were deleted, a waiting process could lock the old file while a newcomer locks a
  // fresh one under the same name.
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

std::optional<SaveLock> SaveLock::Acquire(const std::string& path, double waitSeconds, std::string* why) {
  std::string lockPath = path + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = "the lock file " + lockPath + " cannot be created";
    return std::nullopt;
  }
  // The steady clock keeps the wait the same length when the system time is changed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    // A blocking flock has no time limit, so this polls every 10 ms instead. The deadline is
    // looked at only after an attempt, so a wait of zero still tries once.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return SaveLock(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(fd);
  if (why) *why = "another copy of the game is saving to the same folder";
  return std::nullopt;
}

// ---- Writing ---------------------------------------------------------------

Bytes FileUtil::Sha1(const Bytes& salt, const uint8_t* data, size_t size) {
  // The buffer starts at the largest size any digest can have and is cut to the real length
  // afterwards, 20 bytes for SHA-1. The salt is hashed ahead of the data, and ParseSlotBytes
  // depends on that same order.
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
  if (!salt.empty()) EVP_DigestUpdate(ctx, salt.data(), salt.size());
  if (size > 0) EVP_DigestUpdate(ctx, data, size);
  EVP_DigestFinal_ex(ctx, digest.data(), &len);
  EVP_MD_CTX_free(ctx);
  digest.resize(len);
  return digest;
}

// Layout: digest length, digest, payload length, payload. The 8 is the two length fields, so a
// payload of 100 bytes gives a file of 4 + 20 + 4 + 100 = 128 bytes. ParseSlotBytes reads the same
// layout back.
Bytes FileUtil::MakeSlotBytes(const uint8_t* payload, size_t size, const Bytes& secretBytes) {
  Bytes digest = Sha1(secretBytes, payload, size);
  ByteWriter w(8 + digest.size() + size);
  w.WriteInt32(static_cast<int32_t>(digest.size()));
  w.WriteBytes(digest.data(), digest.size());
  w.WriteInt32(static_cast<int32_t>(size));
  w.WriteBytes(payload, size);
  return w.Take();
}

SaveResult FileUtil::SaveAfterSlot(const std::string& path, const Bytes& payload, const std::string& secret,
                                   int mostRecentSlot, int redundancy, int slots, FileOps& ops) {
  SaveResult result;
  Bytes file = MakeSlotBytes(payload.data(), payload.size(), Utf8(secret));
  // The slot moves on before each write and wraps at the end. With 5 slots, a most recent slot of
  // 3 and a redundancy of 1, the copies go to slots 4 and 0. Redundancy must stay below the number
  // of slots for each copy to get a slot of its own.
  int s = mostRecentSlot;
  for (int i = 0; i <= redundancy; ++i) {
    s = s + 1;
    if (s >= slots || s < 0) s = 0;
    std::string target = path + "." + std::to_string(s);
    // A failed copy does not stop the others; a single success is enough for the save to count.
    if (WriteDurably(target, file, ops)) result.written.push_back(target);
  }
  result.ok = !result.written.empty();
  if (!result.ok) result.error = "All attempts to write failed";
  return result;
}

SaveResult FileUtil::Save(const std::string& path, const Bytes& data, const std::string& secret, int offset, int length,
                          int redundancy, int slots, const std::string& alternatePath, int alternateRedundancy,
                          int alternateSlots, const GenerationReader& generation, FileOps& ops) {
  SaveResult fail;
  if (path.empty()) {
    fail.error = "Value cannot be null. (Parameter 'path')";
    return fail;
  }
  if (offset < 0) {
    fail.error = "Argument out of range. (Parameter 'offset')";
    return fail;
  }
  // An offset past the end of the data makes this length negative, which the next check refuses.
  if (length == -1) length = static_cast<int>(data.size()) - offset;
  // The sum is formed in size_t because two large int values could overflow.
  if (length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > data.size()) {
    fail.error = "Argument out of range. (Parameter 'length')";
    return fail;
  }
  if ((redundancy > 0 && slots < 1) || redundancy < 0) {
    fail.error = "Argument out of range. (Parameter 'slots')";
    return fail;
  }
  Bytes payload(data.begin() + offset, data.begin() + offset + length);

  SaveResult result;
  // Uses numbered slots when either number is positive, and otherwise replaces the plain file. The
  // most recent slot is looked up separately for each base path, so the main and alternate sets
  // may stand at different points of their rotation.
  auto writeSet = [&](const std::string& base, int red, int sl) {
    SaveResult r;
    if (red > 0 || sl > 0) {
      r = SaveAfterSlot(base, payload, secret, GetMostRecentSlot(base, secret, sl, generation), red, sl, ops);
    } else if (WriteDurably(base, MakeSlotBytes(payload.data(), payload.size(), Utf8(secret)), ops)) {
      r.written.push_back(base);
    }
    result.written.insert(result.written.end(), r.written.begin(), r.written.end());
  };
  writeSet(path, redundancy, slots);
  if (!alternatePath.empty()) writeSet(alternatePath, alternateRedundancy, alternateSlots);
  // One copy in either place makes the save succeed; the list of written files tells the caller
  // which ones made it.
  result.ok = !result.written.empty();
  if (!result.ok) result.error = "All attempts to write failed";
  return result;
}

// ---- Reading ---------------------------------------------------------------

std::optional<Bytes> FileUtil::ParseSlotBytes(const uint8_t* data, size_t size, const Bytes& secretBytes) {
  ByteReader r(data, size);
  auto digestLength = r.ReadInt32();
  // Each length is checked against the bytes left before anything is copied, so a damaged length
  // cannot cause a huge allocation.
  if (!digestLength || *digestLength < 0 || static_cast<size_t>(*digestLength) > r.remaining()) return std::nullopt;
  Bytes stored(r.cursor(), r.cursor() + *digestLength);
  r.Skip(static_cast<size_t>(*digestLength));
  auto payloadLength = r.ReadInt32();
  if (!payloadLength || *payloadLength < 0 || static_cast<size_t>(*payloadLength) > r.remaining()) return std::nullopt;
  Bytes payload(r.cursor(), r.cursor() + *payloadLength);
  // The comparison covers length as well as content, so a stored digest of the wrong size is
  // refused here too.
  if (Sha1(secretBytes, payload.data(), payload.size()) != stored) return std::nullopt;
  return payload;
}

std::optional<Bytes> FileUtil::TryLoadFile(const std::string& path, const Bytes& secretBytes) {
  auto bytes = ReadFileLimited(path, kMaxSlotFileBytes);
  if (!bytes) return std::nullopt;
  return ParseSlotBytes(bytes->data(), bytes->size(), secretBytes);
}

int FileUtil::GetSlotForPath(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 >= name.size()) return -1;
  std::string ext = name.substr(dot + 1);
  // Nine digits at most keeps the number within int, as 999999999 fits, so std::stoi cannot throw
  // for range. The digit test also turns down signs and spaces, which std::stoi would accept.
  if (ext.size() > 9 || ext.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(ext);
}

std::vector<std::string> FileUtil::GetFilesForPath(const std::string& path, bool slotsOnly) {
  fs::path base(path);
  std::string baseName = base.filename().string();
  fs::path dir = base.parent_path().empty() ? fs::path(".") : base.parent_path();
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  // A folder that is missing or cannot be read gives an empty list, not an error. Files have an
  // error code of their own, so one that vanishes during the scan is skipped without ending it.
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    std::string name = it->path().filename().string();
    // The plain name is matched without regard to case, while the stem of a numbered copy must
    // match exactly. For a base name of "save", "save.12" counts, but "save.old.3" does not: it
    // ends in a number, yet has a second dot.
    bool plain = common::EqualsIgnoreCase(name, baseName);
    // Only "<name>.<number>" counts as a copy: temporary files, locks and
    // files moved aside end in something else.
    bool numbered = name.size() > baseName.size() + 1 && name.compare(0, baseName.size(), baseName) == 0 &&
                    name[baseName.size()] == '.' && GetSlotForPath(name) >= 0 &&
                    name.find('.', baseName.size() + 1) == std::string::npos;
    if (!((plain && !slotsOnly) || numbered)) continue;
    auto t = it->last_write_time(fileEc);
    if (fileEc) continue;
    found.emplace_back(t, (dir / name).string());
  }
  // Folder order is unspecified, so equal times are settled by comparing the paths as text, in
  // descending order. "save.9" therefore comes before "save.10".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  std::vector<std::string> files;
  for (auto& f : found) files.push_back(std::move(f.second));
  return files;
}

CopyList FileUtil::ReadCopies(const std::string& path, const std::string& secret, const std::string& alternatePath,
                              bool useLastModifiedPathIfNoSlots, const GenerationReader& generation) {
  CopyList list;
  Bytes secretBytes = Utf8(secret);
  // When this is set, the plain files are kept out of the first two sets and read as a last set of
  // their own.
  bool slotsOnly = !alternatePath.empty() && useLastModifiedPathIfNoSlots;
  // Checks and ranks one group of files, then appends it to the list. Sorting stays within the
  // group, so the order of the calls below decides which group comes first.
  auto readSet = [&](const std::vector<std::string>& files) {
    std::vector<SlotCopy> copies;
    for (const std::string& file : files) {
      // Recorded before the check, which lets Load tell a folder without files from one where
      // every copy is damaged.
      list.files.push_back(file);
      auto payload = TryLoadFile(file, secretBytes);
      if (!payload) continue;
      SlotCopy c;
      c.path = file;
      // The plain name is tested first because a base name that itself ends in a number, such as
      // "save.2", would otherwise be taken for slot 2.
      c.slot = common::EqualsIgnoreCase(fs::path(file).filename().string(), fs::path(path).filename().string())
                   ? -1
                   : GetSlotForPath(file);
      c.lastWrite = GetLastWriteTimeUtc(file).value_or(fs::file_time_type{});
      // The generation has to be read before the next line moves the payload away.
      if (generation) c.generation = generation(*payload);
      c.payload = std::move(*payload);
      copies.push_back(std::move(c));
    }
    std::stable_sort(copies.begin(), copies.end(), Newer);
    for (auto& c : copies) list.copies.push_back(std::move(c));
  };
  readSet(GetFilesForPath(path, slotsOnly));
  if (!alternatePath.empty()) readSet(GetFilesForPath(alternatePath, slotsOnly));
  // Coming last, a plain file is chosen only when no numbered copy checks out, however new it is.
  // Both plain files go into one set, so they are ranked against each other.
  if (slotsOnly) {
    std::vector<std::string> plain;
    std::error_code ec;
    for (const std::string& p : {path, alternatePath})
      if (fs::is_regular_file(p, ec)) plain.push_back(p);
    std::sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
      return GetLastWriteTimeUtc(a).value_or(fs::file_time_type{}) > GetLastWriteTimeUtc(b).value_or(fs::file_time_type{});
    });
    readSet(plain);
  }
  return list;
}

std::optional<Bytes> FileUtil::Load(const std::string& path, const std::string& secret,
                                    const std::string& alternatePath, bool useLastModifiedPathIfNoSlots,
                                    bool* anyFound, const GenerationReader& generation) {
  // This return leaves anyFound untouched, so the caller should give it a value beforehand.
  if (path.empty()) return std::nullopt;
  CopyList list = ReadCopies(path, secret, alternatePath, useLastModifiedPathIfNoSlots, generation);
  if (anyFound) *anyFound = !list.files.empty();
  if (list.copies.empty()) return std::nullopt;
  return std::move(list.copies.front().payload);
}

int FileUtil::MostRecentSlotOf(const std::vector<SlotCopy>& copies, int slots) {
  if (copies.empty()) return -1;
  const SlotCopy& top = copies.front();
  // Without generations there is no telling which copies belong to one save, so the top copy's
  // slot has to do. The test on slots also keeps the modulo below from dividing by zero.
  if (!top.generation || slots < 1) return top.slot;
  // The copies of one save sit in consecutive slots; write after the last of
  // them so none of the newest copies is replaced.
  std::vector<int> same;
  for (const SlotCopy& c : copies)
    if (c.generation == top.generation && c.slot >= 0) same.push_back(c.slot);
  // Looks for the end of the run: the copy whose following slot is not part of the same save. With
  // 5 slots and the newest generation in 4 and 0, slot 4 is followed by 0, which belongs to the
  // run, while 0 is followed by 1, which does not. The result is 0 and the next save starts at 1.
  for (const SlotCopy& c : copies) {
    if (c.generation != top.generation || c.slot < 0) continue;
    int next = (c.slot + 1) % slots;
    if (std::find(same.begin(), same.end(), next) == same.end()) return c.slot;
  }
  // Reached when the newest generation fills every slot, so the run has no end, or when only the
  // plain file carries it. In the latter case the result is -1 and writing starts at slot 0.
  return top.slot;
}

int FileUtil::GetMostRecentSlot(const std::string& path, const std::string& secret, int slots,
                                const GenerationReader& generation) {
  // With no alternate path the plain file is ranked together with the numbered copies, so it can
  // come out on top and give -1.
  CopyList list = ReadCopies(path, secret, {}, true, generation);
  if (!list.copies.empty()) return MostRecentSlotOf(list.copies, slots);
  // No copy checks out, so the newest file by time sets the position, and the rotation carries on
  // after it even though its content is unusable.
  std::vector<std::string> files = GetFilesForPath(path, false);
  if (files.empty()) return -1;
  if (common::EqualsIgnoreCase(fs::path(files.front()).filename().string(), fs::path(path).filename().string()))
    return -1;
  return GetSlotForPath(files.front());
}

// ---- Moving damaged files aside ----------------------------------------------

bool FileUtil::MoveAside(const std::string& path, const std::vector<std::string>& files, std::string* folder) {
  // Nothing to move counts as success, and no folder is made for it.
  if (files.empty()) return true;
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  auto day = std::chrono::floor<std::chrono::days>(now);
  std::chrono::year_month_day ymd{day};
  std::chrono::hh_mm_ss<std::chrono::seconds> hms{now - day};
  char stamp[40];
  // Fixed-width fields from year down to second make the folder names sort by time.
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  fs::path root = fs::path(path).string() + ".damaged";
  fs::path target = root / stamp;
  std::error_code ec;
  // Two moves within the same second would share a folder name, so later ones get "-2", "-3" and
  // so on. This keeps files from an earlier move from being replaced by new ones of the same name.
  for (int n = 2; fs::exists(target, ec); ++n) target = root / (std::string(stamp) + "-" + std::to_string(n));
  fs::create_directories(target, ec);
  if (ec) return false;
  bool ok = true;
  // One file that cannot be moved does not hold back the rest; it only turns the result false.
  for (const std::string& f : files) {
    fs::rename(f, target / fs::path(f).filename(), ec);
    if (ec) ok = false;
  }
  // The renames take entries out of one folder and add them to another, so both are flushed. The
  // outcome of these flushes does not affect the result.
  FileOps::System().SyncDirectory(target.string());
  FileOps::System().SyncDirectory(FolderOf(path));
  if (folder) *folder = target.string();
  return ok;
}

// ---- Utilities ---------------------------------------------------------------

std::optional<Bytes> FileUtil::ReadAllBytes(const std::string& filename) {
  return ReadFileLimited(filename, kMaxReadAllBytes);
}

bool FileUtil::WriteAllBytes(const std::string& filename, const Bytes& bytes, FileOps& ops) {
  return WriteDurably(filename, bytes, ops);
}

// A short read keeps what it got and asks for the remainder; once the stream has nothing more to
// give, the count is zero and the loop fails. A count of zero succeeds without touching the
// stream. The buffer must have room for offset + count bytes.
bool FileUtil::ReadFully(std::istream& stream, uint8_t* buffer, size_t offset, size_t count) {
  size_t done = 0;
  while (done < count) {
    stream.read(reinterpret_cast<char*>(buffer + offset + done), static_cast<std::streamsize>(count - done));
    std::streamsize n = stream.gcount();
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileUtil::ArraysAreEqual(const Bytes* a, const Bytes* b) {
  // Null equals only null; an empty array and a null one are different.
  if (!a || !b) return a == b;
  return *a == *b;
}

std::optional<fs::file_time_type> FileUtil::GetLastWriteTimeUtc(const std::string& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return t;
}

bool FileUtil::SetLastWriteTimeUtc(const std::string& path, fs::file_time_type time) {
  std::error_code ec;
  fs::last_write_time(path, time, ec);
  return !ec;
}

// Rows are written in the order given, duplicates included, and ReadStringStringDictionary returns
// them the same way.
void FileUtil::WriteStringStringDictionary(ByteWriter& w,
                                           const std::vector<std::pair<std::string, std::string>>& table) {
  w.WriteInt32(static_cast<int32_t>(table.size()));
  for (const auto& [k, v] : table) {
    w.WriteString(k);
    w.WriteString(v);
  }
}

std::optional<std::vector<std::pair<std::string, std::string>>> FileUtil::ReadStringStringDictionary(ByteReader& r) {
  // Even two empty strings take a length byte each, so a pair needs at least 2 bytes. With 10
  // bytes left, a count above 5 is refused before memory is reserved for it.
  auto count = r.ReadCount(2);
  if (!count) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> table;
  table.reserve(static_cast<size_t>(*count));
  for (int32_t i = 0; i < *count; ++i) {
    auto k = r.ReadString();
    // The value is read only after the key succeeded, so testing the value alone covers both. A
    // table that breaks off midway is dropped whole.
    auto v = k ? r.ReadString() : std::nullopt;
    if (!v) return std::nullopt;
    table.emplace_back(std::move(*k), std::move(*v));
  }
  return table;
}

}  // namespace Torvi::Common
