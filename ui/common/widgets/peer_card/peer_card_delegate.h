#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

// What a card needs to know besides its peer, read when it is painted.
struct PeerCardContext {
  PeerTabIndex tab = PeerTabIndex::recent;
  // The build shows only host names on cards ("hide-username-on-card").
  bool hideUsername = false;
  std::function<QString(const QString&)> translate;
  // The current address book's colour of a tag.
  std::function<QColor(const QString&)> tagColor;
  // Whether the key badge shows: an address book that is not the personal one holds a password.
  std::function<bool(const Peer&)> showKey;
  // The tab model's multi-selection: the mode, the selected IDs and the anchor of a Shift range
  // ("" while Shift is up).
  std::function<bool()> multiSelection;
  std::function<bool(const QString&)> isSelected;
  std::function<QString()> rangeAnchorId;
};

// The layouts' cells: a big card, a small tile, and a list row's height.
inline constexpr QSize kGridCardSize{220, 140};
inline constexpr QSize kTileCardSize{220, 42};
inline constexpr int kListRowHeight = 45;

// Paints the peer cards of one view: the big card of the grid layout and the tile of the tile and
// list layouts, with their badges, the hover frame and the more button or selection box. What a
// card shows of its peer (texts, colours, tag dots) is built once per peer as its face and kept
// until the peer changes; a change of the online flag alone repaints the dot from the same face.
class PeerCardDelegate : public QAbstractItemDelegate {
  Q_OBJECT
 public:
  // The parts of a card that react to the pointer.
  enum class Part { none, card, onlineDot, secondLine, note, more };

  explicit PeerCardDelegate(PeerCardContext context, QObject* parent = nullptr);

  PeerUiType layout() const { return layout_; }
  void setLayout(PeerUiType layout);
  // The card under the pointer and its part; -1 for none.
  void setHover(int row, Part part);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Paints one card into `card` (the card's own rectangle, without the gaps around it).
  void paintCard(QPainter& painter, const QRect& card, const Peer& peer, const QPalette& palette, bool hovered,
                 Part hoveredPart) const;
  // The part of a card at a point of it.
  Part partAt(const QRect& card, QPoint point, const Peer& peer) const;
  // The tooltip of a part: "Online"/"Offline" over the dot, the full line over a text, the tags
  // over the rest of the card.
  QString tooltipAt(const QRect& card, QPoint point, const Peer& peer) const;

  // Forgets a peer's face (its peer changed) or every face (the colours of tags changed).
  void forgetFace(const QString& id);
  void forgetFaces();
  // How many faces were built: a test sees that an online change builds none.
  int facesBuilt() const { return facesBuilt_; }

 private:
  struct Face {
    QString title;
    QString secondLine;
    QString note;
    QColor background;
    QList<QColor> tagColors;
    QString tooltip;
  };
  const Face& faceOf(const Peer& peer) const;
  QPixmap logo(const QString& platform, int size) const;
  void paintGrid(QPainter& painter, const QRect& card, const Peer& peer, const Face& face, const QPalette& palette,
                 Part hoveredPart) const;
  void paintTile(QPainter& painter, const QRect& card, const Peer& peer, const Face& face, const QPalette& palette,
                 Part hoveredPart) const;
  void paintAction(QPainter& painter, QPointF center, const Peer& peer, const QPalette& palette, bool hovered) const;
  QPointF actionCenter(const QRect& card) const;
  QRectF secondLineRect(const QRect& card) const;
  QRectF noteRect(const QRect& card, const Face& face) const;
  QPointF dotCenter(const QRect& card) const;

  PeerCardContext context_;
  PeerUiType layout_ = PeerUiType::grid;
  int hoverRow_ = -1;
  Part hoverPart_ = Part::none;
  mutable QHash<QString, Face> faces_;
  mutable QHash<QString, QPixmap> logos_;
  mutable int facesBuilt_ = 0;
};

}  // namespace marovane::ui
