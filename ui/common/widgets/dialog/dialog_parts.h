#pragma once

#include <QIcon>
#include <QString>
#include <functional>

#include "common/widgets/shared_routines.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace marovane::ui::dialog_parts {

// The pieces the session dialogs are built from, so that they look alike.

// A title of `pixelSize` px, with an icon of `iconSize` px in front when one is given.
QWidget* title(const QString& text, const QIcon& icon = {}, bool centred = false, int pixelSize = 21, int iconSize = 22);
// A line of 16 px text that wraps to at most `lines` lines.
QLabel* description(const QString& text, int lines = 3);
// A selectable line in the theme's error colour at 12 px, announced as an alert; hidden while
// it is empty.
QLabel* errorLine(const QString& text = QString());
void setErrorLine(QLabel* line, const QString& text);
// A dense row of a check box in front of its label.
QCheckBox* checkRow(const QString& text, bool checked);
// "Cancel" (outlined, with a cross) and "OK" (with a tick); no action shows the button disabled.
QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = true);
QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = true);
// The error red of dialogs and toasts.
QColor errorColour();

}  // namespace marovane::ui::dialog_parts
