#include "behaviours/translation.h"

#include "behaviours/english_texts.h"

#include <algorithm>
#include <cctype>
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

}  // namespace

std::string translateKey(const TestConfiguration& configuration, const std::string& key,
                         const std::string& chosenLanguage, const std::string& locale) {
  const bool followsLocale = chosenLanguage.empty() || chosenLanguage == "default";
  const std::string& language = followsLocale ? locale : chosenLanguage;
  if (!language.empty()) {
    if (const std::string* text = lookUp(configuration, language, key)) return *text;
  }
  if (const std::string* text = lookUp(configuration, "en", key)) return *text;
  if (const std::string* text = englishText(key)) return *text;
  return key;
}

}  // namespace marovane::standin
