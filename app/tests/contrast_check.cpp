#include "contrast_check.h"

#include "control_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace contrast_check {

namespace {

// How many of the most distant pixels must reach a colour before it counts as the text's.
constexpr std::size_t kTextPixels = 3;
// Item views read more rows than a window shows only up to this many.
constexpr int kMaxRows = 400;

double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb c) { return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c)); }

QString oneLine(const QString& text) { return text.simplified(); }

// What a label shows, without its markup.
QString shownText(const QLabel* label) {
  const QString text = label->text();
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  return oneLine(rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : QString(text).remove(u'&'));
}

QAccessible::Role roleOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr && iface->isValid() ? iface->role() : QAccessible::NoRole;
}

QString accessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr && iface->isValid() ? iface->text(QAccessible::Name).trimmed() : QString();
}

// One text found in a window, before it is measured.
struct Found {
  QWidget* widget = nullptr;
  QString kind;
  QString text;
  QRect area;  // the text's box in the widget's coordinates
  bool exempt = false;
  // A view's own painter may leave a cell's text undrawn: an area without ink is then no text.
  bool mayBeUndrawn = false;
};

QRect checkContents(QAbstractButton* button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  return button->style()->subElementRect(element, &option, button);
}

QRect buttonArea(QAbstractButton* button) {
  if (qobject_cast<QCheckBox*>(button) != nullptr) return checkContents(button, QStyle::SE_CheckBoxContents);
  if (qobject_cast<QRadioButton*>(button) != nullptr) return checkContents(button, QStyle::SE_RadioButtonContents);
  if (qobject_cast<QPushButton*>(button) != nullptr) return checkContents(button, QStyle::SE_PushButtonContents);
  return button->rect();
}

QString buttonKind(QAbstractButton* button, bool inMenu) {
  if (inMenu) return QStringLiteral("menu");
  if (qobject_cast<QCheckBox*>(button) != nullptr) return QStringLiteral("check");
  if (qobject_cast<QRadioButton*>(button) != nullptr) return QStringLiteral("radio");
  return QStringLiteral("button");
}

// The field's text box, without its frame, padding and the action icons at its ends.
QRect fieldArea(QLineEdit* field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->contentsRect();
  option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  for (QObject* child : field->children()) {
    auto* icon = qobject_cast<QWidget*>(child);
    if (icon == nullptr || !icon->isVisibleTo(field)) continue;
    const QRect at = icon->geometry();
    if (at.center().x() > area.center().x()) {
      area.setRight(std::min(area.right(), at.left() - 1));
    } else {
      area.setLeft(std::max(area.left(), at.right() + 1));
    }
  }
  return area;
}

QRect comboArea(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.currentText = combo->currentText();
  option.frame = combo->hasFrame();
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

bool plainDelegate(QAbstractItemView* view) {
  const char* name = view->itemDelegate()->metaObject()->className();
  return qstrcmp(name, "QStyledItemDelegate") == 0 || qstrcmp(name, "QItemDelegate") == 0;
}

void findHeaderTexts(QHeaderView* header, std::vector<Found>& found) {
  QAbstractItemModel* model = header->model();
  if (model == nullptr) return;
  QWidget* viewport = header->viewport();
  for (int logical = 0; logical < header->count(); ++logical) {
    if (header->isSectionHidden(logical)) continue;
    const QString text = oneLine(model->headerData(logical, header->orientation(), Qt::DisplayRole).toString());
    if (text.isEmpty()) continue;
    const int at = header->sectionViewportPosition(logical);
    const int size = header->sectionSize(logical);
    const QRect section = header->orientation() == Qt::Horizontal ? QRect(at, 0, size, viewport->height())
                                                                   : QRect(0, at, viewport->width(), size);
    found.push_back({viewport, QStringLiteral("header"), text, section.adjusted(2, 2, -2, -2), !header->isEnabled()});
  }
}

void findCellTexts(QAbstractItemView* view, std::vector<Found>& found) {
  QAbstractItemModel* model = view->model();
  if (model == nullptr) return;
  QWidget* viewport = view->viewport();
  const QModelIndex root = view->rootIndex();
  const bool undrawable = !plainDelegate(view);
  const int rows = std::min(model->rowCount(root), kMaxRows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < model->columnCount(root); ++column) {
      const QModelIndex index = model->index(row, column, root);
      const QString text = oneLine(index.data(Qt::DisplayRole).toString());
      if (text.isEmpty()) continue;
      const QRect cell = view->visualRect(index);
      if (cell.isEmpty() || !viewport->rect().intersects(cell)) continue;
      const bool exempt = !view->isEnabled() || !(model->flags(index) & Qt::ItemIsEnabled);
      found.push_back({viewport, QStringLiteral("cell"), text, cell.adjusted(1, 1, -1, -1), exempt, undrawable});
    }
  }
}

