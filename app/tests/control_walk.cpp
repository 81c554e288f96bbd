#include "control_walk.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <algorithm>
#include <set>

namespace {

// A text of several lines on one output line, its breaks written as "\n".
QString oneLine(const QString& text) { return text.trimmed().replace(u'\n', QStringLiteral("\\n")); }

struct Reading {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString description;
  QString value;
  QAccessible::State state;
};

Reading read(QWidget* widget) {
  Reading reading;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface == nullptr || !iface->isValid()) return reading;
  reading.role = iface->role();
  reading.name = iface->text(QAccessible::Name).trimmed();
  reading.description = iface->text(QAccessible::Description).trimmed();
  reading.value = iface->text(QAccessible::Value);
  if (reading.role == QAccessible::Slider) {
    if (QAccessibleValueInterface* slider = iface->valueInterface()) reading.value = slider->currentValue().toString();
  }
  reading.state = iface->state();
  return reading;
}

// The part of the widget that its ancestors do not clip, in the window's coordinates.
QRect visibleArea(QWidget* widget) {
  QWidget* window = widget->window();
  QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
    area &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  }
  return area & window->rect();
}

bool shown(QWidget* widget) { return widget->isVisible() && !visibleArea(widget).isEmpty(); }

// Children in tree order, skipping windows of their own.
std::vector<QWidget*> childWidgets(QWidget* widget) {
  std::vector<QWidget*> children;
  for (QObject* child : widget->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w != nullptr && !w->isWindow()) children.push_back(w);
  }
  return children;
}

QString kindOf(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
      return QStringLiteral("button");
    case QAccessible::CheckBox:
      return QStringLiteral("check");
    case QAccessible::RadioButton:
      return QStringLiteral("radio");
    case QAccessible::ComboBox:
      return QStringLiteral("combo");
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
      return QStringLiteral("field");
    case QAccessible::Slider:
      return QStringLiteral("slider");
    case QAccessible::Link:
      return QStringLiteral("link");
    case QAccessible::PageTab:
      return QStringLiteral("tab");
    default:
      return {};
  }
}

// The text of the label that names the widget (its buddy).
QString buddyText(QWidget* widget) {
  for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
    if (label->buddy() == widget) return QString(label->text()).remove(u'&').trimmed();
  }
  return {};
}

bool isBox(QAccessible::Role role) { return role == QAccessible::CheckBox || role == QAccessible::RadioButton; }

