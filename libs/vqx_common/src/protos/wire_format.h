#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace vqx::protos::wire {

enum class WireType : std::uint8_t {
  Varint = 0,
  Fixed64 = 1,
  LengthDelimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  Fixed32 = 5,
};

// Deepest nesting of records and skipped groups that decoding enters.
inline constexpr int kMaxDepth = 100;

constexpr std::uint32_t make_tag(std::uint32_t number, WireType type) {
  return (number << 3) | static_cast<std::uint32_t>(type);
}

constexpr std::size_t varint_size(std::uint64_t value) {
  std::size_t size = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++size;
  }
  return size;
}

// Fills a buffer whose exact size was computed beforehand; never grows.
class Writer {
 public:
  explicit Writer(std::span<std::uint8_t> out) : next_(out.data()), end_(out.data() + out.size()) {}

  void varint(std::uint64_t value) {
    while (value >= 0x80) {
      *next_++ = static_cast<std::uint8_t>(value | 0x80);
      value >>= 7;
    }
    *next_++ = static_cast<std::uint8_t>(value);
  }
  void tag(std::uint32_t number, WireType type) { varint(make_tag(number, type)); }
  void fixed(std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) *next_++ = static_cast<std::uint8_t>(value >> (8 * i));
  }
  void raw(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) std::memcpy(next_, bytes.data(), bytes.size());
    next_ += bytes.size();
  }
  void raw(std::string_view text) { raw(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())); }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - next_); }

 private:
  std::uint8_t* next_;
  std::uint8_t* end_;
};

// Reads a byte string in place. Every read checks the bytes left and fails, without moving,
// when the value would run past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : next_(in.data()), end_(in.data() + in.size()) {}

  bool at_end() const { return next_ == end_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - next_); }

  // At most 10 bytes, the 10th no more than 1.
  bool varint64(std::uint64_t& value);
  // At most 5 bytes and a value below 2^32.
  bool varint32(std::uint32_t& value);
  bool fixed(std::uint64_t& value, std::size_t width);
  bool bytes(std::size_t length, std::span<const std::uint8_t>& out);
  bool skip(std::size_t length);

 private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
};

bool is_utf8(std::span<const std::uint8_t> bytes);

}  // namespace vqx::protos::wire
