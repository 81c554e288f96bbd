#include "common/widgets/custom_alert_dialog.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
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
// Wrapped text reads well from this width on; the content is never made narrower or lower than
// the least sizes, however small its window.
constexpr int kReadableWidth = 400;
constexpr int kLeastContentWidth = 120;
constexpr int kLeastContentHeight = 60;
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
    titleBox_ = titleBox;
  }

  const bool hasActions = options_.actions.has_value();
  if (content_) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content_);
    // The dialog's own face shows through the area, and only through it: a style rule for every
    // widget inside would take their frames, indicators and grooves away.
    scroll->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    contentArea_ = scroll;
    contentOwnLimit_ = content_->maximumSize();
    auto* contentBox = new QVBoxLayout();
    contentBox->setContentsMargins(contentPadding(hasActions));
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
    actionsRow_ = row;
  }
  fitContent();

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
  fitContent();
}

void CustomAlertDialog::fitInto(QSize room) {
  room_ = room;
  fitContent();
}

int CustomAlertDialog::chromeHeight() const {
  int height = contentPadding(actionsRow_ != nullptr).top() + contentPadding(actionsRow_ != nullptr).bottom();
  if (titleBox_ != nullptr) height += titleBox_->sizeHint().height();
  if (actionsRow_ != nullptr) height += actionsRow_->sizeHint().height();
  return height;
}

void CustomAlertDialog::fitContent() {
  if (!content_ || !contentArea_) return;
  int maxWidth = options_.maxContentWidth;
  int maxHeight = options_.maxContentHeight;
  if (room_) {
    const QMargins padding = contentPadding(actionsRow_ != nullptr);
    maxWidth = std::min(maxWidth, std::max(kLeastContentWidth, room_->width() - padding.left() - padding.right()));
    maxHeight = std::min(maxHeight, std::max(kLeastContentHeight, room_->height() - chromeHeight()));
  }
  // A content of a fixed size gets exactly its size, with no band of the dialog's face beside it.
  maxWidth = std::min(maxWidth, contentOwnLimit_.width());
  maxHeight = std::min(maxHeight, contentOwnLimit_.height());
  content_->setMaximumWidth(maxWidth);
  // Wrapped text reports a narrow size hint; give the content a readable width up to its limit.
  contentArea_->setMinimumWidth(std::min(kReadableWidth, maxWidth));
  contentArea_->setMaximumWidth(maxWidth);
  // Wrapped text is as high as the width it is laid out at: the area's own once it is shown.
  const int width = contentArea_->isVisible()
                        ? contentArea_->width()
                        : std::clamp(content_->sizeHint().width(), contentArea_->minimumWidth(), maxWidth);
  const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
  // Exactly as high as the content, up to the limit: the area's own size hint keeps the largest
  // size it had, so a content that shrinks again would leave a blank band in the dialog.
  contentArea_->setFixedHeight(
      std::min(std::max({wanted, content_->minimumSizeHint().height(), content_->minimumHeight()}), maxHeight));
}

bool CustomAlertDialog::eventFilter(QObject* watched, QEvent* event) {
  // A control styled later inside the dialog (made later, or styled anew when the dialog joins a
  // styled page) is given the theme.
  const bool styled = event->type() == QEvent::Polish || event->type() == QEvent::StyleChange;
  if (styled && watched != this) takeTheme(static_cast<QWidget*>(watched));
  // Content that grows after the dialog is shown (an answer that arrives) gets the room it needs.
  if (watched == content_ && event->type() == QEvent::LayoutRequest) fitContent();
  if (watched == contentArea_ && event->type() == QEvent::Resize &&
      static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width()) {
    fitContent();
  }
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
