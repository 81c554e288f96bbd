#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// A cursor image as the session's stream brings it: RGBA rows, hot spot and size.
struct CursorImage {
  QString id;
  int hotx = 0;
  int hoty = 0;
  int width = 0;
  int height = 0;
  QByteArray rgba;
};

// The peer's cursor in one session: its current image and id, its position in the peer's
// coordinates and the origin of the shown displays. Drawing the cursor builds on this.
class CursorModel {
 public:
  explicit CursorModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  void setPeerId(const QString& id) { peerId_ = id; }
  const QString& peerId() const { return peerId_; }

  const QString& currentId() const { return currentId_; }
  void setCurrentId(const QString& id) { currentId_ = id; }
  // Keeps the image; the image of the current id is the one shown.
  QCoro::Task<void> updateCursorData(CursorImage image);
  // A "cursor_id" event: the current id becomes its "id".
  void updateCursorId(const SessionEvent& event);
  // A "cursor_position" event, in the peer's coordinates.
  QCoro::Task<void> updateCursorPosition(SessionEvent event, QString peerId);
  const CursorImage* image(const QString& id) const;

  double x() const { return x_; }
  double y() const { return y_; }
  double displayOriginX() const { return displayOriginX_; }
  double displayOriginY() const { return displayOriginY_; }
  // The cursor goes to the peer point under the view's top-left corner.
  void moveLocal();
  // The shown displays start at (x, y) now; with `updateCursorPos` the cursor moves there.
  void updateDisplayOrigin(double x, double y, bool updateCursorPos = false);

  void clear();

 private:
  std::weak_ptr<FFI> parent_;
  QString peerId_;
  QString currentId_;
  std::vector<CursorImage> images_;
  double x_ = -10000;
  double y_ = -10000;
  double displayOriginX_ = 0;
  double displayOriginY_ = 0;
};

}  // namespace marovane::ui
