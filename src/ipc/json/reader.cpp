#include "ipc/json/reader.h"

#include "ipc/json/utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace marovane::ipc::json {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


// Whether an out-of-range decimal text is too large (rather than too small) for a double: the
// decimal exponent of its first significant digit decides.
bool decimal_overflows(std::string_view text) {
  if (text.front() == '-') text.remove_prefix(1);
  const auto e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  const auto point = mantissa.find('.');
  const std::string_view integer = mantissa.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  long long magnitude = 0;
  if (const auto nz = integer.find_first_not_of('0'); nz != std::string_view::npos) {
    magnitude = static_cast<long long>(integer.size() - nz) - 1;
  } else if (const auto fz = fraction.find_first_not_of('0'); fz != std::string_view::npos) {
    magnitude = -static_cast<long long>(fz) - 1;
  } else {
    return false;
  }
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    bool negative = false;
    if (text[k] == '+' || text[k] == '-') negative = text[k++] == '-';
    for (; k < text.size(); ++k)
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[k] - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

}  // namespace

Unexpected Number::unexpected() const {
  switch (kind) {
    case Kind::Unsigned: return Unexpected::unsigned_integer(u);
    case Kind::Signed: return Unexpected::signed_integer(i);
    case Kind::Float: return Unexpected::floating(f);
  }
  return Unexpected::floating(f);
}

Reader::Reader(std::string_view text, int depth_limit)
    : text_(text), remaining_depth_(depth_limit) {}

Reader::Position Reader::position_of(std::size_t index) const {
  const auto before = text_.substr(0, index);
  const auto last_newline = before.rfind('\n');
  const std::size_t start_of_line = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  std::size_t line = 1;
  for (std::size_t k = 0; k < start_of_line; ++k)
    if (text_[k] == '\n') ++line;
  return {line, index - start_of_line};
}

Error Reader::here(const Error& error) const {
  const auto pos = position_of(index_);
  return error.at(pos.line, pos.column);
}

Error Reader::error(ErrorCode code) const { return here(Error::syntax(code)); }

Error Reader::peek_error(ErrorCode code) const {
  const auto pos = position_of(std::min(text_.size(), index_ + 1));
  return Error::syntax(code).at(pos.line, pos.column);
}

std::optional<char> Reader::peek() const {
  if (index_ >= text_.size()) return std::nullopt;
  return text_[index_];
}

std::optional<char> Reader::skip_whitespace() {
  while (index_ < text_.size()) {
    const char c = text_[index_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
    ++index_;
  }
  return std::nullopt;
}

Reader::Nest Reader::enter() {
  if (remaining_depth_ <= 1) throw peek_error(ErrorCode::RecursionLimitExceeded);
  --remaining_depth_;
  return Nest(this);
}

void Reader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingValue);
    const char c = text_[index_++];
    if (c != expected) throw error(ErrorCode::ExpectedSomeIdent);
  }
}

std::uint16_t Reader::decode_hex_escape() {
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    throw error(ErrorCode::EofWhileParsingString);
  }
  std::uint16_t value = 0;
  bool valid = true;
  for (int k = 0; k < 4; ++k) {
    const int digit = hex_value(text_[index_ + static_cast<std::size_t>(k)]);
    if (digit < 0) valid = false;
    value = static_cast<std::uint16_t>((value << 4) | (digit < 0 ? 0 : digit));
  }
  index_ += 4;
  if (!valid) throw error(ErrorCode::InvalidEscape);
  return value;
}

void Reader::parse_unicode_escape(std::string& out) {
  const std::uint16_t first = decode_hex_escape();
  if (first >= 0xDC00 && first <= 0xDFFF) throw error(ErrorCode::LoneLeadingSurrogateInHexEscape);
  if (first < 0xD800 || first > 0xDBFF) {
    append_utf8(out, first);
    return;
  }
  // A leading surrogate must be followed by the escape of a trailing one.
  for (char expected : {'\\', 'u'}) {
    const auto c = peek();
    if (!c) throw error(ErrorCode::EofWhileParsingString);
    eat();
    if (*c != expected) throw error(ErrorCode::UnexpectedEndOfHexEscape);
  }
  const std::uint16_t second = decode_hex_escape();
  if (second < 0xDC00 || second > 0xDFFF) throw error(ErrorCode::LoneLeadingSurrogateInHexEscape);
  const std::uint32_t cp = ((static_cast<std::uint32_t>(first - 0xD800) << 10) |
                            static_cast<std::uint32_t>(second - 0xDC00)) + 0x10000;
  append_utf8(out, cp);
}

