/*
 * Turns integers and strings into a growing byte buffer and back. The reader keeps one position
 * that moves forward as values are taken, so values must be read in the order they were written.
 */
#include "profile/Torvi/Common/BinaryIO.h"

namespace Torvi::Common {

void ByteWriter::WriteInt32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::WriteString(std::string_view s) {
  auto n = static_cast<uint32_t>(s.size());
  // A set high bit means another group follows. A length of 300 goes out as 0xAC, then 0x02.
  while (n >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

std::optional<int32_t> ByteReader::ReadInt32() {
  if (remaining() < 4) return std::nullopt;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return static_cast<int32_t>(u);
}

std::optional<std::string> ByteReader::ReadString() {
  uint64_t n = 0;
  // Five groups hold any 32-bit length; more is not a length we wrote.
  for (int shift = 0;; shift += 7) {
    if (shift > 28 || remaining() < 1) return std::nullopt;
    uint8_t b = data_[pos_++];
    n |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  if (n > remaining()) return std::nullopt;
  std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return s;
}

std::optional<int32_t> ByteReader::ReadCount(size_t minItemBytes) {
  auto n = ReadInt32();
  if (!n || *n < 0) return std::nullopt;
  // Dividing avoids a product that could overflow. With 9 bytes left and 2 per item, a count of 4
  // passes and 5 is refused.
  if (minItemBytes > 0 && static_cast<uint64_t>(*n) > remaining() / minItemBytes) return std::nullopt;
  return n;
}

bool ByteReader::Skip(size_t n) {
  if (n > remaining()) return false;
  pos_ += n;
  return true;
}

}  // namespace Torvi::Common
