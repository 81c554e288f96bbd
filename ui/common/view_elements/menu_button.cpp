#include "common/view_elements/menu_button.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace marovane::ui {

MenuButton::MenuButton(std::function<void()> onPressed, MenuButtonStyle style, UiClock clock, QWidget* parent)
    : QWidget(parent), onPressed_(std::move(onPressed)), style_(std::move(style)), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("menuButton"));
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedSize(sizeHint());
  // Built without an action, it can do nothing and shows so.
  if (!onPressed_) setEnabled(false);
}

void MenuButton::setIcon(QIcon icon) {
  style_.icon = std::move(icon);
  update();
}

QSize MenuButton::sizeHint() const {
  // The icon sits in a rounded rectangle with room around it; the padding is outside that.
  const QSize face = style_.iconSize + QSize(12, 12);
  return face.grownBy(style_.padding);
}

bool MenuButton::event(QEvent* event) {
  // The tooltip follows the button's own delay, not the platform's.
  if (event->type() == QEvent::ToolTip) return true;
  return QWidget::event(event);
}

void MenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A button that cannot act now is drawn faded, and never in its hover colour.
  if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
  const QRectF face = QRectF(rect()).marginsRemoved(style_.padding.toMarginsF());
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? currentColor() : style_.color);
  painter.drawRoundedRect(face, 8, 8);
  const QRect iconRect(QPoint(0, 0), style_.iconSize);
  style_.icon.paint(&painter, iconRect.translated(face.center().toPoint() - iconRect.center()));
}

void MenuButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
}

void MenuButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
  restartTooltipDelay();
}

void MenuButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  ++restNumber_;
  QToolTip::hideText();
  update();
}

void MenuButton::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (hovered_) restartTooltipDelay();
}

void MenuButton::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()) && onPressed_) {
    onPressed_();
  }
}

void MenuButton::restartTooltipDelay() {
  if (style_.tooltip.isEmpty()) return;
  const std::uint64_t rest = ++restNumber_;
  QPointer<MenuButton> self(this);
  clock_.later(kTooltipDelay, [self, rest] {
    if (!self || self->restNumber_ != rest || !self->hovered_) return;
    QToolTip::showText(self->mapToGlobal(QPoint(0, self->height())), self->style_.tooltip, self);
    Q_EMIT self->tooltipShown(self->style_.tooltip);
  });
}

}  // namespace marovane::ui
