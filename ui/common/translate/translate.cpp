#include "common/translate/translate.h"

#include <QStringList>

#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {
const QString kSeparator = QStringLiteral(": ");
}

TranslateInLocale coreTranslate(bridge::MarovaneImpl& bridge) {
  return [&bridge](const QString& text, const QString& locale) { return bridge.translate(text, locale); };
}

Translator::Translator(TranslateInLocale core, QString localeName)
    : core_(std::move(core)), localeName_(std::move(localeName)) {}

QString Translator::translate(const QString& text) const {
  if (text.startsWith(QLatin1String("Failed to")) && text.contains(kSeparator)) {
    QStringList pieces = text.split(kSeparator);
    for (QString& piece : pieces) piece = core_(piece, localeName_);
    return pieces.join(kSeparator);
  }
  return core_(text, localeName_);
}

}  // namespace marovane::ui