// The links of a label showing rich text: each anchor's text and target.
std::vector<std::pair<QString, QString>> labelLinks(const QLabel* label) {
  std::vector<std::pair<QString, QString>> links;
  static const QRegularExpression anchor(QStringLiteral(R"(<a\s[^>]*href\s*=\s*["']([^"']*)["'][^>]*>(.*?)</a>)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  if (label->textFormat() == Qt::PlainText) return links;
  for (auto it = anchor.globalMatch(label->text()); it.hasNext();) {
    const auto match = it.next();
    links.emplace_back(QTextDocumentFragment::fromHtml(match.captured(2)).toPlainText().trimmed(), match.captured(1));
  }
  return links;
}

struct Walk {
  std::vector<WalkedControl> controls;
  QStringList dialogs;
  QStringList statuses;
  QStringList errors;
  std::set<QWidget*> merged;  // boxes read as part of the row that holds them
};

void walkControls(QWidget* widget, Walk& walk, bool inMenu, bool inDialog, bool inTabList = false) {
  if (!shown(widget)) return;
  const Reading reading = read(widget);
  inMenu = inMenu || reading.role == QAccessible::PopupMenu;
  inTabList = inTabList || reading.role == QAccessible::PageTabList;
  if (reading.role == QAccessible::Dialog) {
    inDialog = true;
    walk.dialogs << reading.name;
  } else if (reading.role == QAccessible::AlertMessage) {
    walk.errors << reading.name;
  } else if (reading.role == QAccessible::StatusBar && !reading.name.isEmpty()) {
    walk.statuses << reading.name;
  }
  QString kind = kindOf(reading.role);
  if (!kind.isEmpty() && walk.merged.count(widget) == 0) {
    WalkedControl control;
    control.widget = widget;
    control.kind = kind;
    control.tooltip = reading.description;
    control.text = reading.name.isEmpty() ? reading.description : reading.name;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const QString shown = QString(button->text()).remove(u'&').trimmed();
      if (shown != control.text) control.shownText = shown;
    }
    control.checked = reading.state.checked;
    control.disabled = reading.state.disabled;
    control.inMenu = inMenu;
    control.inDialog = inDialog;
    control.inTabList = inTabList && kind == QStringLiteral("tab");
    control.area = visibleArea(widget);
    if (kind == QStringLiteral("field") && reading.state.passwordEdit) {
      control.value = QStringLiteral("<hidden %1>").arg(reading.value.size());
    } else if (kind == QStringLiteral("field") || kind == QStringLiteral("combo") || kind == QStringLiteral("slider")) {
      control.value = reading.value;
    }
    // A combo box is announced by its choice; the user knows it by its label.
    if (kind == QStringLiteral("combo") && reading.name == reading.value) control.text = buddyText(widget);
    if (kind == QStringLiteral("button")) {
      // A row that shows its state with a box inside it (a menu's radio or switch entry) is
      // that box to the user: one control, with the row's name and the box's state.
      for (QWidget* inner : widget->findChildren<QWidget*>()) {
        if (!inner->isVisibleTo(widget)) continue;
        const Reading box = read(inner);
        if (!isBox(box.role) || !(box.name.isEmpty() || box.name == reading.name)) continue;
        control.kind = kindOf(box.role);
        control.checked = box.state.checked;
        control.disabled = control.disabled || box.state.disabled;
        walk.merged.insert(inner);
        break;
      }
    }
    walk.controls.push_back(control);
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    for (const auto& [text, href] : labelLinks(label)) {
      WalkedControl link;
      link.widget = widget;
      link.kind = QStringLiteral("link");
      link.text = text;
      link.href = href;
      link.disabled = !widget->isEnabled();
      link.inMenu = inMenu;
      link.inDialog = inDialog;
      link.area = visibleArea(widget);
      walk.controls.push_back(link);
    }
  }
  for (QWidget* child : childWidgets(widget)) walkControls(child, walk, inMenu, inDialog, inTabList);
}

// Top to bottom by lines, left to right within a line: a control joins the line of the first
// control whose height spans its middle.
void sortReadingOrder(std::vector<WalkedControl>& controls) {
  std::stable_sort(controls.begin(), controls.end(),
                   [](const WalkedControl& a, const WalkedControl& b) { return a.area.top() < b.area.top(); });
  std::vector<WalkedControl> ordered;
  ordered.reserve(controls.size());
  std::size_t start = 0;
  while (start < controls.size()) {
    const QRect& first = controls[start].area;
    std::size_t end = start + 1;
    while (end < controls.size() && controls[end].area.center().y() <= first.bottom()) ++end;
    std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(start),
                     controls.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const WalkedControl& a, const WalkedControl& b) { return a.area.left() < b.area.left(); });
    for (std::size_t i = start; i < end; ++i) ordered.push_back(controls[i]);
    start = end;
  }
  controls = std::move(ordered);
}

bool drawsText(QAccessible::Role role) {
  switch (role) {
    case QAccessible::StaticText:
    case QAccessible::AlertMessage:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
      return true;
    default:
      return false;
  }
}

// Whether a widget's name is made of the texts of the widgets inside it, which speak for
// themselves.
bool nameFromInside(QWidget* widget, const QString& name) {
  for (QWidget* inner : widget->findChildren<QWidget*>()) {
    if (!inner->isVisibleTo(widget)) continue;
    const QString text = read(inner).name;
    if (!text.isEmpty() && name.contains(text)) return true;
  }
  return false;
}

void walkTexts(QWidget* widget, QStringList& lines) {
  if (!shown(widget)) return;
  const Reading reading = read(widget);
  QString text;
  if (reading.role == QAccessible::EditableText || reading.role == QAccessible::ComboBox) {
    if (!reading.state.passwordEdit) text = reading.value;
    if (auto* field = qobject_cast<QLineEdit*>(widget); field != nullptr && field->text().isEmpty()) {
      text = field->placeholderText();
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A button draws its own words; an icon button's name (its tooltip or accessible name) is
    // not drawn.
    if (!nameFromInside(widget, reading.name)) text = QString(button->text()).remove(u'&');
  } else if (drawsText(reading.role) && !nameFromInside(widget, reading.name)) {
    text = reading.name;
  }
  if (!text.trimmed().isEmpty()) lines << QStringLiteral("text: ") + oneLine(text);
  if (!widget->toolTip().trimmed().isEmpty()) lines << QStringLiteral("tooltip: ") + oneLine(widget->toolTip());
  for (QWidget* child : childWidgets(widget)) walkTexts(child, lines);
}

int layerOf(const WalkedControl& control) { return control.inMenu ? 0 : control.inDialog ? 1 : 2; }

}  // namespace

