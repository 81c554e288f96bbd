#pragma once

#include <map>
#include <string>

namespace marovane::standin {

// The English text of the translation keys that are no English themselves ("relay_hint_tip",
// "rel-mouse-exit-{}-tip"), in our own words. A "{}" stands for the part the caller put in
// braces. A key that is English already is not listed: it is shown as it stands.
const std::map<std::string, std::string>& englishTexts();

}  // namespace marovane::standin
