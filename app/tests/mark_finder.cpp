#include "mark_finder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "shown_cells.h"

namespace contrast_check {

namespace {

// A box is read with this much of the row around it, so that what it is painted on counts most.
constexpr int kBoxSurround = 4;
// An icon is read with this much around it: its smoothed edges and what it sits on.
constexpr int kIconSurround = 2;
// The room a button leaves between its icon and its words.
constexpr int kIconGap = 4;
// A framed button's picture is read this far inside its edges.
constexpr int kFrameInset = -3;

Found markAt(QWidget* widget, const QString& kind, const QString& name, const QRect& area, bool exempt, int surround = 0) {
  return {.widget = widget, .kind = kind, .text = name, .area = area, .exempt = exempt, .surround = surround, .mark = true};
}

// What a user (or a screen reader) calls the mark.
QString nameOf(QWidget* widget) {
  for (QAccessible::Text which : {QAccessible::Name, QAccessible::Description}) {
    const QString text = accessibleText(widget, which).simplified();
    if (!text.isEmpty()) return text;
  }
  const QString tip = widget->toolTip().simplified();
  return tip.isEmpty() ? widget->objectName() : tip;
}

bool hasShownChildren(QWidget* widget) {
  return std::any_of(widget->children().cbegin(), widget->children().cend(), [widget](QObject* child) {
    auto* inner = qobject_cast<QWidget*>(child);
    return inner != nullptr && !inner->isWindow() && inner->isVisibleTo(widget);
  });
}

// The box of a check box or radio: the style's place for it beside the words, or all a button
// without words paints (a switch, a box of its own drawing).
QRect indicatorOf(QAbstractButton* button, QStyle::SubElement element) {
  if (button->text().isEmpty()) return button->rect();
  return buttonElement(button, element, button->isChecked() ? QStyle::State_On : QStyle::State_Off);
}

// Widgets whose pixels are words or values: read as texts, or no marks at all.
bool holdsWords(QWidget* widget) {
  return qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
         qobject_cast<QAbstractScrollArea*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
         qobject_cast<QAbstractSlider*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<QProgressBar*>(widget) != nullptr;
}

bool controlRole(QAccessible::Role role) {
  return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
         role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
}

// A button that shows a picture and no words.
bool iconOnly(QAbstractButton* button) {
  auto* tool = qobject_cast<QToolButton*>(button);
  if (tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return true;
  return button->text().trimmed().isEmpty();
}

// Whether the style draws the button on a framed face, whose frame is no part of its picture.
bool framed(QAbstractButton* button) {
  if (auto* push = qobject_cast<QPushButton*>(button)) return !push->isFlat();
  if (auto* tool = qobject_cast<QToolButton*>(button)) return !tool->autoRaise();
  return false;
}

// Where a button's picture is: its icon, centred, or else all it paints (inside its frame).
Found buttonIcon(QAbstractButton* button, const QString& kind, bool exempt) {
  if (button->icon().isNull()) {
    return markAt(button, kind, nameOf(button), button->rect(), exempt, framed(button) ? kFrameInset : 0);
  }
  QRect icon(QPoint(0, 0), button->iconSize().boundedTo(button->size()));
  icon.moveCenter(button->rect().center());
  return markAt(button, kind, nameOf(button), icon, exempt, kIconSurround);
}

// An icon that is all transparent, as a row keeps the room of a picture it has not: no mark.
bool blank(const QIcon& icon, QSize size) {
  const QImage drawn = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    if (std::any_of(line, line + drawn.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) return false;
  }
  return true;
}

// Where a push button draws its icon: before its words (after them, right to left), the two
// centred together in the button's contents, or at their start.
QRect iconBesideWords(QPushButton* button) {
  const QRect contents = buttonElement(button, QStyle::SE_PushButtonContents);
  const QSize icon = button->iconSize();
  const int words = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
  const int group = icon.width() + kIconGap + words;
  // A row-like button's style sheet may set its words to the left.
  const bool leftAligned = QString(button->styleSheet()).remove(u' ').contains(QLatin1String("text-align:left"));
  const int left = leftAligned ? contents.left() : contents.center().x() - group / 2;
  const int x = button->layoutDirection() == Qt::RightToLeft ? left + group - icon.width() : left;
  return {QPoint(x, contents.center().y() - icon.height() / 2), icon};
}

void findHeaderMarks(QHeaderView* header, std::vector<Found>& found) {
  QAbstractItemModel* model = header->model();
  if (model == nullptr) return;
  for (const auto& [logical, section] : shownSections(header)) {
    if (!model->headerData(logical, header->orientation(), Qt::CheckStateRole).isValid()) continue;
    found.push_back(markAt(header->viewport(), QStringLiteral("check"), QStringLiteral("header of column %1").arg(logical + 1),
                           section, !header->isEnabled()));
  }
}

void findCellMarks(QAbstractItemView* view, std::vector<Found>& found) {
  for (const ShownCell& cell :
       shownCells(view, [](const QModelIndex& index) { return index.data(Qt::CheckStateRole).isValid(); })) {
    found.push_back(markAt(view->viewport(), QStringLiteral("check"), QStringLiteral("row %1").arg(cell.index.row() + 1),
                           cell.box, cell.exempt));
  }
}

}  // namespace

void findMarks(QWidget* widget, std::vector<Found>& found) {
  if (!widget->isVisible()) return;
  const bool exempt = !widget->isEnabled();
  const QAccessible::Role role = roleOf(widget);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    found.push_back(markAt(widget, QStringLiteral("check"), nameOf(widget), indicatorOf(box, QStyle::SE_CheckBoxIndicator),
                           exempt, kBoxSurround));
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    found.push_back(markAt(widget, QStringLiteral("radio"), nameOf(widget), indicatorOf(radio, QStyle::SE_RadioButtonIndicator),
                           exempt, kBoxSurround));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (iconOnly(button) && !hasShownChildren(widget)) {
      found.push_back(buttonIcon(button, role == QAccessible::PageTab ? QStringLiteral("tab") : QStringLiteral("icon"), exempt));
    } else if (auto* push = qobject_cast<QPushButton*>(widget);
               push != nullptr && !push->icon().isNull() && !blank(push->icon(), push->iconSize())) {
      found.push_back(markAt(widget, QStringLiteral("icon"), nameOf(widget), iconBesideWords(push), exempt, kIconSurround));
    }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty() && !label->pixmap().isNull()) {
      found.push_back(markAt(widget, role == QAccessible::Separator ? QStringLiteral("separator") : QStringLiteral("icon"),
                             nameOf(widget), label->contentsRect(), exempt));
    }
  } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
    findHeaderMarks(header, found);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    findCellMarks(view, found);
  } else if (!holdsWords(widget) && !hasShownChildren(widget)) {
    // A control that paints itself: a tab whose name it does not paint (a text check reads one
    // that does), a separator, or a picture named by its tooltip or role.
    const QString name = nameOf(widget);
    if (role == QAccessible::PageTab) {
      if (!nameFits(widget, name)) found.push_back(markAt(widget, QStringLiteral("tab"), name, widget->rect(), exempt));
    } else if (role == QAccessible::Separator) {
      found.push_back(markAt(widget, QStringLiteral("separator"), name, widget->rect(), exempt, kBoxSurround));
    } else if (role != QAccessible::StaticText && (controlRole(role) || !widget->toolTip().trimmed().isEmpty())) {
      found.push_back(markAt(widget, QStringLiteral("icon"), name, widget->rect(), exempt));
    }
  }
  for (QObject* child : widget->children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    if (inner != nullptr && !inner->isWindow()) findMarks(inner, found);
  }
}

}  // namespace contrast_check
