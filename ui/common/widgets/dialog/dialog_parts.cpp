#include "common/widgets/dialog/dialog_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <QTimerEvent>

#include "base/accessible_role.h"
#include "base/follow_palette.h"
#include "base/guarded_call.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui::dialog_parts {

namespace {

constexpr int kTitlePx = 21;

// A check box whose box is drawn in full, with a tick when it is on: the app's style sheet
// rounds the indicator's corners and leaves it without a border of its own. Its words wrap when
// the dialog is narrower than they are long (a toolkit check box cuts them off), the box in front
// of their first line; a press anywhere on it counts.
class DialogCheckBox : public QCheckBox {
 public:
  explicit DialogCheckBox(const QString& text) : QCheckBox(text) {
    setStyleSheet(QStringLiteral("QCheckBox{spacing:8px;}"
                                 "QCheckBox::indicator{width:16px;height:16px;border:1px solid #6B7B76;"
                                 "border-radius:4px;background:white;}"
                                 "QCheckBox::indicator:checked{background:#007459;border-color:#007459;}"
                                 "QCheckBox::indicator:disabled{background:#EEEEEE;border-color:#BDBDBD;}"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }

  int heightForWidth(int width) const override {
    const int textHeight =
        fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - textLeft()), 1 << 16), kTextFlags, text()).height();
    return std::max(QCheckBox::sizeHint().height(), textHeight + verticalPadding());
  }

  QSize minimumSizeHint() const override {
    // As narrow as its longest word.
    int word = 0;
    for (const QString& part : text().split(u' ', Qt::SkipEmptyParts)) word = std::max(word, fontMetrics().horizontalAdvance(part));
    return {textLeft() + word, QCheckBox::minimumSizeHint().height()};
  }

 protected:
  bool hitButton(const QPoint& at) const override { return rect().contains(at); }

  void paintEvent(QPaintEvent*) override {
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    const QRect line(0, verticalPadding() / 2, width(), fontMetrics().height());
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    indicator.rect.moveTop(line.center().y() - indicator.rect.height() / 2);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter, this);
    const QRect words = rect().adjusted(textLeft(), verticalPadding() / 2, 0, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(words, kTextFlags, text());
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = painter.boundingRect(words, kTextFlags, text()).adjusted(-1, 0, 1, 0);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    if (!isChecked()) return;
    const QRectF box = indicator.rect;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = box.width();
    const double h = box.height();
    painter.drawPolyline(QPolygonF{QPointF(box.left() + w * 0.25, box.top() + h * 0.52),
                                   QPointF(box.left() + w * 0.43, box.top() + h * 0.7),
                                   QPointF(box.left() + w * 0.76, box.top() + h * 0.32)});
  }

 private:
  static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

  // Where the words start: after the box and the room the style keeps beside it.
  int textLeft() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    return box.right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  }

  // The room above and below one line of words in the style's own check box.
  int verticalPadding() const { return std::max(0, QCheckBox::sizeHint().height() - fontMetrics().height()); }
};

QPushButton* actionButton(const QString& label, const TranslateText& translate, std::function<void()> onPressed,
                          bool outline, const QIcon& icon) {
  return dialogButton(label, translate, {.onPressed = std::move(onPressed), .icon = icon, .isOutline = outline});
}

QPushButton* actionAt(const CustomAlertDialog& dialog, std::size_t at) {
  const std::vector<QWidget*>& actions = dialog.actions();
  return at < actions.size() ? qobject_cast<QPushButton*>(actions[at]) : nullptr;
}

}  // namespace

QColor errorColour() { return QColor(0xD3, 0x2F, 0x2F); }

QWidget* title(const QString& text, TitleOptions options) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  if (options.centred) row->addStretch(1);
  if (!options.icon.isNull()) {
    auto* picture = new QLabel(box);
    picture->setPixmap(options.icon.pixmap(options.iconSize, options.iconSize));
    row->addWidget(picture);
  }
  QLabel* label = options.elided ? new ElidedLabel(text, box) : new QLabel(text, box);
  label->setObjectName(QStringLiteral("dialogTitle"));
  QFont font = label->font();
  font.setPixelSize(kTitlePx);
  label->setFont(font);
  if (options.centred) {
    row->addWidget(label);
    row->addStretch(1);
  } else {
    row->addWidget(label, 1);
  }
  // A title cut short never widens the dialog past its width.
  if (options.elided) box->setMaximumWidth(kDialogWidth);
  return box;
}

QLabel* text(const QString& text, TextOptions options) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (options.selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = label->font();
  font.setPixelSize(options.pixelSize);
  label->setFont(font);
  if (options.maxLines > 0) label->setMaximumHeight(label->fontMetrics().lineSpacing() * options.maxLines);
  return label;
}

QWidget* warningLine(const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 8, 0, 0);
  row->setSpacing(6);
  auto* mark = new QLabel(line);
  mark->setPixmap(lineIconPixmap(LineIcon::info, QColor(0xFF, 0xC1, 0x07), 16, line->devicePixelRatioF()));
  mark->setFixedSize(16, 16);
  row->addWidget(mark, 0, Qt::AlignTop);
  auto* words = new QLabel(text, line);
  words->setWordWrap(true);
  QFont font = words->font();
  font.setPixelSize(12);
  words->setFont(font);
  row->addWidget(words, 1);
  return line;
}

QSize ElidedLabel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("...")), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(QLabel::text(), Qt::ElideRight, contentsRect().width()));
}

