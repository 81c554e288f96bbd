#include "common/widgets/autocomplete/autocomplete_peer_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "common/view_elements/app_assets.h"
#include "common/widgets/peer_card/peer_card_texts.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

namespace {

constexpr int kTagRadius = 3;

QLabel* onlineDot(bool online, const AutocompletePeerTile::Translate& translate, QWidget* parent) {
  auto* dot = new QLabel(parent);
  dot->setFixedSize(10, 10);
  const QColor color = onlineDotColor(online);
  dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(color.name()));
  dot->setToolTip(translate(online ? QStringLiteral("Online") : QStringLiteral("Offline")));
  dot->setObjectName(QStringLiteral("onlineDot"));
  return dot;
}

}  // namespace

AutocompletePeerTile::AutocompletePeerTile(Peer peer, std::function<void(const Peer&)> onChoose,
                                           const Translate& translate, TagColor tagColor, QWidget* parent)
    : QWidget(parent), peer_(std::move(peer)), onChoose_(std::move(onChoose)), tagColor_(std::move(tagColor)) {
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);

  auto* platform = new QWidget(this);
  platform->setFixedSize(kHeight, kHeight);
  platform->setObjectName(QStringLiteral("platformBox"));
  platform->setAttribute(Qt::WA_StyledBackground);
  platform->setStyleSheet(
      QStringLiteral("#platformBox{background:%1;}").arg(str2color(peer_.id + peer_.platform, 127).name(QColor::HexArgb)));
  auto* platformLayout = new QHBoxLayout(platform);
  platformLayout->setContentsMargins(6, 6, 6, 6);
  platformLayout->addWidget(getPlatformImage(peer_.platform, 30, QColor(Qt::white)), 0, Qt::AlignCenter);
  row->addWidget(platform);

  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 2, 0, 2);
  texts->setSpacing(0);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  first->addWidget(onlineDot(peer_.online, translate, this));
  auto* titleLabel = new QLabel(title(), this);
  titleLabel->setObjectName(QStringLiteral("title"));
  first->addWidget(titleLabel, 1);
  if (!peer_.alias.isEmpty()) {
    auto* id = new QLabel(QStringLiteral("(%1)").arg(peer_.id), this);
    id->setObjectName(QStringLiteral("id"));
    QFont small = id->font();
    small.setPixelSize(11);
    id->setFont(small);
    id->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 153);"));
    first->addWidget(id);
  }
  texts->addLayout(first);
  auto* second = new QLabel(subtitle(), this);
  second->setObjectName(QStringLiteral("subtitle"));
  QFont small = second->font();
  small.setPixelSize(11);
  second->setFont(small);
  texts->addWidget(second);
  row->addLayout(texts, 1);

  if (!peer_.tags.isEmpty()) {
    setToolTip(translate(QStringLiteral("Tags")) + QStringLiteral(": ") + peer_.tags.join(QStringLiteral(", ")));
  }
}

QString AutocompletePeerTile::title() const { return peerCardTitle(peer_); }

QString AutocompletePeerTile::subtitle() const { return peerCardSecondLine(peer_, false); }

int AutocompletePeerTile::tagMarkCount() const { return std::min(int(peer_.tags.size()), kMaxTagMarks); }

void AutocompletePeerTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onChoose_) onChoose_(peer_);
  QWidget::mouseReleaseEvent(event);
}

void AutocompletePeerTile::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (peer_.tags.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const int count = tagMarkCount();
  for (int i = 0; i < count; ++i) {
    painter.setBrush(tagColor_ ? tagColor_(peer_.tags[i]) : QColor(Qt::gray));
    const QPointF centre(width() - 6 - i * (2 * kTagRadius + 1), 6);
    painter.drawEllipse(centre, kTagRadius, kTagRadius);
  }
}

}  // namespace marovane::ui
