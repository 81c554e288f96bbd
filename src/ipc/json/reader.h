#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ipc/json/error.h"

namespace marovane::ipc::json {

// A JSON number as the reader classifies it: a non-negative integer, a negative integer, or a
// float (a fraction, an exponent, "-0", or an integer beyond the 64-bit ranges).
struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  Unexpected unexpected() const;
};

class SeqAccess;
class MapAccess;

// A pull reader over one JSON text. Decoders walk the text with it token by token, so they
// see keys in their order and see repeated keys, and every failure carries the exact position
// " at line L column C": line counted from 1, column the byte offset within the line of the
// last character read (of the next character for a failure found by looking ahead).
// The text must be valid UTF-8 (the frame decoder checks it first). Failures are thrown as
// `Error`; the public decoders turn them into values.
class Reader {
 public:
  // Arrays and objects reaching this nesting level are refused (the outermost counts as 1).
  static constexpr int kDepthLimit = 128;

  explicit Reader(std::string_view text, int depth_limit = kDepthLimit);

  std::size_t index() const { return index_; }
  std::string_view text() const { return text_; }

  // The error placed where the reader stands (an error with a position keeps its own).
  Error here(const Error& error) const;
  Error error(ErrorCode code) const;
  Error peek_error(ErrorCode code) const;

  // Skips blanks (space, tab, line feed, carriage return) and shows the next character.
  std::optional<char> skip_whitespace();
  std::optional<char> peek() const;
  void eat() { ++index_; }

  // Counts one nesting level while the reader stands at an opening '[' or '{'; the level is
  // given back when the guard ends.
  class Nest {
   public:
    explicit Nest(Reader* reader) : reader_(reader) {}
    Nest(Nest&& other) noexcept : reader_(other.reader_) { other.reader_ = nullptr; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    Nest& operator=(Nest&&) = delete;
    ~Nest() {
      if (reader_ != nullptr) ++reader_->remaining_depth_;
    }

   private:
    Reader* reader_;
  };
  Nest enter();

  // Tokens.
  void parse_ident(std::string_view rest);  // the first letter is already eaten
  std::string parse_string_content();        // the opening quote is already eaten
  // The same taken as bytes without validation: control codes stand as they are and a lone
  // surrogate escape becomes the three bytes the UTF-8 scheme gives its value.
  std::string parse_string_bytes();
  Number parse_number();                     // at '-' or a digit
  void parse_object_colon();
  void end_seq();
  void end_map();
  // After the outermost value only blanks may follow.
  void finish();

  // Values.
  void ignore_value();  // any well-formed value, not subject to the nesting limit
  // The failure for a value of the wrong kind; a scalar is read (so its own syntax errors win
  // and the position stands after it), an array or object is not entered.
  Error peek_invalid_type(std::string_view expected);
  std::string read_string(std::string_view expected = "a string");
  bool read_bool(std::string_view expected = "a boolean");
  Number read_number(std::string_view expected);
  // Reads a null when one stands next and tells whether it did.
  bool read_null_if_present();

  // Reads the array or object the reader stands at, handing the callback an accessor. A
  // failure of the callback without a position gets the position after the container's end
  // (when it can be read) or where reading stopped.
  template <class Visit>
  auto read_seq(Visit&& visit) -> std::invoke_result_t<Visit, SeqAccess&>;
  template <class Visit>
  auto read_map(Visit&& visit) -> std::invoke_result_t<Visit, MapAccess&>;

 private:
  struct Position {
    std::size_t line;
    std::size_t column;
  };
  Position position_of(std::size_t index) const;
  void parse_escape(std::string& out);
  void parse_unicode_escape(std::string& out);
  void parse_unicode_escape_lenient(std::string& out);
  std::uint16_t decode_hex_escape();
  void ignore_string();
  void ignore_number();
  void scan_integer_part();
  void scan_fraction_and_exponent();

  template <class Container, class Visit, class End>
  auto read_container(Visit&& visit, End end) -> std::invoke_result_t<Visit, Container&>;

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_;
};

// Walks the elements of an array; `has_next` reads the separating comma.
class SeqAccess {
 public:
  explicit SeqAccess(Reader& reader) : reader_(reader) {}
  bool has_next();
  Reader& reader() { return reader_; }

 private:
  Reader& reader_;
  bool first_ = true;
};

// Walks the keys of an object; `next_key` gives the key after escape decoding and leaves the
// reader before its colon, or gives nothing at the closing brace.
class MapAccess {
 public:
  explicit MapAccess(Reader& reader) : reader_(reader) {}
  std::optional<std::string> next_key();
  Reader& reader() { return reader_; }

 private:
  Reader& reader_;
  bool first_ = true;
};

template <class Container, class Visit, class End>
auto Reader::read_container(Visit&& visit, End end) -> std::invoke_result_t<Visit, Container&> {
  auto nest = enter();
  eat();
  Container access(*this);
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Visit, Container&>>) {
      visit(access);
      (this->*end)();
    } else {
      auto result = visit(access);
      (this->*end)();
      return result;
    }
  } catch (const Error& failure) {
    if (failure.has_position()) throw;
    try {
      (this->*end)();
    } catch (const Error&) {
      // The container's own failure wins; reading simply stopped here.
    }
    throw here(failure);
  }
}

template <class Visit>
auto Reader::read_seq(Visit&& visit) -> std::invoke_result_t<Visit, SeqAccess&> {
  return read_container<SeqAccess>(std::forward<Visit>(visit), &Reader::end_seq);
}

template <class Visit>
auto Reader::read_map(Visit&& visit) -> std::invoke_result_t<Visit, MapAccess&> {
  return read_container<MapAccess>(std::forward<Visit>(visit), &Reader::end_map);
}

}  // namespace marovane::ipc::json
