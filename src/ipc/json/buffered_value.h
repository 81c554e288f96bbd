#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ipc/json/error.h"

namespace marovane::ipc::json {

class Reader;
class Writer;

// One JSON value kept in memory, as a decoder holds a content that arrived before its tag.
// Unlike a plain document tree it keeps what the strict decoders must still see: the keys of
// an object in their order, repeated keys included, and the three kinds of JSON number (a
// non-negative integer, a negative integer, a float).
class BufferedValue {
 public:
  enum class Kind { Null, Bool, Unsigned, Signed, Float, String, Sequence, Map };
  using Sequence = std::vector<BufferedValue>;
  using Entry = std::pair<std::string, BufferedValue>;
  using Map = std::vector<Entry>;

  BufferedValue();  // null
  explicit BufferedValue(bool value) : value_(value) {}
  explicit BufferedValue(std::uint64_t value) : value_(value) {}
  explicit BufferedValue(std::int64_t value) : value_(value) {}
  explicit BufferedValue(double value) : value_(value) {}
  explicit BufferedValue(std::string value) : value_(std::move(value)) {}
  explicit BufferedValue(Sequence value) : value_(std::move(value)) {}
  explicit BufferedValue(Map value) : value_(std::move(value)) {}

  // Out of line: a value nests values, and every content that keeps one would otherwise
  // compile the whole tree's copy, move and comparison again.
  BufferedValue(const BufferedValue& other);
  BufferedValue(BufferedValue&& other) noexcept;
  BufferedValue& operator=(const BufferedValue& other);
  BufferedValue& operator=(BufferedValue&& other) noexcept;
  ~BufferedValue();

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is_null() const { return kind() == Kind::Null; }

  bool as_bool() const { return std::get<bool>(value_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(value_); }
  std::int64_t as_signed() const { return std::get<std::int64_t>(value_); }
  double as_float() const { return std::get<double>(value_); }
  std::string& as_string() { return std::get<std::string>(value_); }
  const std::string& as_string() const { return std::get<std::string>(value_); }
  Sequence& as_sequence() { return std::get<Sequence>(value_); }
  const Sequence& as_sequence() const { return std::get<Sequence>(value_); }
  Map& as_map() { return std::get<Map>(value_); }
  const Map& as_map() const { return std::get<Map>(value_); }

  // How error texts describe this value ("null", "integer `5`", "sequence", ...).
  Unexpected unexpected() const;

  friend bool operator==(const BufferedValue& a, const BufferedValue& b);

 private:
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Sequence,
               Map>
      value_;
};

// Reads the next value whole: strings are validated and decoded, arrays and objects count
// against the reader's nesting limit.
BufferedValue buffer_json_value(Reader& reader);

// Writes a kept value back as compact JSON, object keys in their kept order. A float that is
// not finite has no JSON form and is written as null.
void write_buffered(Writer& writer, const BufferedValue& value);

}  // namespace marovane::ipc::json
