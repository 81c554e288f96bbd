#pragma once

#include <string>

namespace marovane::standin {

// The English text of a translation key that is no English sentence itself; null for any other
// key, which reads as the key.
const std::string* englishText(const std::string& key);

}  // namespace marovane::standin
