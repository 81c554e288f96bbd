#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vqx::log {

// Which lines pass, from most to least severe; Off passes nothing.
enum class LevelFilter { Off, Error, Warn, Info, Debug, Trace };

// "off", "error", "warn", "info", "debug" or "trace", in any case.
std::optional<LevelFilter> parse_level_word(std::string_view word);

// A level filter: comma-separated directives, each a bare level word (the level of
// every target no directive names) or name=level (the level of targets beginning with name;
// a missing or empty level means trace), optionally followed by '/' and a regular
// expression that a message must contain. The longest matching name decides.
class LevelSpec {
 public:
  // None when any part of the text is invalid: more than one '/', a name with white space,
  // an unknown level word, more than one '=' or a filter that is not a regular expression.
  static std::optional<LevelSpec> parse(std::string_view text);
  static LevelSpec everything_at(LevelFilter level);

  LevelFilter level_for(std::string_view target) const;
  bool passes_text_filter(std::string_view message) const;
  bool has_text_filter() const { return text_filter_ != nullptr; }

 private:
  std::optional<LevelFilter> default_level_;
  std::vector<std::pair<std::string, LevelFilter>> named_;
  std::shared_ptr<const std::regex> text_filter_;
};

// Debug for everything, with the chattier outside libraries held back.
std::string default_level_spec_text();
LevelSpec default_level_spec();

}  // namespace vqx::log