QRect visibleWidgetArea(QWidget* widget) { return visibleArea(widget); }

bool nameMadeOfInnerTexts(QWidget* widget, const QString& name) { return nameFromInside(widget, name); }

std::vector<QWidget*> shownWindows() {
  std::vector<QWidget*> windows;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = top->windowType();
    if (!top->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
    windows.push_back(top);
  }
  return windows;
}

QStringList visibleTexts(QWidget* window) {
  QStringList lines{QStringLiteral("window: ") + window->windowTitle()};
  for (QWidget* child : childWidgets(window)) walkTexts(child, lines);
  return lines;
}

std::vector<WalkedControl> visibleControls(QWidget* window) {
  Walk walk;
  walkControls(window, walk, false, false);
  sortReadingOrder(walk.controls);
  return walk.controls;
}

QString controlLine(const WalkedControl& control) {
  if (control.inMenu) {
    return QStringLiteral("menu: ") + oneLine(control.text) + (control.checked ? QStringLiteral(" [checked]") : QString()) +
           (control.disabled ? QStringLiteral(" [disabled]") : QString());
  }
  if (control.inTabList) return QStringLiteral("tab: ") + oneLine(control.text) + (control.checked ? QStringLiteral(" [selected]") : QString());
  QString line = QStringLiteral("control: ") + control.kind;
  if (!control.text.isEmpty()) line += u' ' + oneLine(control.text);
  if (!control.value.isEmpty()) line += QStringLiteral(" = ") + oneLine(control.value);
  if (control.checked) line += QStringLiteral(" [checked]");
  if (control.disabled) line += QStringLiteral(" [disabled]");
  return line;
}

QStringList controlLines(QWidget* window) {
  Walk walk;
  walkControls(window, walk, false, false);
  sortReadingOrder(walk.controls);
  QStringList lines{QStringLiteral("window: ") + window->windowTitle()};
  for (const QString& title : walk.dialogs) lines << QStringLiteral("dialog: ") + oneLine(title);
  for (const WalkedControl& control : walk.controls) lines << controlLine(control);
  for (const QString& status : walk.statuses) lines << QStringLiteral("status: ") + oneLine(status);
  for (const QString& error : walk.errors) lines << QStringLiteral("error: ") + oneLine(error);
  return lines;
}

std::optional<WalkedControl> findControl(const std::vector<QWidget*>& windows, const QString& text) {
  std::optional<WalkedControl> found;
  for (QWidget* window : windows) {
    for (const WalkedControl& control : visibleControls(window)) {
      const bool named = control.text == text || control.tooltip == text ||
                         (!control.shownText.isEmpty() && control.shownText == text);
      if (!named) continue;
      if (!found || layerOf(control) < layerOf(*found)) found = control;
    }
  }
  return found;
}

bool scrollControlIntoView(const std::vector<QWidget*>& windows, const QString& text) {
  for (QWidget* window : windows) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(window) || kindOf(read(widget).role).isEmpty()) continue;
      if (read(widget).name != text && widget->toolTip() != text) continue;
      for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
          scroll->ensureWidgetVisible(widget);
          return true;
        }
      }
    }
  }
  return false;
}

bool looksLikeRawKey(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.contains(QRegularExpression(QStringLiteral("\\s")))) return false;
  // Placeholders filled into a key ("{Cmd+G}") keep their own case.
  QString bare = trimmed;
  bare.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
  static const QRegularExpression keyForm(QStringLiteral("^[a-z0-9]*([-_][a-z0-9]*)+$"));
  static const QRegularExpression letter(QStringLiteral("[a-z]"));
  const QStringList parts = trimmed.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
  if (parts.size() >= 2 && keyForm.match(bare).hasMatch() && bare.contains(letter)) return true;
  // Words run together, each capitalised ("ScrollAuto"): a key, where a user reads two words.
  static const QRegularExpression joinedWords(QStringLiteral("^([A-Z][a-z]{2,}){2,}$"));
  return joinedWords.match(trimmed).hasMatch();
}
