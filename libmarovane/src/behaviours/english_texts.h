#pragma once

#include <string>

namespace marovane::standin {

// The English text of a translation key that is no readable text itself (a tip's name); null for
// any other key.
const std::string* builtinEnglishText(const std::string& key);

}  // namespace marovane::standin
