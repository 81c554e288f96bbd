#include "desktop/widgets/tabbar/tab_dropdown_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "desktop/widgets/menu/menu_navigation.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"

namespace marovane::ui {

namespace {
constexpr int kCloseIconSize = 16;
constexpr int kCloseBoxSize = 24;
}  // namespace

DropdownCloseIcon::DropdownCloseIcon(QWidget* parent) : QToolButton(parent) {
  setAttribute(Qt::WA_Hover);
  setFixedSize(kCloseBoxSize, kCloseBoxSize);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Close"));
}

QColor DropdownCloseIcon::iconColor() const {
  return underMouse() ? QColor(Qt::red) : palette().color(QPalette::WindowText);
}

void DropdownCloseIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap pixmap = tintedPixmap(tabbar_icons::close(Qt::black), kCloseIconSize, iconColor(), devicePixelRatioF());
  const QSize logical = pixmap.deviceIndependentSize().toSize();
  painter.drawPixmap(QRect(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
                     pixmap);
}

TabDropdownItem::TabDropdownItem(const QString& text, std::function<void()> onSelect, std::function<void()> onClose)
    : PopupMenuItem(new QWidget, std::move(onSelect)) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(child());
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  label_ = new QLabel(text, child());
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label_, 1);
  if (onClose) {
    close_ = new DropdownCloseIcon(child());
    close_->setVisible(false);
    // Its size counts while it is hidden, so the row does not widen when the icon shows.
    QSizePolicy policy = close_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    close_->setSizePolicy(policy);
    row->addWidget(close_);
    connect(close_, &QToolButton::clicked, this, [this, onClose = std::move(onClose)] {
      onClose();
      if (auto* route = menuRouteOf(this); route != nullptr && route->canPop()) route->pop();
    });
  }
  setAccessibleName(text);
}

QString TabDropdownItem::text() const { return label_->text(); }

bool TabDropdownItem::event(QEvent* event) {
  if (close_ != nullptr) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) close_->setVisible(true);
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) close_->setVisible(false);
  }
  return PopupMenuItem::event(event);
}

}  // namespace marovane::ui
