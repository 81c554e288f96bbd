#include "common/widgets/peer_card/peer_card_delegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "common/view_elements/app_assets.h"
#include "common/widgets/peer_card/peer_card_badges.h"
#include "common/widgets/peer_card/peer_card_texts.h"
#include "common/widgets/peer_card/tag_painter.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

namespace {

// The big card's lower part: 8 px above and below a title line.
constexpr int kGridLowerHeight = 36;
constexpr int kGridLogo = 60;
constexpr int kTileBlock = 42;
constexpr int kTileLogo = 30;
constexpr int kCardPadding = 12;
// A card keeps this many faces before it starts again, so a long session cannot grow it.
constexpr qsizetype kMaxFaces = 4000;

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font(base);
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

void drawElided(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align) {
  const QFontMetricsF metrics(painter.font());
  painter.drawText(box, int(align | Qt::AlignVCenter), metrics.elidedText(text, Qt::ElideRight, box.width()));
}

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

}  // namespace

PeerCardDelegate::PeerCardDelegate(PeerCardContext context, QObject* parent)
    : QAbstractItemDelegate(parent), context_(std::move(context)) {}

void PeerCardDelegate::setLayout(PeerUiType layout) { layout_ = layout; }

void PeerCardDelegate::setHover(int row, Part part) {
  hoverRow_ = row;
  hoverPart_ = part;
}

void PeerCardDelegate::forgetFace(const QString& id) { faces_.remove(id); }

void PeerCardDelegate::forgetFaces() { faces_.clear(); }

const PeerCardDelegate::Face& PeerCardDelegate::faceOf(const Peer& peer) const {
  auto it = faces_.find(peer.id);
  if (it != faces_.end()) return *it;
  if (faces_.size() >= kMaxFaces) faces_.clear();
  Face face;
  face.title = peerCardTitle(peer);
  face.secondLine = peerCardSecondLine(peer, context_.hideUsername);
  if (showPeerNote(peer, context_.tab)) face.note = peer.note;
  face.background = str2color(peer.id + peer.platform, 127);
  for (const QString& tag : frontTags(peer)) face.tagColors << (context_.tagColor ? context_.tagColor(tag) : QColor(Qt::gray));
  face.tooltip = context_.translate ? peerCardTooltip(peer, context_.translate) : QString();
  ++facesBuilt_;
  return *faces_.insert(peer.id, std::move(face));
}

QPixmap PeerCardDelegate::logo(const QString& platform, int size) const {
  const QString key = platform + QLatin1Char('/') + QString::number(size);
  auto it = logos_.find(key);
  if (it != logos_.end()) return *it;
  const QString asset = platformImageAsset(platform);
  QPixmap pixmap = asset.isEmpty() ? QPixmap() : svgAsset(asset, QSize(size, size), QColor(Qt::white));
  logos_.insert(key, pixmap);
  return pixmap;
}

QSize PeerCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  switch (layout_) {
    case PeerUiType::grid:
      return kGridCardSize;
    case PeerUiType::tile:
      return kTileCardSize;
    case PeerUiType::list:
      break;
  }
  return {option.rect.width(), kListRowHeight};
}

void PeerCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const ShownPeersModel*>(index.model());
  if (model == nullptr || !model->isValidRow(index.row())) return;
  const bool hovered = index.row() == hoverRow_;
  paintCard(*painter, option.rect, model->at(index.row()), option.palette, hovered, hovered ? hoverPart_ : Part::none);
}

void PeerCardDelegate::paintCard(QPainter& painter, const QRect& card, const Peer& peer, const QPalette& palette,
                                 bool hovered, Part hoveredPart) const {
  const Face& face = faceOf(peer);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (layout_ == PeerUiType::grid) {
    paintGrid(painter, card, peer, face, palette, hoveredPart);
  } else {
    paintTile(painter, card, peer, face, palette, hoveredPart);
  }
  if (hovered) {
    const qreal radius = layout_ == PeerUiType::grid ? 16 : 5;
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), radius, radius);
  }
  painter.restore();
}

QPointF PeerCardDelegate::dotCenter(const QRect& card) const {
  if (layout_ == PeerUiType::grid) {
    return {card.left() + kCardPadding + kOnlineDotRadius, card.bottom() + 1 - kGridLowerHeight / 2.0};
  }
  return {card.left() + kTileBlock + 10 + kOnlineDotRadius, card.top() + 3 + 2 + 9.0};
}

