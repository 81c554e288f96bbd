#pragma once

#include <string>

namespace marovane::standin {

// The English text of a translation key of the account screens (login, verification, the
// API-server warning) that is no English sentence itself, or a template with "{}"; null for
// any other key.
const std::string* accountEnglishText(const std::string& key);

}  // namespace marovane::standin
