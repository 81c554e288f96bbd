#include "behaviours/translation.h"

#include "behaviours/account_texts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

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

// English for the keys that are not words themselves, so no key shows on screen.
const std::map<std::string, std::string>& builtInEnglish() {
  static const std::map<std::string, std::string> texts{
      {"identical_file_tip", "The file on the other side is identical to this one."},
  };
  return texts;
}

// The text of a key in the chosen language, else in English; null when nothing knows it.
const std::string* findText(const TestConfiguration& configuration, const std::string& key, const std::string& language) {
  if (!language.empty()) {
    if (const std::string* text = lookUp(configuration, language, key)) return text;
  }
  if (const std::string* text = lookUp(configuration, "en", key)) return text;
  if (auto it = builtInEnglish().find(key); it != builtInEnglish().end()) return &it->second;
  return accountEnglishText(key);
}

}  // namespace

std::string translateKey(const TestConfiguration& configuration, const std::string& key,
                         const std::string& chosenLanguage, const std::string& locale) {
  const bool followsLocale = chosenLanguage.empty() || chosenLanguage == "default";
  const std::string& language = followsLocale ? locale : chosenLanguage;
  if (const std::string* text = findText(configuration, key, language)) return *text;
  // "Continue with {GitHub}": the text of "Continue with {}" with the argument put in its place.
  const auto open = key.find('{');
  const auto close = open == std::string::npos ? std::string::npos : key.find('}', open);
  if (close != std::string::npos && close > open + 1) {
    const std::string pattern = key.substr(0, open) + "{}" + key.substr(close + 1);
    if (const std::string* text = findText(configuration, pattern, language)) {
      std::string filled = *text;
      if (const auto slot = filled.find("{}"); slot != std::string::npos) {
        filled.replace(slot, 2, key.substr(open + 1, close - open - 1));
      }
      return filled;
    }
  }
  return key;
}

}  // namespace marovane::standin
