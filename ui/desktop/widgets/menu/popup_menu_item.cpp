#include "desktop/widgets/menu/popup_menu_item.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include "desktop/widgets/menu/menu_navigation.h"

namespace marovane::ui {

PopupMenuItem::PopupMenuItem(QWidget* child, std::function<void()> onTap, std::optional<QMargins> padding,
                             QWidget* parent)
    : QPushButton(parent), onTap_(std::move(onTap)) {
  setFlat(true);
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(kMinHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(QString());
  // The medium title style of the menu's text, for children that do not set their own.
  QFont font = this->font();
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  setFont(font);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(padding.value_or(QMargins(16, 0, 16, 0)));
  layout->setSpacing(0);
  setChild(child);
  connect(this, &QAbstractButton::clicked, this, [this] { handleTap(); });
}

void PopupMenuItem::setChild(QWidget* child) {
  auto* box = static_cast<QHBoxLayout*>(layout());
  if (child_ != nullptr) {
    box->removeWidget(child_);
    child_->deleteLater();
  }
  child_ = child;
  if (child_ != nullptr) {
    child_->setMinimumHeight(std::max(child_->minimumHeight(), kMinHeight));
    // Full width, so rows can put a check box or an arrow at the end; text starts at the start.
    box->addWidget(child_, 1, Qt::AlignVCenter);
  }
}

void PopupMenuItem::handleTap() {
  if (onTap_) onTap_();
  if (auto* route = menuRouteOf(this); route != nullptr && route->canPop()) route->pop();
}

QSize PopupMenuItem::sizeHint() const {
  QSize size = layout()->sizeHint();
  return {size.width(), std::max(size.height(), kMinHeight)};
}

QSize PopupMenuItem::minimumSizeHint() const {
  QSize size = layout()->minimumSize();
  return {size.width(), std::max(size.height(), kMinHeight)};
}

QColor PopupMenuItem::overlayColor(const QPalette& palette, bool pressedOrFocused, bool hovered) {
  QColor color = palette.color(QPalette::WindowText);
  if (pressedOrFocused) {
    color.setAlphaF(0.10f);
  } else if (hovered) {
    color.setAlphaF(0.08f);
  } else {
    color = Qt::transparent;
  }
  return color;
}

void PopupMenuItem::paintEvent(QPaintEvent*) {
  if (!isEnabled()) return;
  const QColor color = overlayColor(palette(), isDown() || hasFocus(), underMouse() || highlighted());
  if (color.alpha() == 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), color);
}

void PopupMenuItem::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

PopupMenuDivider::PopupMenuDivider(double height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(static_cast<int>(height));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PopupMenuDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor line = palette().color(QPalette::WindowText);
  line.setAlphaF(0.12f);
  painter.fillRect(QRect(0, height() / 2, width(), 1), line);
}

}  // namespace marovane::ui
