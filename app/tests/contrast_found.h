#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

// What the contrast check finds in a window before it measures it: a text or a mark, the box its
// pixels are read in and whether it is held to the bar.

namespace contrast_check {

struct Found {
  QWidget* widget = nullptr;
  QString kind;
  QString text;  // a text's words, a mark's name
  QRect area;    // the box in the widget's coordinates; it must be in view whole to be read
  bool exempt = false;
  // A view's own painter may leave a cell's text undrawn: an area without ink is then no text.
  bool mayBeUndrawn = false;
  // A mark is read with this much of what it is painted on around it (less than 0: that much
  // inside its edges).
  int surround = 0;
  // A mark is read by its ink (inkRatio), a text by its most distinct pixels (measuredRatio).
  bool mark = false;
};

inline QAccessible::Role roleOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr && iface->isValid() ? iface->role() : QAccessible::NoRole;
}

inline QString accessibleText(QWidget* widget, QAccessible::Text which) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr && iface->isValid() ? iface->text(which).trimmed() : QString();
}

// Whether a widget that paints its own name has room to: a wider name names an icon instead.
inline bool nameFits(QWidget* widget, const QString& name) {
  return widget->fontMetrics().horizontalAdvance(name) <= widget->width();
}

// Where the style puts a part of a button (its contents beside the box, a push button's icon and
// words) as it paints the button with its words and icon, in its state and `extra`.
inline QRect buttonElement(QAbstractButton* button, QStyle::SubElement element, QStyle::State extra = {}) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.state |= extra;
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  return button->style()->subElementRect(element, &option, button);
}

}  // namespace contrast_check
