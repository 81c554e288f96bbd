#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace marovane::ipc::json {

// The reader's own syntax failures. Their texts are fixed (see error.cpp).
enum class ErrorCode {
  EofWhileParsingList,
  EofWhileParsingObject,
  EofWhileParsingString,
  EofWhileParsingValue,
  ExpectedColon,
  ExpectedListCommaOrEnd,
  ExpectedObjectCommaOrEnd,
  ExpectedSomeIdent,
  ExpectedSomeValue,
  InvalidEscape,
  InvalidNumber,
  NumberOutOfRange,
  InvalidUnicodeCodePoint,
  ControlCharacterWhileParsingString,
  KeyMustBeAString,
  LoneLeadingSurrogateInHexEscape,
  TrailingComma,
  TrailingCharacters,
  UnexpectedEndOfHexEscape,
  RecursionLimitExceeded,
};

std::string_view error_code_text(ErrorCode code);

// What a decoder found in place of what it expected, worded as the error texts word it:
// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "sequence",
// "map", "unit variant", "newtype variant".
class Unexpected {
 public:
  static Unexpected null();
  static Unexpected boolean(bool value);
  static Unexpected unsigned_integer(std::uint64_t value);
  static Unexpected signed_integer(std::int64_t value);
  static Unexpected floating(double value);
  static Unexpected string(std::string_view value);
  static Unexpected sequence();
  static Unexpected map();
  static Unexpected unit_variant();
  static Unexpected newtype_variant();

  const std::string& describe() const { return text_; }

 private:
  explicit Unexpected(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// One decoding failure: a message built from fixed pieces, and the position in the JSON text
// where the reader stood (line 0 = no position, as for failures found in a buffered value).
// Decoders throw it; the public entry points turn it into a value.
class Error : public std::exception {
 public:
  explicit Error(std::string message);

  static Error syntax(ErrorCode code);
  static Error missing_field(std::string_view field);
  static Error duplicate_field(std::string_view field);
  static Error invalid_type(const Unexpected& found, std::string_view expected);
  static Error invalid_value(const Unexpected& found, std::string_view expected);
  static Error invalid_length(std::size_t length, std::string_view expected);
  static Error unknown_variant(std::string_view name, std::span<const std::string_view> expected);
  static Error custom(std::string message) { return Error(std::move(message)); }

  const std::string& message() const { return message_; }
  bool has_position() const { return line_ != 0; }
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  // The same error placed at a position; an error that already has one keeps it.
  Error at(std::size_t line, std::size_t column) const;

  // The message followed by " at line L column C" when the error has a position.
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string message_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  std::string text_;
};

// "N elements in sequence" / "1 element in sequence": what a fixed-length sequence expected
// when it held more elements.
std::string elements_in_sequence(std::size_t count);

}  // namespace marovane::ipc::json
