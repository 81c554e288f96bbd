#include "log/level_filter.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "log/library_targets.h"

namespace vqx::log {

namespace {

std::string_view trim(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool has_space(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    pieces.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

}  // namespace

std::string default_level_spec_text() {
  using namespace library_targets;
  return fmt::format("debug,{}=warn,{}=warn,{}=warn,{}=warn,{}=error,{}=error,{}=warn", kHttpClient, kHttpConnection,
                     kPortableTls, kWebRtc, kWebRtcIceAgentInternals, kWebRtcPeerConnection, kWaylandToolkit);
}

std::optional<LevelFilter> parse_level_word(std::string_view word) {
  static constexpr std::pair<std::string_view, LevelFilter> kWords[] = {
      {"off", LevelFilter::Off},   {"error", LevelFilter::Error}, {"warn", LevelFilter::Warn},
      {"info", LevelFilter::Info}, {"debug", LevelFilter::Debug}, {"trace", LevelFilter::Trace},
  };
  for (const auto& [text, level] : kWords) {
    if (text.size() == word.size() &&
        std::equal(text.begin(), text.end(), word.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
      return level;
    }
  }
  return std::nullopt;
}

std::optional<LevelSpec> LevelSpec::parse(std::string_view text) {
  const auto halves = split(text, '/');
  if (halves.size() > 2) return std::nullopt;
  LevelSpec spec;
  for (const std::string_view raw : split(halves[0], ',')) {
    const std::string_view directive = trim(raw);
    if (directive.empty()) continue;
    const auto parts = split(directive, '=');
    if (parts.size() > 2) return std::nullopt;
    const std::string_view name = parts[0];
    if (parts.size() == 1) {
      if (const auto level = parse_level_word(name)) {
        spec.default_level_ = *level;
        continue;
      }
    }
    if (has_space(name)) return std::nullopt;
    LevelFilter level = LevelFilter::Trace;
    if (parts.size() == 2 && !parts[1].empty()) {
      const auto parsed = parse_level_word(parts[1]);
      if (!parsed) return std::nullopt;
      level = *parsed;
    }
    // A name given again replaces its earlier level.
    auto same = std::find_if(spec.named_.begin(), spec.named_.end(), [&](const auto& entry) { return entry.first == name; });
    if (same != spec.named_.end()) {
      same->second = level;
    } else {
      spec.named_.emplace_back(std::string(name), level);
    }
  }
  if (halves.size() == 2) {
    try {
      spec.text_filter_ = std::make_shared<const std::regex>(std::string(halves[1]), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      return std::nullopt;
    }
  }
  return spec;
}

LevelSpec LevelSpec::everything_at(LevelFilter level) {
  LevelSpec spec;
  spec.default_level_ = level;
  return spec;
}

LevelFilter LevelSpec::level_for(std::string_view target) const {
  const std::pair<std::string, LevelFilter>* best = nullptr;
  for (const auto& entry : named_) {
    if (target.substr(0, entry.first.size()) == entry.first && (!best || entry.first.size() > best->first.size())) {
      best = &entry;
    }
  }
  if (best) return best->second;
  return default_level_.value_or(LevelFilter::Off);
}

bool LevelSpec::passes_text_filter(std::string_view message) const {
  return !text_filter_ || std::regex_search(message.begin(), message.end(), *text_filter_);
}

LevelSpec default_level_spec() {
  static const LevelSpec spec = *LevelSpec::parse(default_level_spec_text());
  return spec;
}

}  // namespace vqx::log