QLabel* errorLine(const QString& objectName) {
  auto* line = new QLabel;
  line->setObjectName(objectName);
  line->setWordWrap(true);
  line->setTextFormat(Qt::PlainText);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setStyleSheet(QStringLiteral("color:%1;font-size:12px;margin-left:12px;").arg(errorColour().name()));
  setAccessibleRole(line, QAccessible::AlertMessage);
  line->hide();
  return line;
}

void setErrorLine(QLabel* line, const QString& text) {
  if (line == nullptr) return;
  line->setText(text);
  line->setAccessibleName(text);
  line->setVisible(!text.isEmpty());
}

QLineEdit* lineEdit(const QString& text, const QString& name) {
  auto* field = new QLineEdit(text);
  field->setAccessibleName(name);
  field->setMinimumHeight(34);
  field->setStyleSheet(
      QStringLiteral("QLineEdit{padding:4px 6px;border:1px solid #C9D3D0;border-radius:6px;background:#FFFFFF;}"
                     "QLineEdit:focus{border:1px solid #007459;}"
                     "QLineEdit:disabled{background:#F3F5F4;color:#7A8A85;}"));
  return field;
}

QCheckBox* checkRow(const QString& text, bool checked) {
  auto* box = new DialogCheckBox(text);
  box->setChecked(checked);
  box->setCursor(Qt::PointingHandCursor);
  return box;
}

// An outlined button's cross, in the colour of its words: the accent of the dialog's theme.
QPushButton* withOutlinedCross(QPushButton* button) {
  followPalette(button, QPalette::Highlight, [button](const QColor& accent) { button->setIcon(field_icons::close(accent)); });
  return button;
}

QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  QPushButton* cancel = actionButton(QStringLiteral("Cancel"), translate, std::move(onPressed), true, QIcon());
  return withIcon ? withOutlinedCross(cancel) : cancel;
}

QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  return actionButton(QStringLiteral("OK"), translate, std::move(onPressed), false,
                      withIcon ? field_icons::done(Qt::white) : QIcon());
}

CustomAlertDialog* okCancelDialog(const TranslateText& translate, bool dark, OkCancelOptions options) {
  QPushButton* cancel = actionButton(options.cancelLabel, translate, options.onCancel, true, QIcon());
  if (options.icons) withOutlinedCross(cancel);
  QPushButton* ok = actionButton(options.okLabel, translate, options.onOk, false,
                                 options.icons ? field_icons::done(Qt::white) : QIcon());
  return new CustomAlertDialog({.title = options.title,
                                .titlePadding = options.titlePadding,
                                .content = options.content,
                                .actions = std::vector<QWidget*>{cancel, ok},
                                .maxContentWidth = kDialogWidth,
                                .onSubmit = options.okOnEnter ? options.onOk : std::function<void()>(),
                                .onCancel = std::move(options.onCancel),
                                .dark = dark});
}

QPushButton* cancelButtonOf(const CustomAlertDialog& dialog) { return actionAt(dialog, 0); }

QPushButton* okButtonOf(const CustomAlertDialog& dialog) { return actionAt(dialog, 1); }

QProgressBar* busyBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QStringLiteral("dialogBusy"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->hide();
  return bar;
}

std::shared_ptr<DialogWork> DialogWork::showing(QProgressBar* bar) {
  return std::shared_ptr<DialogWork>(new DialogWork(bar));
}

void DialogWork::start(std::function<QCoro::Task<void>()> action, std::string what) {
  if (running_ || !action) return;
  running_ = true;
  if (bar_) bar_->show();
  // The action lives in the coroutine's frame, and so does this work, until the action ends.
  [](std::shared_ptr<DialogWork> self, std::function<QCoro::Task<void>()> work, std::string name) -> QCoro::Task<void> {
    try {
      co_await work();
    } catch (...) {
      bridge::logBridgeFailure(name, std::current_exception());
    }
    self->finish();
  }(shared_from_this(), std::move(action), std::move(what));
}

void DialogWork::finish() {
  running_ = false;
  if (bar_) bar_->hide();
}

CircularProgress::CircularProgress(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("circularProgress"));
  setFixedSize(22, 22);
  setAccessibleName(QStringLiteral("progress"));
}

void CircularProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x00, 0x74, 0x59), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(rect().adjusted(3, 3, -3, -3), -angle_ * 16, 270 * 16);
}

// Only a picture turns here: nothing waits on this timer.
void CircularProgress::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  angle_ = (angle_ + 30) % 360;
  update();
}

void CircularProgress::showEvent(QShowEvent*) {
  if (timer_ == 0) timer_ = startTimer(80);
}

void CircularProgress::hideEvent(QHideEvent*) {
  if (timer_ != 0) killTimer(timer_);
  timer_ = 0;
}

QString failureText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const bridge::BridgeError& failure) {
    return QString::fromStdString(failure.message());
  } catch (...) {
  }
  return QString::fromStdString(exceptionText(error));
}

void toastFailure(OverlayDialogManager& dialogs, const UiClock& clock, const std::exception_ptr& error) {
  showErrorToast(dialogs.overlay(), failureText(error), clock);
}

QCoro::Task<bool> awaitOrToast(QCoro::Task<void> task, OverlayDialogManager& dialogs, UiClock clock) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  toastFailure(dialogs, clock, failure);
  co_return false;
}

}  // namespace marovane::ui::dialog_parts