void Reader::parse_escape(std::string& out) {
  if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
  const char c = text_[index_++];
  switch (c) {
    case '"': out.push_back('"'); break;
    case '\\': out.push_back('\\'); break;
    case '/': out.push_back('/'); break;
    case 'b': out.push_back('\b'); break;
    case 'f': out.push_back('\f'); break;
    case 'n': out.push_back('\n'); break;
    case 'r': out.push_back('\r'); break;
    case 't': out.push_back('\t'); break;
    case 'u': parse_unicode_escape(out); break;
    default: throw error(ErrorCode::InvalidEscape);
  }
}

std::string Reader::parse_string_content() {
  std::string out;
  while (true) {
    const std::size_t start = index_;
    while (index_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[index_]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++index_;
    }
    out.append(text_.substr(start, index_ - start));
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
    const char c = text_[index_++];
    if (c == '"') return out;
    if (c == '\\') {
      parse_escape(out);
      continue;
    }
    throw error(ErrorCode::ControlCharacterWhileParsingString);
  }
}

std::string Reader::parse_string_bytes() {
  std::string out;
  while (true) {
    const std::size_t start = index_;
    while (index_ < text_.size() && text_[index_] != '"' && text_[index_] != '\\') ++index_;
    out.append(text_.substr(start, index_ - start));
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
    if (text_[index_++] == '"') return out;
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
    if (text_[index_] == 'u') {
      ++index_;
      parse_unicode_escape_lenient(out);
    } else {
      parse_escape(out);
    }
  }
}

void Reader::parse_unicode_escape_lenient(std::string& out) {
  const std::uint16_t first = decode_hex_escape();
  const bool leading = first >= 0xD800 && first <= 0xDBFF;
  // A leading surrogate pairs with an escaped trailing one right behind it; any other surrogate
  // stands alone.
  if (leading && text_.substr(index_, 2) == "\\u") {
    const std::size_t mark = index_;
    index_ += 2;
    const std::uint16_t second = decode_hex_escape();
    if (second >= 0xDC00 && second <= 0xDFFF) {
      append_utf8(out, ((static_cast<std::uint32_t>(first - 0xD800) << 10) |
                        static_cast<std::uint32_t>(second - 0xDC00)) + 0x10000);
      return;
    }
    index_ = mark;
  }
  append_utf8(out, first);
}

void Reader::ignore_string() {
  while (true) {
    while (index_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[index_]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++index_;
    }
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
    const char c = text_[index_++];
    if (c == '"') return;
    if (c != '\\') throw error(ErrorCode::ControlCharacterWhileParsingString);
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingString);
    const char escape = text_[index_++];
    switch (escape) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      // A skipped value is never turned into text, so surrogates are not paired here.
      case 'u': decode_hex_escape(); break;
      default: throw error(ErrorCode::InvalidEscape);
    }
  }
}

void Reader::scan_integer_part() {
  if (peek() == '-') eat();
  if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingValue);
  const char first = text_[index_++];
  if (first == '0') {
    if (const auto next = peek(); next && is_digit(*next)) throw peek_error(ErrorCode::InvalidNumber);
  } else if (first >= '1' && first <= '9') {
    while (const auto next = peek()) {
      if (!is_digit(*next)) break;
      eat();
    }
  } else {
    throw error(ErrorCode::InvalidNumber);
  }
}

