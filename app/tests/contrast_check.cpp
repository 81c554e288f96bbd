#include "contrast_check.h"

#include "contrast_found.h"
#include "control_walk.h"
#include "mark_finder.h"
#include "shown_cells.h"
#include "orlena_theme/contrast.h"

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
#include <map>
#include <optional>

namespace contrast_check {

namespace {

// How many of the most distant pixels must reach a colour before it counts as the text's.
constexpr std::size_t kTextPixels = 3;
// A mark's ink reads as the contrast that this share of it (one in five pixels) reaches: the
// core of a thin stroke, without its smoothed edges.
constexpr std::size_t kInkShare = 5;
// Below this ratio to its background a pixel is no ink a user notices.
constexpr double kNoticeable = 1.1;
// Neighbours nearer each other than this are one surface (a gradient's steps).
constexpr double kSameSurface = 1.2;

QString oneLine(const QString& text) { return text.simplified(); }

// What a label shows, without its markup.
QString shownText(const QLabel* label) {
  const QString text = label->text();
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  return oneLine(rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : QString(text).remove(u'&'));
}

QRect buttonArea(QAbstractButton* button) {
  if (qobject_cast<QCheckBox*>(button) != nullptr) return buttonElement(button, QStyle::SE_CheckBoxContents);
  if (qobject_cast<QRadioButton*>(button) != nullptr) return buttonElement(button, QStyle::SE_RadioButtonContents);
  if (qobject_cast<QPushButton*>(button) != nullptr) return buttonElement(button, QStyle::SE_PushButtonContents);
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
  for (const auto& [logical, section] : shownSections(header)) {
    const QString text = oneLine(model->headerData(logical, header->orientation(), Qt::DisplayRole).toString());
    if (text.isEmpty()) continue;
    found.push_back({header->viewport(), QStringLiteral("header"), text, section.adjusted(2, 2, -2, -2), !header->isEnabled()});
  }
}

QString cellText(const QModelIndex& index) { return oneLine(index.data(Qt::DisplayRole).toString()); }

void findCellTexts(QAbstractItemView* view, std::vector<Found>& found) {
  const bool undrawable = !plainDelegate(view);
  for (const ShownCell& cell : shownCells(view, [](const QModelIndex& index) { return !cellText(index).isEmpty(); })) {
    found.push_back({view->viewport(), QStringLiteral("cell"), cellText(cell.index), cell.box.adjusted(1, 1, -1, -1),
                     cell.exempt, undrawable});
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
    const QString name = accessibleText(widget, QAccessible::Name);
    if (!name.isEmpty() && nameFits(widget, name) && !nameMadeOfInnerTexts(widget, name)) {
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

double contrastRatio(QRgb a, QRgb b) { return marovane::ui::contrastRatio(QColor::fromRgb(a), QColor::fromRgb(b)); }

namespace {

// How often each colour is painted inside the area.
QHash<QRgb, int> colourCounts(const QImage& image, const QRect& inside) {
  QHash<QRgb, int> counts;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  return counts;
}

// The most frequent colour of the counts.
std::optional<QRgb> mostFrequent(const QHash<QRgb, int>& counts) {
  std::optional<QRgb> found;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() <= most) continue;
    most = it.value();
    found = it.key();
  }
  return found;
}

// Marks in `marked` every pixel reached from the seeds (marked already) through neighbours that
// `enters(from, to)` lets in.
template <typename Enters>
void flood(QImage& marked, std::vector<QPoint> queue, Enters enters) {
  while (!queue.empty()) {
    const QPoint at = queue.back();
    queue.pop_back();
    for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint next = at + step;
      if (!marked.rect().contains(next) || marked.pixelIndex(next) != 0 || !enters(at, next)) continue;
      marked.setPixel(next, 1);
      queue.push_back(next);
    }
  }
}

// The pixels of the area that belong to the surface around the mark rather than to the mark:
// every pixel besides the background that is reached from the area's edge through neighbours of
// (nearly) its own colour, such as a face's shading, a strip of the bar the face stands on or a
// frame. What is left inside is the mark's ink.
QImage surroundingPixels(const QImage& image, const QRect& inside, QRgb background) {
  QImage outside(inside.size(), QImage::Format_Mono);
  outside.fill(0);
  auto colour = [&](QPoint at) { return image.pixel(at + inside.topLeft()) | 0xFF000000u; };
  std::vector<QPoint> queue;
  for (int x = 0; x < inside.width(); ++x) queue.insert(queue.end(), {QPoint(x, 0), QPoint(x, inside.height() - 1)});
  for (int y = 0; y < inside.height(); ++y) queue.insert(queue.end(), {QPoint(0, y), QPoint(inside.width() - 1, y)});
  std::erase_if(queue, [&](QPoint at) { return colour(at) == background; });
  for (QPoint at : queue) outside.setPixel(at, 1);
  flood(outside, std::move(queue), [&](QPoint from, QPoint to) {
    return colour(to) != background && contrastRatio(colour(to), colour(from)) < kSameSurface;
  });
  return outside;
}

// Whether pixels of `colour` border on the background or on pixels reached from it through
// pixels that do not stand out from it.
bool openToBackground(const QImage& image, const QRect& inside, QRgb background, QRgb colour) {
  auto at = [&](QPoint point) { return image.pixel(point + inside.topLeft()) | 0xFF000000u; };
  QImage seen(inside.size(), QImage::Format_Mono);
  seen.fill(0);
  std::vector<QPoint> queue;
  for (int y = 0; y < inside.height(); ++y) {
    for (int x = 0; x < inside.width(); ++x) {
      if (at(QPoint(x, y)) != background) continue;
      seen.setPixel(x, y, 1);
      queue.emplace_back(x, y);
    }
  }
  bool reached = false;
  flood(seen, std::move(queue), [&](QPoint, QPoint to) {
    reached = reached || at(to) == colour;
    return !reached && contrastRatio(at(to), background) < kNoticeable;
  });
  return reached;
}

// The colours of the counts by their contrast with the background, farthest first, each with how
// often it is painted; the background itself is left out.
std::vector<std::pair<double, int>> byDistance(const QHash<QRgb, int>& counts, QRgb background) {
  std::vector<std::pair<double, int>> distances;
  distances.reserve(std::size_t(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.key() != background) distances.emplace_back(contrastRatio(it.key(), background), it.value());
  }
  std::sort(distances.begin(), distances.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return distances;
}

// The contrast that the farthest `pixels` of the distances reach; 1 when they are fewer.
double reachedBy(const std::vector<std::pair<double, int>>& distances, std::size_t pixels) {
  std::size_t seen = 0;
  for (const auto& [ratio, count] : distances) {
    seen += std::size_t(count);
    if (seen >= pixels) return ratio;
  }
  return 1;
}

}  // namespace

double measuredRatio(const QImage& image, const QRect& area) {
  const QRect inside = area & image.rect();
  if (inside.isEmpty()) return 1;
  const QHash<QRgb, int> counts = colourCounts(image, inside);
  // The text's colour is the one its few most distant pixels reach.
  return reachedBy(byDistance(counts, *mostFrequent(counts)), kTextPixels);
}

double inkRatio(const QImage& image, const QRect& area) {
  const QRect inside = area & image.rect();
  if (inside.isEmpty()) return 1;
  const QRgb background = *mostFrequent(colourCounts(image, inside));
  const QImage outside = surroundingPixels(image, inside, background);
  QHash<QRgb, int> counts;
  for (int y = 0; y < inside.height(); ++y) {
    for (int x = 0; x < inside.width(); ++x) {
      if (outside.pixelIndex(x, y) == 0) ++counts[image.pixel(inside.left() + x, inside.top() + y) | 0xFF000000u];
    }
  }
  // A colour that makes up most of the ink and does not stand out from the background, open to
  // it, is a shape the user does not see, whatever strokes stand out inside it (a clock's hands);
  // the largest colour that reads too little to be the mark itself, enclosed by an outline (a
  // box's face in its frame, also on a row the pointer shades), is seen by that outline alone.
  counts.remove(background);
  std::size_t inked = 0;
  for (int count : std::as_const(counts)) inked += std::size_t(count);
  if (const std::optional<QRgb> largest = mostFrequent(counts)) {
    const double ratio = contrastRatio(*largest, background);
    if (ratio < kMinimumRatio) {
      if (!openToBackground(image, inside, background, *largest)) {
        counts.remove(*largest);
      } else if (ratio < kNoticeable && std::size_t(counts.value(*largest)) * 2 > inked) {
        return ratio;
      }
    }
  }
  // Else the ink is what stands out at all, and a small icon's strokes are mostly their smoothed
  // edges: the shape counts by its stronger fifth.
  std::vector<std::pair<double, int>> ink = byDistance(counts, background);
  std::erase_if(ink, [](const auto& colour) { return colour.first < kNoticeable; });
  std::size_t total = 0;
  for (const auto& [ratio, count] : ink) total += std::size_t(count);
  return reachedBy(ink, std::max(kTextPixels, (total + kInkShare - 1) / kInkShare));
}

namespace {

// The window's own texts or marks, not those of windows of their own inside it.
template <typename Find>
std::vector<Found> foundIn(QWidget* window, Find find) {
  std::vector<Found> found;
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow()) find(widget, found);
  }
  return found;
}

// Reads each text or mark from the window as rendered once.
class RenderedWindow {
 public:
  explicit RenderedWindow(QWidget* window)
      : window_(window),
        image_(window->grab().toImage().convertToFormat(QImage::Format_RGB32)),
        ratio_(image_.devicePixelRatio()),
        covers_(ratio_) {}

