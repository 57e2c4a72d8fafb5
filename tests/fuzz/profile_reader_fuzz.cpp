// Feeds arbitrary bytes to the save reader, both as a slot file and as a
// payload past its digest (which would otherwise stop almost every input).
// Besides crashes and sanitizer reports it checks the one property a save
// format owes its players: whatever the reader accepts, the writer writes
// back so that it reads the same again.
//
// Seeds: FUZZ_WRITE_SEEDS=<folder> profile_reader_fuzz writes a new and a
// fully populated profile, as payloads and as slot files, and exits.
#include "engine/Log.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSupport.h"
#include "profile/Torvi/Common/FileUtil.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using Torvi::Common::Bytes;
using Torvi::Common::FileUtil;

namespace {

Bytes g_salt;
const Timestamp kNow = profile_test::Utc(2024, 3, 1, 12);

void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

void WriteSeeds(const std::string& dir) {
  ProfileState fresh = ProfileState::New(kNow);
  ProfileState full = profile_test::FullyPopulated();
  full.saveCounter = 12;
  int n = 0;
  for (const ProfileState* s : {&fresh, &full}) {
    Bytes payload = ProfileCodec::Encode(*s);
    WriteFile(dir + "/payload" + std::to_string(n), payload);
    WriteFile(dir + "/slot" + std::to_string(n), FileUtil::MakeSlotBytes(payload.data(), payload.size(), g_salt));
    ++n;
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "profile_reader_fuzz: %s\n", what);
  std::abort();
}

void CheckRoundTrip(const Bytes& payload) {
  ProfileCodec::Decoded first = ProfileCodec::Decode(payload, kNow);
  ProfileCodec::ReadSaveCounter(payload);
  if (first.status != ProfileCodec::Decoded::Status::Ok) return;
  Bytes written = ProfileCodec::Encode(first.state);
  ProfileCodec::Decoded second = ProfileCodec::Decode(written, kNow);
  if (second.status != ProfileCodec::Decoded::Status::Ok) Fail("a profile it wrote cannot be read back");
  if (!(second.state == first.state)) Fail("a profile read back differs from what was written");
  if (ProfileCodec::Encode(second.state) != written) Fail("writing the same profile twice gives different bytes");
  if (ProfileCodec::ReadSaveCounter(written) != first.state.saveCounter) Fail("the save counter was not kept");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetPrinting(false);
  std::ifstream in(std::string(RUNNER_RESOURCE_DIR) + "/Settings/SaveFormat.json");
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  std::string salt = j.is_object() && j.contains("saveSalt") ? j["saveSalt"].get<std::string>() : "";
  g_salt = FileUtil::Utf8(salt);
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto payload = FileUtil::ParseSlotBytes(data, size, g_salt)) CheckRoundTrip(*payload);
  CheckRoundTrip(Bytes(data, data + size));
  // Any payload the writer wraps must come back out whole.
  Bytes slot = FileUtil::MakeSlotBytes(data, size, g_salt);
  auto back = FileUtil::ParseSlotBytes(slot.data(), slot.size(), g_salt);
  if (!back || *back != Bytes(data, data + size)) Fail("a wrapped payload did not come back");
  return 0;
}
