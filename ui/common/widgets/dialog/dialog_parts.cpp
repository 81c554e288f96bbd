#include "common/widgets/dialog/dialog_parts.h"

#include <QPainter>
#include <QTimerEvent>

#include "base/accessible_role.h"
#include "base/guarded_call.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "generated_bridge/bridge_errors.h"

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
  if (line == nullptr) return;
  line->setText(text);
  line->setAccessibleName(text);
  line->setVisible(!text.isEmpty());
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
