#include "proxy/http_response.h"

namespace vqx::proxy {
namespace {

bool is_token(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '(': case ')': case ',': case '/': case ':': case ';': case '<': case '=': case '>': case '?':
    case '@': case '[': case '\\': case ']': case '{': case '}': case '"':
      return false;
    default:
      return true;
  }
}

bool is_field_value(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

// A cursor over the header text that reads line endings (CR LF, or LF alone).
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at >= text.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text[at]); }
  Result<void, HttpParseError> newline() {
    if (done()) return HttpParseError::NewLine;
    if (peek() == '\r') {
      ++at;
      if (done() || peek() != '\n') return HttpParseError::NewLine;
    } else if (peek() != '\n') {
      return HttpParseError::NewLine;
    }
    ++at;
    return {};
  }
  bool at_newline() const { return !done() && (peek() == '\r' || peek() == '\n'); }
};

}  // namespace

Result<HttpResponseHead, HttpParseError> parse_http_response(std::string_view text, std::size_t max_headers) {
  Cursor in{text};
  // Empty lines before the status line are skipped, as a lenient client does.
  while (in.at_newline()) {
    if (!in.newline()) return HttpParseError::NewLine;
  }
  if (text.substr(in.at, 7) != "HTTP/1." || in.at + 8 > text.size()) return HttpParseError::Version;
  const char minor = text[in.at + 7];
  if (minor != '0' && minor != '1') return HttpParseError::Version;
  in.at += 8;
  if (in.done() || in.peek() != ' ') return HttpParseError::Version;
  ++in.at;
  unsigned code = 0;
  for (int i = 0; i < 3; ++i) {
    if (in.done() || in.peek() < '0' || in.peek() > '9') return HttpParseError::Status;
    code = code * 10 + (in.peek() - '0');
    ++in.at;
  }
  HttpResponseHead head{static_cast<std::uint16_t>(code)};
  if (!in.at_newline()) {
    if (in.done() || in.peek() != ' ') return HttpParseError::Status;
    while (!in.done() && !in.at_newline()) {
      const unsigned char c = in.peek();
      if (!(c == '\t' || c == ' ' || (c >= 0x21 && c != 0x7F))) return HttpParseError::Status;
      ++in.at;
    }
  }
  if (!in.newline()) return HttpParseError::NewLine;

  std::size_t fields = 0;
  for (;;) {
    if (in.done()) return head;  // the header stops early; the caller reads on
    if (in.at_newline()) {
      if (!in.newline()) return HttpParseError::NewLine;
      return head;
    }
    if (fields == max_headers) return HttpParseError::TooManyHeaders;
    const std::size_t name_start = in.at;
    while (!in.done() && is_token(in.peek())) ++in.at;
    if (in.at == name_start || in.done() || in.peek() != ':') return HttpParseError::HeaderName;
    ++in.at;
    while (!in.done() && !in.at_newline()) {
      if (!is_field_value(in.peek())) return HttpParseError::HeaderValue;
      ++in.at;
    }
    if (!in.newline()) return HttpParseError::NewLine;
    ++fields;
  }
}

}  // namespace vqx::proxy
