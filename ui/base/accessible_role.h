#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

namespace marovane::ui {

// Gives a widget the role that screen readers (and the scripted snapshot driver) announce it
// with, where Qt knows no role for its class: a painted tab, a dialog's frame, an error line.
// Call it while building the widget; the name is the widget's
// accessible name, else the text of a label, else the text of the title label inside it
// (setAccessibleTitle), else the labels inside it joined by spaces.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Marks a widget given a role as checked (a selected tab), so that it is announced that way.
void setAccessibleChecked(QWidget* widget, bool checked);

// Marks a label as the title of the widget with a role that holds it (a dialog whose title is
// drawn inside its content): that widget is then announced by this label's text alone, and the
// other labels inside it are its body.
void setAccessibleTitle(QLabel* label);

}  // namespace marovane::ui
