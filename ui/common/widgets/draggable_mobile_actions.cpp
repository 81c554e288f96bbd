#include "common/widgets/draggable_mobile_actions.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "common/view_elements/app_assets.h"

namespace marovane::ui {

namespace {
const QColor kBarColor(0x20, 0x26, 0x2C, 0xE0);
const QColor kGlyphColor(0xF2, 0xF4, 0xF6);
constexpr double kHandleWidth = 18;
}  // namespace

DraggableMobileActions::DraggableMobileActions(double scale, DraggableKeyPosition& position, double width,
                                               double height, MobileInputActions actions,
                                               std::function<void()> onHide, QWidget* parent)
    : QWidget(parent), scale_(scale), position_(position), width_(width), height_(height) {
  setObjectName(QStringLiteral("mobileActions"));
  setCursor(Qt::OpenHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  back_ = makeButton(QStringLiteral("assets/mobile_back.svg"), QStringLiteral("mobileBack"), actions.onMobileBack);
  home_ = makeButton(QStringLiteral("assets/mobile_home.svg"), QStringLiteral("mobileHome"), actions.onMobileHome);
  recent_ = makeButton(QStringLiteral("assets/mobile_recent.svg"), QStringLiteral("mobileRecent"), actions.onMobileApps);
  hide_ = makeButton(QStringLiteral("assets/mobile_hide.svg"), QStringLiteral("mobileHide"), onHide);
  hide_->setVisible(static_cast<bool>(onHide));
  row->addWidget(back_);
  row->addWidget(home_);
  row->addWidget(recent_);
  row->addWidget(hide_);
  applyScale();
}

QToolButton* DraggableMobileActions::makeButton(const QString& asset, const QString& name,
                                                std::function<void()> action) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("asset", asset);
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: transparent; }"
                                       "QToolButton:hover { background: rgba(255, 255, 255, 40); }"));
  button->setEnabled(static_cast<bool>(action));
  connect(button, &QToolButton::clicked, this, [action] {
    if (action) action();
  });
  return button;
}

void DraggableMobileActions::setScale(double scale) {
  if (scale_ == scale) return;
  scale_ = scale;
  applyScale();
}

void DraggableMobileActions::applyScale() {
  setFixedSize(qRound(width_ * scale_), qRound(height_ * scale_));
  const int margin = qRound(4 * scale_);
  layout()->setContentsMargins(qRound(kHandleWidth * scale_), margin, margin, margin);
  const QSize glyph(qRound(20 * scale_), qRound(20 * scale_));
  for (QToolButton* button : {back_, home_, recent_, hide_}) {
    button->setIcon(QIcon(svgAsset(button->property("asset").toString(), glyph, kGlyphColor)));
    button->setIconSize(glyph);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  followPosition();
  update();
}

void DraggableMobileActions::followPosition() {
  if (!position_.isInvalid()) move(position_.offset().toPoint());
}

void DraggableMobileActions::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBarColor);
  const double radius = height() / 2.0;
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
  // The drag handle: two columns of dots at the left end.
  painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x80));
  const double dot = 1.6 * scale_;
  const double left = 7 * scale_;
  for (int column = 0; column < 2; ++column) {
    for (int line = -1; line <= 1; ++line) {
      painter.drawEllipse(QPointF(left + column * 5 * scale_, height() / 2.0 + line * 5 * scale_), dot, dot);
    }
  }
}

void DraggableMobileActions::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  grab_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void DraggableMobileActions::mouseMoveEvent(QMouseEvent* event) {
  if (!grab_) return QWidget::mouseMoveEvent(event);
  const QPointF topLeft = mapToParent(event->position()) - *grab_;
  position_.update(topLeft);
  move(topLeft.toPoint());
}

void DraggableMobileActions::mouseReleaseEvent(QMouseEvent* event) {
  if (!grab_) return QWidget::mouseReleaseEvent(event);
  grab_.reset();
  setCursor(Qt::OpenHandCursor);
}

}  // namespace marovane::ui
