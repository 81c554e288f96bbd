#include "desktop/widgets/menu/popup_menu_item.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "desktop/widgets/menu/look_fade.h"
#include "desktop/widgets/menu/menu_navigation.h"

namespace marovane::ui {

namespace {
// The medium title of the menu's text.
constexpr int kTitlePixelSize = 16;

// What a screen reader says for a child: its own name, else the text of its labels in order.
QString spokenText(QWidget* child) {
  if (!child->accessibleName().isEmpty()) return child->accessibleName();
  QStringList parts;
  if (auto* label = qobject_cast<QLabel*>(child)) parts << label->text();
  for (auto* label : child->findChildren<QLabel*>()) parts << label->text();
  parts.removeAll(QString());
  return parts.join(u' ');
}
}  // namespace

PopupMenuItem::PopupMenuItem(QWidget* child, std::function<void()> onTap, std::optional<QMargins> padding,
                             QWidget* parent)
    : QPushButton(parent), onTap_(std::move(onTap)) {
  setFlat(true);
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(kMinHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  textFade_ = new LookFade(this, [this](double blend) { showTextStyle(blend); });
  followTextStyle();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(padding.value_or(QMargins(16, 0, 16, 0)));
  layout->setSpacing(0);
  setChild(child);
  connect(this, &QAbstractButton::clicked, this, [this] { handleTap(); });
}

MenuTextStyle PopupMenuItem::wantedTextStyle() const {
  const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette();
  return {.pixelSize = kTitlePixelSize, .weight = QFont::Medium, .color = inherited.color(QPalette::WindowText)};
}

void PopupMenuItem::followTextStyle() {
  const MenuTextStyle wanted = wantedTextStyle();
  if (wanted == fadeTo_) return;  // there already, or on the way
  fadeTo_ = wanted;
  if (!isVisible()) {
    // Nobody saw the old style: a menu appears in full at once.
    textFade_->stop();
    fadeFrom_ = wanted;
    showTextStyle(1);
    return;
  }
  fadeFrom_ = shownStyle_;
  textFade_->restart();
}

void PopupMenuItem::showTextStyle(double blend) {
  shownStyle_ = {
      .pixelSize = static_cast<int>(std::lround(blendValue(fadeFrom_.pixelSize, fadeTo_.pixelSize, blend))),
      .weight = static_cast<int>(std::lround(blendValue(fadeFrom_.weight, fadeTo_.weight, blend))),
      .color = blendColor(fadeFrom_.color.value_or(Qt::black), fadeTo_.color.value_or(Qt::black), blend)};
  // At rest the item takes the window's colour again, so it keeps hearing of theme changes.
  MenuTextStyle applied = shownStyle_;
  if (blend >= 1) applied.color.reset();
  applyTextStyle(this, applied);
}

void PopupMenuItem::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) followTextStyle();
}

void PopupMenuItem::setChild(QWidget* child, bool fillWidth) {
  auto* box = static_cast<QHBoxLayout*>(layout());
  if (child_ != nullptr) {
    box->removeWidget(child_);
    child_->deleteLater();
  }
  child_ = child;
  if (child_ != nullptr) {
    child_->setMinimumHeight(std::max(child_->minimumHeight(), kMinHeight));
    if (fillWidth) {
      // Full width, so rows can put a check box or an arrow at the end; text starts at the start.
      box->addWidget(child_, 1, Qt::AlignVCenter);
    } else {
      box->addWidget(child_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    setAccessibleName(spokenText(child_));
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