void Reader::scan_fraction_and_exponent() {
  if (peek() == '.') {
    eat();
    bool any = false;
    while (const auto next = peek()) {
      if (!is_digit(*next)) break;
      eat();
      any = true;
    }
    if (!any) {
      throw peek_error(peek() ? ErrorCode::InvalidNumber : ErrorCode::EofWhileParsingValue);
    }
  }
  if (const auto e = peek(); e == 'e' || e == 'E') {
    eat();
    if (const auto sign = peek(); sign == '+' || sign == '-') eat();
    if (index_ >= text_.size()) throw error(ErrorCode::EofWhileParsingValue);
    if (!is_digit(text_[index_++])) throw error(ErrorCode::InvalidNumber);
    while (const auto next = peek()) {
      if (!is_digit(*next)) break;
      eat();
    }
  }
}

void Reader::ignore_number() {
  scan_integer_part();
  scan_fraction_and_exponent();
}

Number Reader::parse_number() {
  const std::size_t start = index_;
  scan_integer_part();
  const std::size_t integer_end = index_;
  scan_fraction_and_exponent();
  const std::string_view literal = text_.substr(start, index_ - start);
  Number number;
  if (index_ == integer_end) {
    const bool negative = literal.front() == '-';
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) {
      if (!negative) {
        number.kind = Number::Kind::Unsigned;
        number.u = magnitude;
        return number;
      }
      if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
        number.kind = Number::Kind::Signed;
        number.i = magnitude == 0 ? 0 : static_cast<std::int64_t>(0 - magnitude);
        return number;
      }
    }
    // Beyond the 64-bit ranges the integer is kept as the nearest float.
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (decimal_overflows(literal)) throw error(ErrorCode::NumberOutOfRange);
    value = literal.front() == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc() || ptr != literal.data() + literal.size() || !std::isfinite(value)) {
    throw error(ErrorCode::NumberOutOfRange);
  }
  number.kind = Number::Kind::Float;
  number.f = value;
  return number;
}

void Reader::parse_object_colon() {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingObject);
  if (*c != ':') throw peek_error(ErrorCode::ExpectedColon);
  eat();
}

void Reader::end_seq() {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingList);
  if (*c == ']') {
    eat();
    return;
  }
  if (*c == ',') {
    eat();
    if (skip_whitespace() == ']') throw peek_error(ErrorCode::TrailingComma);
  }
  throw peek_error(ErrorCode::TrailingCharacters);
}

void Reader::end_map() {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingObject);
  if (*c == '}') {
    eat();
    return;
  }
  if (*c == ',') throw peek_error(ErrorCode::TrailingComma);
  throw peek_error(ErrorCode::TrailingCharacters);
}

void Reader::finish() {
  if (skip_whitespace()) throw peek_error(ErrorCode::TrailingCharacters);
}

void Reader::ignore_value() {
  // Iterative, with the open containers on a stack of their opening characters, so a skipped
  // value may nest as deep as it likes.
  std::string open;
  auto read_key_and_colon = [this] {
    const auto c = skip_whitespace();
    if (!c) throw peek_error(ErrorCode::EofWhileParsingObject);
    if (*c != '"') throw peek_error(ErrorCode::KeyMustBeAString);
    eat();
    ignore_string();
    parse_object_colon();
  };
  while (true) {
    const auto c = skip_whitespace();
    if (!c) throw peek_error(ErrorCode::EofWhileParsingValue);
    bool opened = false;
    switch (*c) {
      case 'n': eat(); parse_ident("ull"); break;
      case 't': eat(); parse_ident("rue"); break;
      case 'f': eat(); parse_ident("alse"); break;
      case '"': eat(); ignore_string(); break;
      case '[':
        eat();
        if (skip_whitespace() == ']') {
          eat();
        } else {
          open.push_back('[');
          opened = true;
        }
        break;
      case '{':
        eat();
        if (skip_whitespace() == '}') {
          eat();
        } else {
          open.push_back('{');
          read_key_and_colon();
          opened = true;
        }
        break;
      default:
        if (*c == '-' || is_digit(*c)) {
          ignore_number();
          break;
        }
        throw peek_error(ErrorCode::ExpectedSomeValue);
    }
    if (opened) continue;
    // A value is complete: close finished containers or move on to the next member.
    while (true) {
      if (open.empty()) return;
      const char frame = open.back();
      const auto next = skip_whitespace();
      if (!next) {
        throw peek_error(frame == '[' ? ErrorCode::EofWhileParsingList
                                      : ErrorCode::EofWhileParsingObject);
      }
      if (*next == ',') {
        eat();
        if (frame == '{') read_key_and_colon();
        break;
      }
      if ((frame == '[' && *next == ']') || (frame == '{' && *next == '}')) {
        eat();
        open.pop_back();
        continue;
      }
      throw peek_error(frame == '[' ? ErrorCode::ExpectedListCommaOrEnd
                                    : ErrorCode::ExpectedObjectCommaOrEnd);
    }
  }
}