QPointF PeerCardDelegate::actionCenter(const QRect& card) const {
  if (layout_ == PeerUiType::grid) {
    return {card.right() + 1 - kCardPadding - kMoreButtonRadius, card.bottom() + 1 - kGridLowerHeight / 2.0};
  }
  return {card.right() + 1 - 4 - kMoreButtonRadius, card.center().y() + 0.5};
}

QRectF PeerCardDelegate::secondLineRect(const QRect& card) const {
  if (layout_ == PeerUiType::grid) {
    const qreal top = card.top() + 6 + kGridLogo + 6;
    return {card.left() + kCardPadding + 0.0, top, card.width() - 2.0 * kCardPadding, 16};
  }
  const qreal left = card.left() + kTileBlock + 10;
  const qreal right = actionCenter(card).x() - kMoreButtonRadius - 4;
  return {left, card.top() + 3 + 2 + 18.0, std::max(0.0, right - left), 16};
}

QRectF PeerCardDelegate::noteRect(const QRect& card, const Face& face) const {
  const QRectF second = secondLineRect(card);
  if (face.note.isEmpty()) return {};
  if (layout_ == PeerUiType::grid) return second.translated(0, 15);
  // Beside the second line, which takes the width its text needs.
  QFont font = pixelFont(QFont(), 11);
  const qreal used = std::min(second.width(), QFontMetricsF(font).horizontalAdvance(face.secondLine));
  const qreal gap = layout_ == PeerUiType::list ? 32 : 4;
  const qreal left = second.left() + used + gap;
  return {left, second.top(), std::max(0.0, second.right() - left), second.height()};
}

void PeerCardDelegate::paintGrid(QPainter& painter, const QRect& card, const Peer& peer, const Face& face,
                                 const QPalette& palette, Part hoveredPart) const {
  QPainterPath clip;
  clip.addRoundedRect(QRectF(card), 14, 14);
  painter.setClipPath(clip, Qt::IntersectClip);
  const QColor cardColour = palette.color(QPalette::Base);
  const QRect upper(card.left(), card.top(), card.width(), card.height() - kGridLowerHeight);
  painter.fillRect(card, cardColour);
  painter.fillRect(upper, face.background);

  const QPixmap image = logo(peer.platform, kGridLogo);
  const QRectF logoBox(card.left() + (card.width() - kGridLogo) / 2.0, card.top() + 6, kGridLogo, kGridLogo);
  if (!image.isNull()) painter.drawPixmap(logoBox.toRect(), image);
  painter.setFont(pixelFont(painter.font(), 12));
  painter.setPen(withAlpha(Qt::white, 0.7));
  drawElided(painter, secondLineRect(card), face.secondLine, Qt::AlignHCenter);
  if (!face.note.isEmpty()) {
    painter.setFont(pixelFont(painter.font(), 10));
    painter.setPen(withAlpha(Qt::white, 0.38));
    drawElided(painter, noteRect(card, face), face.note, Qt::AlignHCenter);
  }

  paintOnlineDot(painter, dotCenter(card), peer.online);
  const qreal titleLeft = dotCenter(card).x() + kOnlineDotRadius + 8;
  const qreal titleRight = actionCenter(card).x() - kMoreButtonRadius - 4;
  painter.setFont(pixelFont(painter.font(), 14, QFont::Medium));
  painter.setPen(palette.color(QPalette::Text));
  drawElided(painter, QRectF(titleLeft, card.bottom() + 1 - kGridLowerHeight, titleRight - titleLeft, kGridLowerHeight),
             face.title, Qt::AlignLeft);
  paintAction(painter, actionCenter(card), peer, palette, hoveredPart == Part::more);

  painter.setClipping(false);
  if (context_.showKey && context_.showKey(peer)) {
    paintKeyBadge(painter, QRectF(card.left() + 12, card.top() + 4, 12, 12), Qt::white);
  }
  if (!face.tagColors.isEmpty()) {
    TagPainter(face.tagColors, 4).paint(painter, QPointF(card.right() + 1 - 12, card.top() + 4));
  }
}

