#include "common/view_elements/unread_badge.h"

#include <QLabel>
#include <QPainter>

#include "common/view_elements/app_assets.h"
#include "common/view_elements/view_colors.h"

namespace marovane::ui {

UnreadBadge::UnreadBadge(std::shared_ptr<ObservableCount> count, int size, int fontSize, QWidget* parent)
    : QWidget(parent), count_(std::move(count)), size_(size), fontSize_(fontSize) {
  setObjectName(QStringLiteral("unreadBadge"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (count_) connect(count_.get(), &ObservableCount::changed, this, &UnreadBadge::refresh);
  refresh();
}

QString UnreadBadge::text() const {
  return shown_ ? QString::number(*count_->value()) : QString();
}

void UnreadBadge::refresh() {
  shown_ = count_ && count_->value() && *count_->value() > 0;
  // A hidden badge keeps no room, so the icon or label beside it does not move.
  if (shown_) {
    setFixedSize(size_, size_);
  } else {
    setFixedSize(0, 0);
  }
  update();
}

void UnreadBadge::paintEvent(QPaintEvent*) {
  if (!shown_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBadgeRed);
  painter.drawEllipse(QRectF(0, 0, size_, size_));
  QFont font = painter.font();
  font.setPixelSize(fontSize_);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 0, size_, size_), Qt::AlignCenter | Qt::TextSingleLine, text());
}

UnreadBadge* unreadMessageCountBuilder(std::shared_ptr<ObservableCount> count, int size, int fontSize) {
  return new UnreadBadge(std::move(count), size, fontSize);
}

QPixmap chatIcon(int size) { return svgAsset(QStringLiteral("assets/chat.svg"), QSize(size, size), QColor(0x6B, 0x75, 0x80)); }

UnreadTopRight::UnreadTopRight(std::shared_ptr<ObservableCount> count, QPixmap icon, QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), badge_(new UnreadBadge(std::move(count), 12, 8, this)) {
  setObjectName(QStringLiteral("unreadTopRight"));
  icon_->setPixmap(icon);
  const QSize iconSize = icon.isNull() ? QSize(20, 20) : icon.deviceIndependentSize().toSize();
  // Room for half the badge beyond the icon's top right corner.
  setFixedSize(iconSize + QSize(6, 6));
  icon_->setGeometry(0, 6, iconSize.width(), iconSize.height());
  badge_->move(width() - 12, 0);
  badge_->raise();
}

void UnreadTopRight::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  badge_->move(width() - 12, 0);
}

UnreadTopRight* unreadTopRightBuilder(std::shared_ptr<ObservableCount> count, QPixmap icon) {
  return new UnreadTopRight(std::move(count), std::move(icon));
}

}  // namespace marovane::ui
