#include "behaviours/translation.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "behaviours/english_texts.h"

namespace marovane::standin {

namespace {

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The language codes to try for a language or locale name, most specific first.
std::vector<std::string> candidates(const std::string& name) {
  std::string dashed = name;
  std::replace(dashed.begin(), dashed.end(), '_', '-');
  std::vector<std::string> codes{name, dashed, lowered(dashed)};
  if (auto cut = dashed.find('-'); cut != std::string::npos) codes.push_back(lowered(dashed.substr(0, cut)));
  return codes;
}

const std::string* lookUp(const TestConfiguration& configuration, const std::string& language,
                          const std::string& key) {
  for (const std::string& code : candidates(language)) {
    if (const Language* found = configuration.language(code)) {
      auto text = found->texts.find(key);
      if (text != found->texts.end()) return &text->second;
      return nullptr;
    }
  }
  return nullptr;
}

// The text of exactly this key: in the language, else in the configured English, else in our
// own English.
std::optional<std::string> textOf(const TestConfiguration& configuration, const std::string& language,
                                  const std::string& key) {
  if (!language.empty()) {
    if (const std::string* text = lookUp(configuration, language, key)) return *text;
  }
  if (const std::string* text = lookUp(configuration, "en", key)) return *text;
  if (const std::string* text = englishText(key)) return *text;
  return std::nullopt;
}

// A key with parts in braces ("rel-mouse-exit-{Cmd+G}-tip") is the key with "{}" in their place;
// the parts, in order, fill the "{}" of its text.
std::optional<std::string> textWithParts(const TestConfiguration& configuration, const std::string& language,
                                         const std::string& key) {
  std::string pattern;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < key.size()) {
    const std::size_t open = key.find('{', at);
    const std::size_t close = open == std::string::npos ? std::string::npos : key.find('}', open + 1);
    if (close == std::string::npos) {
      pattern += key.substr(at);
      break;
    }
    pattern += key.substr(at, open - at) + "{}";
    parts.push_back(key.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  if (parts.empty() || pattern == key) return std::nullopt;
  std::optional<std::string> text = textOf(configuration, language, pattern);
  if (!text) return std::nullopt;
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t slot = text->find("{}", from);
    if (slot == std::string::npos) break;
    text->replace(slot, 2, part);
    from = slot + part.size();
  }
  return text;
}

}  // namespace

std::string translateKey(const TestConfiguration& configuration, const std::string& key,
                         const std::string& chosenLanguage, const std::string& locale) {
  const bool followsLocale = chosenLanguage.empty() || chosenLanguage == "default";
  const std::string& language = followsLocale ? locale : chosenLanguage;
  if (auto text = textOf(configuration, language, key)) return *text;
  if (auto text = textWithParts(configuration, language, key)) return *text;
  return key;
}

}  // namespace marovane::standin
