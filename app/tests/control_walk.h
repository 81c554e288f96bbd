#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

// Reads shown windows the way a screen reader does: every widget is known by its accessible
// role, name, description (its tooltip), value and state, never by its class or address.

// One control a user can act on.
struct WalkedControl {
  QPointer<QWidget> widget;
  QString kind;     // button, check, radio, combo, field, slider, link, tab
  QString text;     // the accessible name, else the tooltip
  QString shownText;  // the words a button shows, when its accessible name is another
  QString tooltip;  // the accessible description
  QString value;    // a field's text (`<hidden N>` for a password), a combo's choice, a slider's value
  QString href;     // a link's target
  bool checked = false;
  bool disabled = false;
  bool inMenu = false;    // inside an open popup menu
  bool inDialog = false;  // inside an open dialog
  bool inTabList = false; // a tab of a page's own tab list (the settings column)
  QRect area;             // the visible part, in the window's coordinates
};

// The part of the widget that its ancestors do not clip, in its window's coordinates.
QRect visibleWidgetArea(QWidget* widget);
// Whether a widget's name is made of the texts of the widgets inside it, which are read on their
// own.
bool nameMadeOfInnerTexts(QWidget* widget, const QString& name);

// The top-level windows a user sees, in the order the application lists them.
std::vector<QWidget*> shownWindows();

// `text: …` and `tooltip: …` lines of the window's visible texts, in tree order.
QStringList visibleTexts(QWidget* window);

// The visible controls of the window in reading order (top to bottom, then left to right).
std::vector<WalkedControl> visibleControls(QWidget* window);
// `dialog: TITLE` per open dialog, `control: KIND TEXT[ = VALUE][ [checked]][ [disabled]]` per
// control (`tab: LABEL[ [selected]]` for a tab of a page's tab list), `status: TEXT` per shown
// status text (a selection's count) and `error: TEXT` per shown error line.
QStringList controlLines(QWidget* window);
QString controlLine(const WalkedControl& control);

// The control whose accessible name, tooltip or shown words are `text`, looked for in the windows
// in order: an open menu's entries first, then an open dialog's controls, then the rest. Empty
// when there is none.
std::optional<WalkedControl> findControl(const std::vector<QWidget*>& windows, const QString& text);
// Scrolls the first control named or tipped `text` that a scroll view keeps out of sight into
// view, as a user would before pressing it; false when there is none.
bool scrollControlIntoView(const std::vector<QWidget*>& windows, const QString& text);

// Whether a text a user sees looks like a translation key that was never translated
// ("rel-mouse-exit-{Cmd+G}-tip", "id_change_tip", "ScrollAuto").
bool looksLikeRawKey(const QString& text);
