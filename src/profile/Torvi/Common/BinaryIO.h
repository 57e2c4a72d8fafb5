// Little-endian integers and length-prefixed strings in a byte buffer, the
// building blocks of the save payload. A string is its UTF-8 byte count as an
// unsigned LEB128 number (seven bits a byte, low group first) followed by the
// bytes. The reader checks every length against the bytes that remain, so a
// damaged or hostile file can only make it fail, never overread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Torvi::Common {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  explicit ByteWriter(size_t capacity = 0) { bytes_.reserve(capacity); }
  void WriteInt32(int32_t v);
  void WriteString(std::string_view s);
  void WriteBytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  const Bytes& bytes() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const Bytes& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  std::optional<int32_t> ReadInt32();
  std::optional<std::string> ReadString();
  // A count of items that each take at least minItemBytes: nothing when
  // negative or when the remaining bytes cannot hold that many.
  std::optional<int32_t> ReadCount(size_t minItemBytes);
  bool Skip(size_t n);
  size_t remaining() const { return size_ - pos_; }
  size_t position() const { return pos_; }
  const uint8_t* cursor() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace Torvi::Common