Error Reader::peek_invalid_type(std::string_view expected) {
  const auto c = peek().value_or('\0');
  switch (c) {
    case 'n': eat(); parse_ident("ull"); return here(Error::invalid_type(Unexpected::null(), expected));
    case 't':
      eat();
      parse_ident("rue");
      return here(Error::invalid_type(Unexpected::boolean(true), expected));
    case 'f':
      eat();
      parse_ident("alse");
      return here(Error::invalid_type(Unexpected::boolean(false), expected));
    case '"': {
      eat();
      const auto text = parse_string_content();
      return here(Error::invalid_type(Unexpected::string(text), expected));
    }
    case '[': return here(Error::invalid_type(Unexpected::sequence(), expected));
    case '{': return here(Error::invalid_type(Unexpected::map(), expected));
    default:
      if (c == '-' || is_digit(c)) {
        const auto number = parse_number();
        return here(Error::invalid_type(number.unexpected(), expected));
      }
      return peek_error(ErrorCode::ExpectedSomeValue);
  }
}

std::string Reader::read_string(std::string_view expected) {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingValue);
  if (*c != '"') throw peek_invalid_type(expected);
  eat();
  return parse_string_content();
}

bool Reader::read_bool(std::string_view expected) {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == 't') {
    eat();
    parse_ident("rue");
    return true;
  }
  if (*c == 'f') {
    eat();
    parse_ident("alse");
    return false;
  }
  throw peek_invalid_type(expected);
}

Number Reader::read_number(std::string_view expected) {
  const auto c = skip_whitespace();
  if (!c) throw peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '-' || is_digit(*c)) return parse_number();
  throw peek_invalid_type(expected);
}

bool Reader::read_null_if_present() {
  if (skip_whitespace() != 'n') return false;
  eat();
  parse_ident("ull");
  return true;
}

bool SeqAccess::has_next() {
  const auto c = reader_.skip_whitespace();
  if (!c) throw reader_.peek_error(ErrorCode::EofWhileParsingList);
  if (*c == ']') return false;
  if (first_) {
    first_ = false;
    return true;
  }
  if (*c != ',') throw reader_.peek_error(ErrorCode::ExpectedListCommaOrEnd);
  reader_.eat();
  const auto next = reader_.skip_whitespace();
  if (!next) throw reader_.peek_error(ErrorCode::EofWhileParsingValue);
  if (*next == ']') throw reader_.peek_error(ErrorCode::TrailingComma);
  return true;
}

std::optional<std::string> MapAccess::next_key() {
  auto c = reader_.skip_whitespace();
  if (!c) throw reader_.peek_error(ErrorCode::EofWhileParsingObject);
  if (*c == '}') return std::nullopt;
  if (first_) {
    first_ = false;
  } else {
    if (*c != ',') throw reader_.peek_error(ErrorCode::ExpectedObjectCommaOrEnd);
    reader_.eat();
    c = reader_.skip_whitespace();
    if (!c) throw reader_.peek_error(ErrorCode::EofWhileParsingValue);
  }
  if (*c == '}') throw reader_.peek_error(ErrorCode::TrailingComma);
  if (*c != '"') throw reader_.peek_error(ErrorCode::KeyMustBeAString);
  reader_.eat();
  return reader_.parse_string_content();
}

}  // namespace marovane::ipc::json
