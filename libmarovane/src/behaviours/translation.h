#pragma once

#include <string>

#include "behaviours/test_configuration.h"

namespace marovane::standin {

// The text of a translation key: in the chosen language (`chosenLanguage`, the local option
// "lang"; "" or "default" follows the locale), else in the configured English, else in our own
// English (english_texts.h), else the key itself. A key with parts in braces that has no text of
// its own takes the text of its "{}" form with the parts filled in.
// `locale` is a platform locale name such as "de_DE" or "pt-BR"; a language is found by the
// full name first, then by its language part.
std::string translateKey(const TestConfiguration& configuration, const std::string& key,
                         const std::string& chosenLanguage, const std::string& locale);

}  // namespace marovane::standin
