#include "behaviours/english_texts.h"

#include <map>

namespace marovane::standin {

const std::string* builtinEnglishText(const std::string& key) {
  // Our own words for the keys that the pages show as they are.
  static const std::map<std::string, std::string> texts{
      {"terminal-clipboard-write-tip", "A program in this terminal wants to copy text to your clipboard."},
  };
  auto it = texts.find(key);
  return it == texts.end() ? nullptr : &it->second;
}

}  // namespace marovane::standin
