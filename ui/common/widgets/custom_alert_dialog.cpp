#include "common/widgets/custom_alert_dialog.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "base/accessible_role.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

// Standard dialog spacing, shared by every dialog of the app.
constexpr QMargins kTitlePadding{24, 24, 24, 0};
constexpr QMargins kActionsPadding{24, 0, 24, 20};
constexpr int kButtonSpacing = 24;
constexpr qreal kCornerRadius = 18;
QMargins contentPadding(bool hasActions) { return {24, 24, 24, hasActions ? 20 : 24}; }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

constexpr const char* kKeepsEnterAndEscape = "keepsEnterAndEscape";

}  // namespace

CustomAlertDialog::CustomAlertDialog(CustomAlertDialogOptions options, QWidget* parent)
    : QFrame(parent), options_(std::move(options)), content_(options_.content) {
  setObjectName(QStringLiteral("CustomAlertDialog"));
  // The theme's palette reaches every control inside. The frame is painted, not styled: a style
  // sheet here would keep the palette from everything inside.
  setPalette(theme());
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  setAccessibleRole(this, QAccessible::Dialog);
  if (options_.title) {
    // Announced by its title, whatever widget draws it.
    QStringList title;
    if (auto* label = qobject_cast<QLabel*>(options_.title)) title << label->text();
    for (auto* label : options_.title->findChildren<QLabel*>()) title << label->text();
    title.removeAll(QString());
    setAccessibleName(title.join(u' '));
    auto* titleBox = new QVBoxLayout();
    titleBox->setContentsMargins(options_.titlePadding.value_or(kTitlePadding));
    titleBox->addWidget(options_.title);
    column->addLayout(titleBox);
  }

  const bool hasActions = options_.actions.has_value();
  if (content_) {
    content_->setMaximumWidth(options_.maxContentWidth);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content_);
    // The content shows on the dialog's own face.
    scroll->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    const QMargins padding = contentPadding(hasActions);
    // Wrapped text reports a narrow size hint; give the content a readable width up to its limit.
    scroll->setMinimumWidth(std::min(400, options_.maxContentWidth));
    contentArea_ = scroll;
    fitContentHeight();
    scroll->setMaximumWidth(options_.maxContentWidth);
    auto* contentBox = new QVBoxLayout();
    contentBox->setContentsMargins(padding);
    contentBox->addWidget(scroll);
    column->addLayout(contentBox);
  }

  if (hasActions) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(kActionsPadding);
    row->setSpacing(kButtonSpacing / 3);
    row->addStretch(1);
    for (QWidget* action : *options_.actions) {
      row->addWidget(action);
      actions_.push_back(action);
    }
    column->addLayout(row);
  }

  watch(this);
  // Controls measured while the dialog was put together are already styled.
  for (QWidget* inside : findChildren<QWidget*>()) takeTheme(inside);
  // The dialog takes the keyboard once it is on screen, unless something inside already has it.
  QTimer::singleShot(0, this, [this] {
    if (!isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != this) setFocus();
  });
}

QPalette CustomAlertDialog::theme() const {
  return options_.dark ? MyTheme::darkTheme().palette : MyTheme::lightTheme().palette;
}

void CustomAlertDialog::takeTheme(QWidget* widget) const {
  // A control with a style sheet of its own (or inside one) takes no palette from the dialog: it
  // keeps the one it had when it was made, before it joined the dialog, and its sheet's palette
  // colours are the application's. The colours it shows from the application's palette become
  // the theme's; those its code or its sheet chose stay.
  if (!widget->style()->inherits("QStyleSheetStyle")) return;
  const QPalette wanted = theme();
  if (const QString sheet = widget->styleSheet(); sheet.contains(QLatin1String("palette("))) {
    widget->setStyleSheet(withThemeColours(sheet, wanted));
  }
  const QPalette application = QApplication::palette(widget);
  QPalette themed = widget->palette();
  bool changed = false;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (int at = 0; at < QPalette::NColorRoles; ++at) {
      const auto role = static_cast<QPalette::ColorRole>(at);
      if (role == QPalette::NoRole) continue;
      if (themed.color(group, role) != application.color(group, role) ||
          themed.color(group, role) == wanted.color(group, role)) {
        continue;
      }
      themed.setColor(group, role, wanted.color(group, role));
      changed = true;
    }
  }
  if (!changed) return;
  const bool styled = widget->testAttribute(Qt::WA_WState_Polished);
  if (styled) widget->style()->unpolish(widget);
  widget->setPalette(themed);
  if (styled) widget->style()->polish(widget);
}

void CustomAlertDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void CustomAlertDialog::watch(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children()) {
    if (child->isWidgetType()) watch(child);
  }
}

bool CustomAlertDialog::event(QEvent* event) {
  // Shown, the dialog is in its page, whose style sheet may have styled everything inside anew.
  if (event->type() == QEvent::Show) {
    for (QWidget* inside : findChildren<QWidget*>()) takeTheme(inside);
  }
  if (event->type() == QEvent::ChildAdded) {
    auto* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) watch(child);
  }
  return QFrame::event(event);
}

void CustomAlertDialog::setContentLimits(int maxWidth, int maxHeight) {
  options_.maxContentWidth = maxWidth;
  options_.maxContentHeight = maxHeight;
  if (!content_ || !contentArea_) return;
  content_->setMaximumWidth(maxWidth);
  contentArea_->setMinimumWidth(std::min(400, maxWidth));
  contentArea_->setMaximumWidth(maxWidth);
  fitContentHeight();
}

void CustomAlertDialog::fitContentHeight() {
  if (!content_ || !contentArea_) return;
  contentArea_->setMinimumHeight(std::min(content_->sizeHint().height(), options_.maxContentHeight));
  contentArea_->setMaximumHeight(options_.maxContentHeight);
}

bool CustomAlertDialog::eventFilter(QObject* watched, QEvent* event) {
  // A control styled later inside the dialog (made later, or styled anew when the dialog joins a
  // styled page) is given the theme.
  const bool styled = event->type() == QEvent::Polish || event->type() == QEvent::StyleChange;
  if (styled && watched != this) takeTheme(static_cast<QWidget*>(watched));
  // Content that grows after the dialog is shown (an answer that arrives) gets the room it needs.
  if (watched == content_ && event->type() == QEvent::LayoutRequest) fitContentHeight();
  if (watched != this && event->type() == QEvent::ChildAdded) {
    auto* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) watch(child);
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool kept = (isEnter(key) || key == Qt::Key_Escape) && watched->property(kKeepsEnterAndEscape).toBool();
    if (!kept && handleKey(event)) return true;
  }
  return QFrame::eventFilter(watched, event);
}

void CustomAlertDialog::keepEnterAndEscape(QWidget* control) { control->setProperty(kKeepsEnterAndEscape, true); }

bool CustomAlertDialog::handleKey(QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool down = event->type() == QEvent::KeyPress;
  if (key->key() == Qt::Key_Escape) {
    if (down && options_.onCancel) options_.onCancel();
    return true;
  }
  if (isEnter(key->key()) && !tabPressed_ && options_.onSubmit) {
    if (down) options_.onSubmit();
    return down;
  }
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
    if (down) {
      focusNext();
      tabPressed_ = true;
    }
    return true;
  }
  return false;
}

void CustomAlertDialog::focusNext() {
  std::vector<QWidget*> focusable;
  for (QWidget* widget : findChildren<QWidget*>()) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(this)) {
      focusable.push_back(widget);
    }
  }
  if (focusable.empty()) return;
  // Follow the window's tab order, restricted to the dialog, wrapping at the end.
  std::vector<QWidget*> ordered;
  QWidget* start = focusable.front();
  QWidget* walker = start;
  do {
    if (std::find(focusable.begin(), focusable.end(), walker) != focusable.end()) ordered.push_back(walker);
    walker = walker->nextInFocusChain();
  } while (walker && walker != start && ordered.size() < focusable.size());
  if (ordered.empty()) ordered = focusable;
  auto current = std::find(ordered.begin(), ordered.end(), QApplication::focusWidget());
  QWidget* next = current == ordered.end() || std::next(current) == ordered.end() ? ordered.front() : *std::next(current);
  next->setFocus(Qt::TabFocusReason);
}

}  // namespace marovane::ui
