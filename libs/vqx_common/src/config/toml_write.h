#pragma once

#include <string>
#include <string_view>

#include "config/toml_value.h"

namespace vqx::config {

// Writes configuration records as TOML text in the layout their files have always had: plain
// keys first, then each table under its "[name]" header; texts as literal 'strings' wherever
// TOML allows one, else as escaped "strings"; an array of two or more elements one element per
// line, indented four spaces per level, with a comma after the last. The caller writes keys in
// record order and every table after the plain keys.
class TomlWriter {
 public:
  // "key = value".
  void entry(std::string_view key, const TomlValue& value);
  // Starts the table `name`; the entries that follow belong to it. Written even when empty.
  void table(std::string_view name);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The key as TOML writes it: bare when it is made only of letters, digits, "-" and "_",
// else quoted.
std::string toml_key(std::string_view key);
// The text as a TOML string: literal when allowed, else basic with escapes.
std::string toml_string(std::string_view text);
// A text of several lines as a TOML multi-line string: literal (three single quotes, a line
// break, the text, three single quotes) when TOML allows it, else basic (three double quotes)
// with escapes and its line breaks kept.
std::string toml_multiline_string(std::string_view text);

}  // namespace vqx::config
