#include "common/widgets/dialog/dialog_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimerEvent>

#include "base/accessible_role.h"
#include "base/guarded_call.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "generated_bridge/bridge_errors.h"

namespace marovane::ui::dialog_parts {

namespace {

// A check box whose box is drawn in full, with a tick when it is on: the app's style sheet
// rounds the indicator's corners and leaves it without a border of its own.
class DialogCheckBox : public QCheckBox {
 public:
  explicit DialogCheckBox(const QString& text) : QCheckBox(text) {
    setStyleSheet(QStringLiteral("QCheckBox{spacing:8px;}"
                                 "QCheckBox::indicator{width:16px;height:16px;border:1px solid #6B7B76;"
                                 "border-radius:4px;background:white;}"
                                 "QCheckBox::indicator:checked{background:#007459;border-color:#007459;}"
                                 "QCheckBox::indicator:disabled{background:#EEEEEE;border-color:#BDBDBD;}"));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QCheckBox::paintEvent(event);
    if (!isChecked()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRectF box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = box.width();
    const double h = box.height();
    painter.drawPolyline(QPolygonF{QPointF(box.left() + w * 0.25, box.top() + h * 0.52),
                                   QPointF(box.left() + w * 0.43, box.top() + h * 0.7),
                                   QPointF(box.left() + w * 0.76, box.top() + h * 0.32)});
  }
};

}  // namespace

QColor errorColour() { return QColor(0xD3, 0x2F, 0x2F); }

QWidget* title(const QString& text, const QIcon& icon, bool centred, int pixelSize, int iconSize) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  if (centred) row->addStretch(1);
  if (!icon.isNull()) {
    auto* picture = new QLabel;
    picture->setPixmap(icon.pixmap(iconSize, iconSize));
    row->addWidget(picture);
  }
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("dialogTitle"));
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  row->addWidget(label);
  row->addStretch(1);
  return box;
}

QLabel* description(const QString& text, int lines) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(16);
  label->setFont(font);
  label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
  return label;
}

QLabel* errorLine(const QString& text) {
  auto* line = new QLabel;
  line->setObjectName(QStringLiteral("dialogErrorLine"));
  line->setWordWrap(true);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(errorColour().name()));
  setAccessibleRole(line, QAccessible::AlertMessage);
  setErrorLine(line, text);
  return line;
}

void setErrorLine(QLabel* line, const QString& text) {
  line->setText(text);
  line->setAccessibleName(text);
  line->setVisible(!text.isEmpty());
}

QCheckBox* checkRow(const QString& text, bool checked) {
  auto* box = new DialogCheckBox(text);
  box->setChecked(checked);
  box->setCursor(Qt::PointingHandCursor);
  return box;
}

QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  return dialogButton(QStringLiteral("Cancel"), translate,
                      {.onPressed = std::move(onPressed),
                       .icon = withIcon ? field_icons::close(QColor(0x20, 0x46, 0x3B)) : QIcon(),
                       .isOutline = true});
}

QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  return dialogButton(QStringLiteral("OK"), translate,
                      {.onPressed = std::move(onPressed), .icon = withIcon ? field_icons::done(Qt::white) : QIcon()});
}

}  // namespace marovane::ui::dialog_parts

namespace marovane::ui {

QLabel* dialogTitleLabel(const QString& text) {
  auto* title = new QLabel(text);
  title->setObjectName(QStringLiteral("dialogTitle"));
  QFont font = title->font();
  font.setPixelSize(21);
  title->setFont(font);
  return title;
}

QString dialogLineEditStyle() {
  return QStringLiteral("QLineEdit{padding:4px 6px;border:1px solid #C9D3D0;border-radius:6px;background:#FFFFFF;}"
                        "QLineEdit:focus{border:1px solid #007459;}"
                        "QLineEdit:disabled{background:#F3F5F4;color:#7A8A85;}");
}

QLabel* dialogText(const QString& text, int pixelSize) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

QLabel* dialogErrorLine(const QString& name) {
  auto* line = new QLabel;
  line->setObjectName(name);
  line->setWordWrap(true);
  line->setTextFormat(Qt::PlainText);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setStyleSheet(QStringLiteral("color:#D32F2F;font-size:12px;margin-left:12px;"));
  setAccessibleRole(line, QAccessible::AlertMessage);
  line->hide();
  return line;
}

void setDialogErrorLine(QLabel* line, const QString& text) {
  if (line != nullptr) dialog_parts::setErrorLine(line, text);
}

QProgressBar* dialogProgressBar() {
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("dialogProgress"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->hide();
  return bar;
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
  showToast(dialogs.overlay(), failureText(error), clock);
}

}  // namespace marovane::ui