void findTexts(QWidget* widget, bool inMenu, std::vector<Found>& found) {
  if (!widget->isVisible()) return;
  const QAccessible::Role role = roleOf(widget);
  inMenu = inMenu || role == QAccessible::PopupMenu;
  const bool exempt = !widget->isEnabled();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QString text = shownText(label);
    const bool link = label->textFormat() != Qt::PlainText && label->text().contains(QLatin1String("<a "));
    if (!text.isEmpty()) {
      found.push_back({widget, inMenu ? QStringLiteral("menu") : link ? QStringLiteral("link") : QStringLiteral("label"),
                       text, label->contentsRect(), exempt});
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    const QString text = oneLine(QString(button->text()).remove(u'&'));
    if (!text.isEmpty() && !nameMadeOfInnerTexts(widget, text)) {
      found.push_back({widget, buttonKind(button, inMenu), text, buttonArea(button), exempt});
    }
  } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
    QString text = field->text().isEmpty() ? field->placeholderText() : field->displayText();
    if (field->echoMode() == QLineEdit::Password && !field->text().isEmpty()) text = QStringLiteral("<hidden>");
    if (!oneLine(text).isEmpty()) found.push_back({widget, QStringLiteral("field"), oneLine(text), fieldArea(field), exempt});
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (!combo->isEditable() && !oneLine(combo->currentText()).isEmpty()) {
      found.push_back({widget, QStringLiteral("combo"), oneLine(combo->currentText()), comboArea(combo), exempt});
    }
  } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      const QString text = oneLine(QString(tabs->tabText(i)).remove(u'&'));
      if (!tabs->isTabVisible(i) || text.isEmpty()) continue;
      found.push_back({widget, QStringLiteral("tab"), text, tabs->tabRect(i), exempt || !tabs->isTabEnabled(i)});
    }
  } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
    findHeaderTexts(header, found);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    findCellTexts(view, found);
  } else if (widget->inherits("marovane::ui::TerminalView")) {
    // A terminal paints its screen's rows itself, in the terminal's colours: its screen is read
    // as one text.
    auto* screen = static_cast<QAbstractScrollArea*>(widget)->viewport();
    found.push_back({screen, QStringLiteral("terminal"), QStringLiteral("screen"), screen->rect(), exempt, true});
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    const QString text = plain->toPlainText().isEmpty() ? plain->placeholderText() : plain->toPlainText();
    if (!oneLine(text).isEmpty()) {
      found.push_back({plain->viewport(), QStringLiteral("field"), oneLine(text), plain->viewport()->rect(), exempt});
    }
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    const QString text = rich->toPlainText().isEmpty() ? rich->placeholderText() : rich->toPlainText();
    if (!oneLine(text).isEmpty()) {
      found.push_back({rich->viewport(), QStringLiteral("text"), oneLine(text), rich->viewport()->rect(), exempt});
    }
  } else if (role == QAccessible::StaticText || role == QAccessible::PageTab) {
    // A text the widget paints itself. A name wider than the widget is not painted there: it
    // names an icon (or a text cut short, which is not read whole either).
    const QString name = accessibleName(widget);
    const bool fits = widget->fontMetrics().horizontalAdvance(name) <= widget->width();
    if (!name.isEmpty() && fits && !nameMadeOfInnerTexts(widget, name)) {
      found.push_back({widget, role == QAccessible::PageTab ? QStringLiteral("tab") : QStringLiteral("text"), oneLine(name),
                       widget->rect(), exempt});
    }
  }
  for (QObject* child : widget->children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    if (inner != nullptr && !inner->isWindow()) findTexts(inner, inMenu, found);
  }
}

