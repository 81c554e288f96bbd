#include "ipc/json/error.h"

#include "base/utf8.h"
#include "ipc/json/number_format.h"

namespace marovane::ipc::json {

std::string_view error_code_text(ErrorCode code) {
  switch (code) {
    case ErrorCode::EofWhileParsingList: return "EOF while parsing a list";
    case ErrorCode::EofWhileParsingObject: return "EOF while parsing an object";
    case ErrorCode::EofWhileParsingString: return "EOF while parsing a string";
    case ErrorCode::EofWhileParsingValue: return "EOF while parsing a value";
    case ErrorCode::ExpectedColon: return "expected `:`";
    case ErrorCode::ExpectedListCommaOrEnd: return "expected `,` or `]`";
    case ErrorCode::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
    case ErrorCode::ExpectedSomeIdent: return "expected ident";
    case ErrorCode::ExpectedSomeValue: return "expected value";
    case ErrorCode::InvalidEscape: return "invalid escape";
    case ErrorCode::InvalidNumber: return "invalid number";
    case ErrorCode::NumberOutOfRange: return "number out of range";
    case ErrorCode::InvalidUnicodeCodePoint: return "invalid unicode code point";
    case ErrorCode::ControlCharacterWhileParsingString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case ErrorCode::KeyMustBeAString: return "key must be a string";
    case ErrorCode::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
    case ErrorCode::TrailingComma: return "trailing comma";
    case ErrorCode::TrailingCharacters: return "trailing characters";
    case ErrorCode::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
    case ErrorCode::RecursionLimitExceeded: return "recursion limit exceeded";
  }
  return "unknown error";
}

Unexpected Unexpected::null() { return Unexpected("null"); }
Unexpected Unexpected::boolean(bool value) {
  return Unexpected(value ? "boolean `true`" : "boolean `false`");
}
Unexpected Unexpected::unsigned_integer(std::uint64_t value) {
  return Unexpected("integer `" + std::to_string(value) + "`");
}
Unexpected Unexpected::signed_integer(std::int64_t value) {
  return Unexpected("integer `" + std::to_string(value) + "`");
}
Unexpected Unexpected::floating(double value) {
  return Unexpected("floating point `" + format_double(value) + "`");
}
Unexpected Unexpected::string(std::string_view value) {
  return Unexpected("string " + vqx::quoted_for_message(value));
}
Unexpected Unexpected::sequence() { return Unexpected("sequence"); }
Unexpected Unexpected::map() { return Unexpected("map"); }
Unexpected Unexpected::unit_variant() { return Unexpected("unit variant"); }
Unexpected Unexpected::newtype_variant() { return Unexpected("newtype variant"); }

Error::Error(std::string message) : message_(std::move(message)), text_(message_) {}

Error Error::syntax(ErrorCode code) { return Error(std::string(error_code_text(code))); }

Error Error::missing_field(std::string_view field) {
  return Error("missing field `" + std::string(field) + "`");
}

Error Error::duplicate_field(std::string_view field) {
  return Error("duplicate field `" + std::string(field) + "`");
}

Error Error::invalid_type(const Unexpected& found, std::string_view expected) {
  return Error("invalid type: " + found.describe() + ", expected " + std::string(expected));
}

Error Error::invalid_value(const Unexpected& found, std::string_view expected) {
  return Error("invalid value: " + found.describe() + ", expected " + std::string(expected));
}

Error Error::invalid_length(std::size_t length, std::string_view expected) {
  return Error("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

Error Error::unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
  std::string message = "unknown variant `" + std::string(name) + "`, ";
  if (expected.empty()) return Error(message + "there are no variants");
  message += "expected ";
  if (expected.size() == 1) return Error(message + "`" + std::string(expected[0]) + "`");
  if (expected.size() == 2)
    return Error(message + "`" + std::string(expected[0]) + "` or `" + std::string(expected[1]) + "`");
  message += "one of ";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i > 0) message += ", ";
    message += "`" + std::string(expected[i]) + "`";
  }
  return Error(message);
}

Error Error::at(std::size_t line, std::size_t column) const {
  if (has_position()) return *this;
  Error placed(message_);
  placed.line_ = line;
  placed.column_ = column;
  placed.text_ = message_ + " at line " + std::to_string(line) + " column " + std::to_string(column);
  return placed;
}

std::string elements_in_sequence(std::size_t count) {
  return count == 1 ? "1 element in sequence" : std::to_string(count) + " elements in sequence";
}

}  // namespace marovane::ipc::json
