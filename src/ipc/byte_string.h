#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ipc/json/codec.h"

namespace marovane::ipc {

// A block of bytes that the other side may send either as an array of integers 0 to 255 or as
// a JSON string taken as its bytes. Written as the array.
//
// The two routes differ on a string: read from the text it is taken unvalidated (control codes
// as they stand, a lone surrogate escape as its three UTF-8 bytes), while a kept value was
// validated when it was kept, so the same text fails there.
struct ByteString {
  std::vector<std::uint8_t> bytes;

  ByteString() = default;
  ByteString(std::vector<std::uint8_t> value) : bytes(std::move(value)) {}  // NOLINT: implicit
  ByteString(std::initializer_list<std::uint8_t> value) : bytes(value) {}

  friend bool operator==(const ByteString&, const ByteString&) = default;
};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct Codec<ByteString> {
  // A kept array reserves at most this many bytes up front.
  static constexpr std::size_t kReserveCap = 4096;

  static ByteString read(Reader& reader) {
    const auto c = reader.skip_whitespace();
    if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
    if (*c == '[') return Codec<std::vector<std::uint8_t>>::read(reader);
    if (*c != '"') throw reader.peek_invalid_type("byte array");
    reader.eat();
    const std::string text = reader.parse_string_bytes();
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  static ByteString read(BufferedValue&& value) {
    if (value.kind() == BufferedValue::Kind::String) {
      const std::string& text = value.as_string();
      return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    if (value.kind() != BufferedValue::Kind::Sequence) throw Error::invalid_type(value.unexpected(), "byte array");
    std::vector<std::uint8_t> out;
    out.reserve(std::min(value.as_sequence().size(), kReserveCap));
    for (auto& item : value.as_sequence()) out.push_back(Codec<std::uint8_t>::read(std::move(item)));
    return out;
  }
  static void write(Writer& writer, const ByteString& value) {
    Codec<std::vector<std::uint8_t>>::write(writer, value.bytes);
  }
};

}  // namespace marovane::ipc::json
