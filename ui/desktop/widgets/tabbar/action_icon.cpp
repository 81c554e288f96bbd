#include "desktop/widgets/tabbar/action_icon.h"

#include <QMouseEvent>
#include <QPainter>

#include "orlena_theme/my_theme.h"

namespace marovane::ui {

QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio) {
  QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), color);
  return pixmap;
}

ActionIcon::ActionIcon(MyTheme& theme, const QString& tooltip, QIcon icon, std::function<void()> onTap, int iconSize,
                       int boxSize, QWidget* parent)
    : QToolButton(parent), theme_(theme), icon_(std::move(icon)), onTap_(std::move(onTap)), iconSize_(iconSize) {
  setFixedSize(boxSize, boxSize);
  setToolTip(tooltip);
  setToolTipDuration(-1);
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  connect(this, &QToolButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  connect(&theme_, &MyTheme::themeChanged, this, qOverload<>(&QWidget::update));
}

void ActionIcon::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress(event->globalPosition().toPoint());
  QToolButton::mousePressEvent(event);
}

void ActionIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const TabbarTheme& colors = theme_.current().tabbar;
  if (underMouse()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.hoverColor);
    painter.drawRoundedRect(rect(), 4, 4);
  }
  const QColor tint = onTap_ ? colors.unselectedIconColor : QColor(Qt::gray);
  const QPixmap pixmap = tintedPixmap(icon_, iconSize_, tint, devicePixelRatioF());
  const QSize logical = pixmap.deviceIndependentSize().toSize();
  painter.drawPixmap(QRect(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical), pixmap);
}

}  // namespace marovane::ui
