#pragma once

#include <string>

#include "behaviours/test_configuration.h"

namespace marovane::standin {

// The text of a translation key: in the chosen language (`chosenLanguage`, the local option
// "lang"; "" or "default" follows the locale), else in English (the configured texts, then the
// built-in ones of keys that are no text), else the key itself.
// `locale` is a platform locale name such as "de_DE" or "pt-BR"; a language is found by the
// full name first, then by its language part.
std::string translateKey(const TestConfiguration& configuration, const std::string& key,
                         const std::string& chosenLanguage, const std::string& locale);

}  // namespace marovane::standin