// The widgets painted over others: each one's own painting, without what lies below it.
class Covers {
 public:
  explicit Covers(qreal ratio) : ratio_(ratio) {}

  // Whether a widget stacked above `widget` or one of its ancestors paints over `point` (window
  // coordinates): a dialog's mask, a menu, a toast.
  bool covered(QWidget* widget, QPoint point) {
    QWidget* window = widget->window();
    for (QWidget* at = widget; at != nullptr && at != window; at = at->parentWidget()) {
      const QObjectList& siblings = at->parentWidget()->children();
      bool above = false;
      for (QObject* sibling : siblings) {
        if (sibling == at) {
          above = true;
          continue;
        }
        auto* over = qobject_cast<QWidget*>(sibling);
        if (!above || over == nullptr || over->isWindow() || !over->isVisible()) continue;
        const QPoint inside = over->mapFrom(window, point);
        if (over->rect().contains(inside) && paints(over, inside)) return true;
      }
    }
    return false;
  }

 private:
  bool paints(QWidget* over, QPoint inside) {
    auto it = painted_.find(over);
    if (it == painted_.end()) {
      QImage image(over->size() * ratio_, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio_);
      image.fill(Qt::transparent);
      over->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
      it = painted_.emplace(over, std::move(image)).first;
    }
    const QPoint pixel(int(inside.x() * ratio_), int(inside.y() * ratio_));
    return it->second.valid(pixel) && qAlpha(it->second.pixel(pixel)) > 0;
  }

  qreal ratio_;
  std::map<QWidget*, QImage> painted_;
};

// Whether the image area holds any colour besides its most frequent one.
bool hasInk(const QImage& image, const QRect& area) {
  const QRect inside = area & image.rect();
  if (inside.isEmpty()) return false;
  const QRgb first = image.pixel(inside.topLeft()) | 0xFF000000u;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000u) != first) return true;
    }
  }
  return false;
}

}  // namespace

double contrastRatio(QRgb a, QRgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double measuredRatio(const QImage& image, const QRect& area) {
  const QRect inside = area & image.rect();
  if (inside.isEmpty()) return 1;
  QHash<QRgb, int> counts;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  }
  // The colours by their distance from the background, farthest first, each as often as it is
  // painted: the text's colour is the one its few most distant pixels reach.
  std::vector<std::pair<double, int>> distances;
  distances.reserve(std::size_t(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) distances.emplace_back(contrastRatio(it.key(), background), it.value());
  std::sort(distances.begin(), distances.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::size_t seen = 0;
  for (const auto& [ratio, count] : distances) {
    seen += std::size_t(count);
    if (seen >= kTextPixels) return ratio;
  }
  return 1;
}

std::vector<CheckedText> checkWindow(QWidget* window) {
  std::vector<Found> found;
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow()) findTexts(widget, false, found);
  }
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal ratio = image.devicePixelRatio();
  Covers covers(ratio);
  std::vector<CheckedText> checked;
  for (const Found& text : found) {
    const QRect area(text.widget->mapTo(window, text.area.topLeft()), text.area.size());
    const QRect seen = area & visibleWidgetArea(text.widget);
    // A text partly scrolled out of view, or with no room, is not one a user reads.
    if (area.isEmpty() || seen.height() < area.height() || seen.width() < std::min(area.width(), 8)) continue;
    if (covers.covered(text.widget, seen.center())) continue;
    const QRect pixels(QPoint(int(seen.left() * ratio), int(seen.top() * ratio)), seen.size() * ratio);
    if (text.mayBeUndrawn && !hasInk(image, pixels)) continue;
    checked.push_back({text.kind, text.text, measuredRatio(image, pixels), text.exempt});
  }
  return checked;
}

QStringList contrastLines(const std::vector<QWidget*>& windows) {
  QStringList lines;
  int total = 0;
  int low = 0;
  for (QWidget* window : windows) {
    for (const CheckedText& text : checkWindow(window)) {
      ++total;
      if (!text.low()) continue;
      ++low;
      lines << QStringLiteral("low-contrast: %1 %2 %3").arg(text.kind, text.text, QString::number(text.ratio, 'f', 2));
    }
  }
  lines << QStringLiteral("contrast: %1 texts checked, %2 low").arg(total).arg(low);
  return lines;
}

}  // namespace contrast_check
