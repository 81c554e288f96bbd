#pragma once

#include <QString>
#include <functional>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class PlatformFFI;

// Asks the core for a text in the language of a locale (the core's `translate`).
using TranslateInLocale = std::function<QString(const QString& text, const QString& locale)>;
// The core's translation through the window's bridge.
TranslateInLocale coreTranslate(bridge::MarovaneImpl& bridge);

// Translates texts for one window in the platform's locale. A text that begins "Failed to" and
// contains ": " is an error chain ("Failed to connect: timed out"): each piece is translated by
// itself and the pieces are joined again, so known pieces read translated inside a longer text.
class Translator {
 public:
  Translator(TranslateInLocale core, QString localeName);

  QString operator()(const QString& text) const { return translate(text); }
  QString translate(const QString& text) const;

 private:
  TranslateInLocale core_;
  QString localeName_;
};

// A window's translation: each call takes the platform's locale as it is then.
std::function<QString(const QString&)> windowTranslate(PlatformFFI& ffi);

}  // namespace marovane::ui
