#include "config/toml_guard.h"

#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

namespace vqx::config {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A lenient walk over the document's structure: it follows strings, comments, keys and brackets
// as the library reads them in a valid document, and never stops at what the library would
// refuse. The library builds tables only from the valid part of a document, before its first
// error, which the walk follows exactly. Every step moves forward, so the walk is linear in the
// text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  std::optional<std::string> run() {
    while (!hazard_ && pos_ < text_.size()) {
      if (frames_.empty() && at_line_start_) {
        line_start();
      } else if (!frames_.empty() && frames_.back().bracket == '{' && expecting_key_) {
        expecting_key_ = false;
        nest(frames_.back().depth + key_parts());
      } else {
        structure(text_[pos_]);
      }
    }
    return hazard_;
  }

 private:
  // An open array or inline table, and the depth of the value it is.
  struct Frame {
    char bracket;
    std::size_t depth;
  };

  bool at(std::string_view delimiter) const { return text_.substr(pos_).starts_with(delimiter); }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }

  void refuse(std::string reason) {
    if (!hazard_) hazard_ = std::move(reason);
  }
  static std::string nested_too_deep() {
    return "values nested deeper than " + std::to_string(kMaxTomlNesting) + " levels";
  }
  void nest(std::size_t depth) {
    value_depth_ = depth;
    if (depth > kMaxTomlNesting) refuse(nested_too_deep());
  }

  // The start of a line outside any bracket: a table header, a key or nothing.
  void line_start() {
    skip_blanks();
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (c == '\n' || c == '\r') {
      ++pos_;
      return;
    }
    at_line_start_ = false;
    if (c == '#') {
      comment();
    } else if (c == '[') {
      // An array of tables adds a level for the array around each of its tables.
      const bool array_of_tables = at("[[");
      pos_ += array_of_tables ? 2 : 1;
      header_depth_ = key_parts() + (array_of_tables ? 1 : 0);
      nest(header_depth_);
    } else {
      nest(header_depth_ + key_parts());
    }
  }

  // A key, bare or quoted, in as many dotted parts as it has; the parts counted.
  std::size_t key_parts() {
    std::size_t parts = 0;
    for (;;) {
      skip_blanks();
      const char c = peek();
      if (c == '"' || c == '\'') {
        string();
      } else if (is_bare_key_char(c)) {
        while (is_bare_key_char(peek())) ++pos_;
      } else {
        return parts;  // whatever follows is read as structure
      }
      ++parts;
      skip_blanks();
      if (peek() != '.') return parts;
      ++pos_;
    }
  }

  void structure(char c) {
    switch (c) {
      case '"':
      case '\'': string(); return;
      case '#': comment(); return;
      case '\n':
        if (frames_.empty()) at_line_start_ = true;
        break;
      case '[':
      case '{':
        // Each bracket inside another adds a level in any document the library takes (an
        // inline table's entries need a key), so this also bounds brackets without keys.
        if (frames_.size() == kMaxTomlNesting) refuse(nested_too_deep());
        frames_.push_back(Frame{c, value_depth_});
        if (c == '[') {
          nest(value_depth_ + 1);
        } else {
          expecting_key_ = true;
        }
        break;
      case ']':
      case '}':
        if (!frames_.empty()) {
          value_depth_ = frames_.back().depth;
          frames_.pop_back();
        }
        expecting_key_ = false;
        break;
      case ',':
        if (!frames_.empty()) {
          if (frames_.back().bracket == '{') {
            expecting_key_ = true;
          } else {
            value_depth_ = frames_.back().depth + 1;
          }
        }
        break;
      default: break;
    }
    ++pos_;
  }

  // Up to the line break, which the caller reads as structure.
  void comment() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  // A string of any of the four kinds, from its opening quote to past its closing one (or to
  // the line break or the end where it is left open).
  void string() {
    const char quote = text_[pos_];
    if (at(quote == '"' ? "\"\"\"" : "'''")) {
      pos_ += 3;
      multi_line_string(quote);
      return;
    }
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      const char c = text_[pos_++];
      if (c == quote) return;
      if (c == '\\' && quote == '"' && pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }
  }

  void multi_line_string(char quote) {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == quote) {
        std::size_t run = 0;
        while (pos_ + run < text_.size() && text_[pos_ + run] == quote) ++run;
        // Up to two quotes right before the closing three belong to the string.
        if (run >= 3) {
          pos_ += run < 5 ? run : 5;
          return;
        }
        pos_ += run;
      } else if (c == '\\' && quote == '"') {
        ++pos_;
        escape_in_multi_line_string();
      } else {
        ++pos_;
      }
    }
  }

  // After a line-ending backslash the library skips blanks and line breaks, asking of each
  // character whether it is whitespace, up to the first one it keeps.
  void escape_in_multi_line_string() {
    const char next = peek();
    if (!is_blank(next) && next != '\r' && next != '\n') {
      ++pos_;  // an ordinary escape; its other characters are read as text
      return;
    }
    while (pos_ < text_.size() && (is_blank(text_[pos_]) || text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    if (pos_ < text_.size() && !is_ascii(text_[pos_])) {
      refuse("a character beyond ASCII after a line-ending backslash");
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<std::string> hazard_;
  bool at_line_start_ = true;
  bool expecting_key_ = false;
  std::size_t header_depth_ = 0;
  std::size_t value_depth_ = 0;
  std::vector<Frame> frames_;
};

// '@' stands for every byte beyond ASCII: TOML takes both only in strings and comments, and the
// library reads '@' without its faulty test. So the text is valid, and every such character is
// read as text, exactly when its masked form parses; the masked parse's error otherwise.
std::optional<std::string> masked_parse_error(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());  // the library skips it
  std::string masked(text);
  bool any = false;
  for (char& c : masked) {
    if (is_ascii(c)) continue;
    c = '@';
    any = true;
  }
  if (!any) return std::nullopt;
  try {
    (void)toml::parse(masked);
    return std::nullopt;
  } catch (const toml::parse_error& error) {
    std::ostringstream detail;
    detail << "invalid TOML, read with its characters beyond ASCII masked: " << error.description() << " at "
           << error.source().begin;
    return detail.str();
  }
}

}  // namespace

std::optional<std::string> toml_hazard(std::string_view text) {
  // The depth first: the masked text nests as deep as the text.
  if (auto hazard = Scanner(text).run()) return hazard;
  return masked_parse_error(text);
}

}  // namespace vqx::config