void PeerCardDelegate::paintTile(QPainter& painter, const QRect& card, const Peer& peer, const Face& face,
                                 const QPalette& palette, Part hoveredPart) const {
  QPainterPath clip;
  clip.addRoundedRect(QRectF(card), 5, 5);
  painter.setClipPath(clip, Qt::IntersectClip);
  painter.fillRect(card, palette.color(QPalette::Base));
  const QRect block(card.left(), card.top(), kTileBlock, card.height());
  painter.fillRect(block, face.background);
  const QPixmap image = logo(peer.platform, kTileLogo);
  if (!image.isNull()) {
    painter.drawPixmap(QRect(block.left() + 6, block.top() + (block.height() - kTileLogo) / 2, kTileLogo, kTileLogo), image);
  }

  paintOnlineDot(painter, dotCenter(card), peer.online);
  const qreal titleLeft = dotCenter(card).x() + kOnlineDotRadius + 8;
  const qreal titleRight = actionCenter(card).x() - kMoreButtonRadius - 4;
  painter.setFont(pixelFont(painter.font(), 14, QFont::Medium));
  painter.setPen(palette.color(QPalette::Text));
  drawElided(painter, QRectF(titleLeft, card.top() + 3 + 2, titleRight - titleLeft, 18), face.title, Qt::AlignLeft);
  painter.setFont(pixelFont(painter.font(), 11));
  painter.setPen(withAlpha(palette.color(QPalette::Text), 0.6));
  drawElided(painter, secondLineRect(card), face.secondLine, Qt::AlignLeft);
  if (!face.note.isEmpty()) drawElided(painter, noteRect(card, face), face.note, Qt::AlignLeft);
  paintAction(painter, actionCenter(card), peer, palette, hoveredPart == Part::more);

  painter.setClipping(false);
  if (context_.showKey && context_.showKey(peer)) {
    paintKeyBadge(painter, QRectF(card.left() + 1, card.top() + 1, 6, 6), Qt::white);
  }
  if (!face.tagColors.isEmpty()) {
    TagPainter(face.tagColors, 3).paint(painter, QPointF(card.right() + 1 - 10, card.top() + 2));
  }
}

void PeerCardDelegate::paintAction(QPainter& painter, QPointF center, const Peer& peer, const QPalette& palette,
                                   bool hovered) const {
  if (context_.multiSelection && context_.multiSelection()) {
    const bool selected = context_.isSelected && context_.isSelected(peer.id);
    const bool anchor = context_.rangeAnchorId && !peer.id.isEmpty() && context_.rangeAnchorId() == peer.id;
    const QRectF box(center.x() - 12, center.y() - 12, 24, 24);
    paintSelectionBox(painter, box, selected, anchor, withAlpha(palette.color(QPalette::Text), 0.5));
    return;
  }
  paintMoreButton(painter, center, hovered, false,
                  {palette.color(QPalette::Text), palette.color(QPalette::Base), palette.color(QPalette::Window)});
}

PeerCardDelegate::Part PeerCardDelegate::partAt(const QRect& card, QPoint point, const Peer& peer) const {
  if (!card.contains(point)) return Part::none;
  const QPointF more = actionCenter(card) - QPointF(point);
  if (QPointF::dotProduct(more, more) <= kMoreButtonRadius * kMoreButtonRadius) return Part::more;
  const QPointF dot = dotCenter(card) - QPointF(point);
  if (std::abs(dot.x()) <= kOnlineDotRadius + 2 && std::abs(dot.y()) <= kOnlineDotRadius + 4) return Part::onlineDot;
  const Face& face = faceOf(peer);
  if (secondLineRect(card).contains(point) && !face.secondLine.isEmpty()) return Part::secondLine;
  if (!face.note.isEmpty() && noteRect(card, face).contains(point)) return Part::note;
  return Part::card;
}

QString PeerCardDelegate::tooltipAt(const QRect& card, QPoint point, const Peer& peer) const {
  const auto translate = [this](const char* text) {
    const QString key = QString::fromLatin1(text);
    return context_.translate ? context_.translate(key) : key;
  };
  switch (partAt(card, point, peer)) {
    case Part::onlineDot:
      return translate(peer.online ? "Online" : "Offline");
    case Part::secondLine:
      return faceOf(peer).secondLine;
    case Part::note:
      return faceOf(peer).note;
    case Part::card:
      return faceOf(peer).tooltip;
    case Part::more:
    case Part::none:
      break;
  }
  return {};
}

}  // namespace marovane::ui
