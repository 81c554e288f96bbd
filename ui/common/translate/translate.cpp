#include "common/translate/translate.h"

#include <QStringList>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {
const QString kSeparator = QStringLiteral(": ");
}

TranslateInLocale coreTranslate(bridge::MarovaneImpl& bridge) {
  // A text the core cannot translate stays as it is.
  return [&bridge](const QString& text, const QString& locale) {
    return valueOrLog(bridge.translate(text, locale), text);
  };
}

std::function<QString(const QString&)> windowTranslate(PlatformFFI& ffi) {
  return [&ffi](const QString& text) { return Translator(coreTranslate(ffi.ffiBind()), ffi.localeName()).translate(text); };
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
