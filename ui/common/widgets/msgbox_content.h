#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <functional>

#include "common/widgets/msgbox_rules.h"

namespace marovane::ui {

using TranslateFn = std::function<QString(const QString&)>;
using OpenUrlFn = std::function<void(const QString&)>;

// The message box icon of a type, size × size in the type's colour; null when it has none.
QPixmap msgboxIconPixmap(const QString& type, int size = 50);

// Selectable text at 15 px whose web links are clickable; a click opens the link without its
// trailing punctuation.
QLabel* createDialogContent(const QString& text, OpenUrlFn openUrl);

// The type's icon beside the translated title (21 px) above the translated text.
QWidget* msgboxContent(const QString& type, const QString& title, const QString& text, const TranslateFn& translate,
                       OpenUrlFn openUrl);

}  // namespace marovane::ui