  std::vector<CheckedText> read(const std::vector<Found>& found) {
    std::vector<CheckedText> checked;
    for (const Found& item : found) {
      const QRect area(item.widget->mapTo(window_, item.area.topLeft()), item.area.size());
      const QRect seen = area & visibleWidgetArea(item.widget);
      // One partly scrolled out of view, or with no room, is not one a user reads.
      if (area.isEmpty() || seen.height() < area.height() || seen.width() < std::min(area.width(), 8)) continue;
      if (covers_.covered(item.widget, seen.center())) continue;
      const QRect around = seen.adjusted(-item.surround, -item.surround, item.surround, item.surround) & window_->rect();
      const QRect pixels(QPoint(int(around.left() * ratio_), int(around.top() * ratio_)), around.size() * ratio_);
      if (item.mayBeUndrawn && !hasInk(image_, pixels)) continue;
      const double ratio = item.mark ? inkRatio(image_, pixels) : measuredRatio(image_, pixels);
      checked.push_back({item.kind, item.text, ratio, item.exempt});
    }
    return checked;
  }

 private:
  QWidget* window_;
  QImage image_;
  qreal ratio_;
  Covers covers_;
};

std::vector<Found> textsIn(QWidget* window) {
  return foundIn(window, [](QWidget* widget, std::vector<Found>& found) { findTexts(widget, false, found); });
}

std::vector<Found> marksIn(QWidget* window) { return foundIn(window, findMarks); }

// How a window is named in a line: its title, else what it is.
QString windowName(QWidget* window) {
  if (!window->windowTitle().isEmpty()) return window->windowTitle();
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

QString ratioText(double ratio) { return QString::number(ratio, 'f', 2); }

}  // namespace

std::vector<CheckedText> checkWindow(QWidget* window) { return RenderedWindow(window).read(textsIn(window)); }

std::vector<CheckedText> checkMarks(QWidget* window) { return RenderedWindow(window).read(marksIn(window)); }

QStringList contrastLines(const std::vector<QWidget*>& windows) {
  QStringList lines;
  int texts = 0;
  int marks = 0;
  int low = 0;
  for (QWidget* window : windows) {
    RenderedWindow rendered(window);
    for (const CheckedText& text : rendered.read(textsIn(window))) {
      ++texts;
      if (!text.low()) continue;
      ++low;
      lines << QStringLiteral("low-contrast: %1 %2 %3").arg(text.kind, text.text, ratioText(text.ratio));
    }
    for (const CheckedText& mark : rendered.read(marksIn(window))) {
      ++marks;
      if (!mark.low()) continue;
      ++low;
      lines << QStringLiteral("low-contrast: mark \"%1\" %2 \"%3\" %4").arg(windowName(window), mark.kind, mark.text,
                                                                             ratioText(mark.ratio));
    }
  }
  lines << QStringLiteral("contrast: %1 texts and %2 marks checked, %3 low").arg(texts).arg(marks).arg(low);
  return lines;
}

}  // namespace contrast_check
