#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <qcoro/qcorotask.h>

#include "models/cursor_model/cursor_data.h"
#include "models/remote_window_coords/remote_window_coords.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class CustomCursorPlugin;
class FFI;
class WindowCursors;

// A cursor shape as the session's stream or the core's shape cache gives it: RGBA rows without
// padding, its hot spot and size.
struct CursorImage {
  QString id;
  int hotx = 0;
  int hoty = 0;
  int width = 0;
  int height = 0;
  QByteArray rgba;
};

// The remote cursor of one session: which shape the peer shows now, the decoded images and
// prepared rasters of the shapes seen so far, the cursor's position in the peer's coordinates,
// the origin of the shown display, and the moves that touch gestures make. Every change of image,
// hot spot or position ends with `changed`.
//
// Shapes are costly: while the remote cursor is hidden only the current image stays decoded, and
// a shape whose raster the plug-in holds gives up its pixels unless it is current. A shape that is
// needed again is fetched from the core once at a time; work begun before `clear` is dropped.
class CursorModel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kImagesWhileShown = 64;
  static constexpr int kSwitchedAwayLimit = 64;
  // Sides beyond this are refused: the peer decides the size of what the UI decodes.
  static constexpr int kMaxShapeSide = 1024;

  explicit CursorModel(std::weak_ptr<FFI> parent);
  ~CursorModel() override;

  void setPeerId(const QString& id) { peerId_ = id; }
  const QString& peerId() const { return peerId_; }

  // Shapes.
  const QString& id() const { return id_; }
  // A new id clears the unavailable mark.
  void setId(const QString& id);
  // Installs a shape: decodes it, prepares its raster and makes the current id's shape current.
  QCoro::Task<void> updateCursorData(CursorImage shape);
  // A "cursor_id" event: its "id" becomes current; a shape that nothing is known of is fetched.
  void updateCursorId(const SessionEvent& event);
  // The image of the current cursor; when only its raster is kept (the image was evicted) the
  // shape is fetched again.
  const std::optional<QImage>& image();
  double hotx() const { return hotx_; }
  double hoty() const { return hoty_; }
  CursorData* cursorData() const { return cursorData_.get(); }
  // Fetches the shape of `id` from the core, once at a time, only while it is current.
  void restorePixels(const QString& id);
  QCoro::Task<std::optional<CursorImage>> fetchCursorShape(QString id);
  bool showsRemoteCursor() const;
  void disposeImages();
  // The session closed: forgets every shape and deletes this model's keys from the plug-in.
  void clear();

  // Native cursor bookkeeping (see buildCursorOfCache).
  // Rescales the data for the scale and gives its key; a new key is no longer registered.
  QString nativeKey(CursorData& data, double scale);
  void addKey(const QString& key) { nativeKeys_.insert(key); }
  void registered(CursorData& data);
  void shown(const CursorData& data, const QString& key);
  const std::optional<QString>& lastShownKey() const { return lastShownKey_; }
  int instanceNumber() const { return instanceNumber_; }
  // The window's plug-in and built-in cursors; null once the session is gone.
  WindowCursors* windowCursors() const;

  // What tests and views inspect.
  std::vector<QString> imageCacheIds() const;
  const std::set<QString>& fetchingIds() const { return fetchingIds_; }
  const std::optional<QString>& unavailableId() const { return unavailableId_; }
  const std::set<QString>& nativeKeys() const { return nativeKeys_; }
  bool isRegistered(const QString& id) const { return registeredIds_.contains(id); }
  const std::vector<QString>& switchedAwayIds() const { return switchedAwayIds_; }
  CursorData* cachedData(const QString& id) const;
  int generation() const { return generation_; }

  // Position and moves.
  double scale() const;
  // The canvas's pixel ratio.
  double devicePixelRatio() const;
  double x() const { return x_; }
  double y() const { return y_; }
  QPointF offset() const { return {x_, y_}; }
  double displayOriginX() const { return displayOriginX_; }
  double displayOriginY() const { return displayOriginY_; }
  QRectF getVisibleRect() const;
  std::optional<QPointF> getRemotePosInRect(QPointF local) const;
  bool isInRemoteRect(QPointF local) const { return getRemotePosInRect(local).has_value(); }
  bool shouldBlock(double x, double y) const;
  QCoro::Task<bool> move(double x, double y);
  QCoro::Task<void> updatePan(QPointF delta, QPointF localPosition, bool touchMode);
  // A one-finger pan starts: on the next turn the other remote windows of the peer and this
  // window's frame are read, so a pan that leaves this window moves the cursor of the window it
  // enters. The pan's end forgets them.
  void trySetRemoteWindowCoords();
  void clearRemoteWindowCoords();
  const std::vector<RemoteWindowCoords>& remoteWindowCoords() const { return remoteWindowCoords_; }
  const std::optional<QRectF>& currentWindowFrame() const { return currentWindowFrame_; }
  void setRemoteWindowCoords(std::vector<RemoteWindowCoords> coords, std::optional<QRectF> frame);
  void moveLocal();
  // The shown display starts at (x, y); with `updateCursorPos` the cursor goes just inside it.
  void updateDisplayOrigin(double x, double y, bool updateCursorPos = true);

  void setToolsRect(std::optional<QRectF> rect) { toolsRect_ = rect; }
  void setToolsRectShown(bool shown) { toolsRectShown_ = shown; }
  void setBlockedRects(std::vector<QRectF> rects) { blockedRects_ = std::move(rects); }
  void setBlockAll(bool on) { blockAll_ = on; }
  bool moveBlocked() const { return moveBlocked_; }

  // Peer mouse.
  QCoro::Task<void> updateCursorPosition(SessionEvent event, QString peerId);
  bool isConnIn2Secs();
  bool isPeerControlProtected() const;
  bool gotMouseControl() const { return gotMouseControl_; }
  void setGotMouseControl(bool on) { gotMouseControl_ = on; }

 Q_SIGNALS:
  void changed();

 private:
  struct CachedImage {
    QString id;
    QImage image;
    double hotx = 0;
    double hoty = 0;
  };

  void updateCursorId();
  bool updateCurData();
  void evictImages();
  void switchedAway(const std::shared_ptr<CursorData>& data);
  void markUnavailable(int generation, const QString& id);
  std::shared_ptr<CursorData> prepareData(const CursorImage& shape, const QImage& image, int generation);
  QCoro::Task<void> fetchAndInstall(QString id, int generation);
  bool isCurrentImage(const QImage& image) const;
  void notify();
  std::int64_t nowMs() const;
  void sendMove(double x, double y);

  std::weak_ptr<FFI> parent_;
  std::optional<QImage> image_;
  std::vector<CachedImage> imageCache_;  // least recently installed or used first
  std::shared_ptr<CursorData> cursorData_;
  std::map<QString, std::shared_ptr<CursorData>> cursorDataCache_;
  std::set<QString> nativeKeys_;
  double x_ = -10000;
  double y_ = -10000;
  QString id_ = QStringLiteral("-1");
  double hotx_ = 0;
  double hoty_ = 0;
  double displayOriginX_ = 0;
  double displayOriginY_ = 0;
  std::optional<std::int64_t> firstUpdateMouseTime_;
  bool gotMouseControl_ = true;
  std::int64_t lastPeerMouse_ = 0;
  QString peerId_;
  std::optional<QRectF> toolsRect_;
  std::vector<RemoteWindowCoords> remoteWindowCoords_;
  std::optional<QRectF> currentWindowFrame_;
  bool moveBlocked_ = false;
  bool toolsRectShown_ = false;
  std::vector<QRectF> blockedRects_;
  bool blockAll_ = false;
  std::set<QString> fetchingIds_;
  int instanceNumber_ = 0;
  std::set<QString> registeredIds_;
  std::vector<QString> switchedAwayIds_;  // oldest first
  std::optional<QString> lastShownKey_;
  std::optional<QString> unavailableId_;
  int generation_ = 0;
};

}  // namespace marovane::ui
