#pragma once

#include <QObject>
#include <QRect>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/pages/remote_page/image_paint_layout.h"

class QPainter;
class QScrollBar;
class QWidget;

namespace marovane::ui {

class FFI;
class ObservableFlag;
class WindowContext;

// The remote screen in its view: the frame image or the displays' textures placed where the
// canvas puts them, the scroll bars of an image larger than the view, and the peer's cursor
// when the page draws it. Draws straight from the session's frame, never a copy of it. The
// scroll bars are made once and only shown, hidden and re-attached when the layout's scroll
// views change.
class ImagePaint : public QObject {
  Q_OBJECT
 public:
  struct Observables {
    ObservableFlag* zoomCursor = nullptr;
    ObservableFlag* showRemoteCursor = nullptr;
    ObservableFlag* remoteCursorMoved = nullptr;
  };
  // `cursorOverImage`: while it answers true the scroll bars refuse the user's scrolling (the
  // wheel and drags go to the peer); the canvas still moves them.
  ImagePaint(WindowContext& context, std::shared_ptr<FFI> ffi, QWidget& view, Observables observables,
             std::function<bool()> cursorOverImage);

  ImagePaintLayout layout() const;
  // Brings the scroll bars in line with the layout of the view's current size.
  void sync();
  void paint(QPainter& painter);
  // Where paint() covers the view with frame pixels (whole pixels only, in view coordinates);
  // none when it draws no frame image. The rest of the view is the page's to fill.
  std::optional<QRect> coveredByImage() const;

  // Linux peer with all displays shown: the pointer at `pos` in the view picks the cursor's
  // display scale. True when that scale changed.
  bool trackCursorDisplay(QPointF pos);
  double cursorDisplayScale() const { return cursorDisplayScale_; }
  double desktopCursorScale() const;

  QScrollBar* horizontalBar() const { return horizontal_; }
  QScrollBar* verticalBar() const { return vertical_; }
  // How often the scroll views were made afresh (a change of which directions scroll).
  int rebuilds() const { return rebuilds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintImage(QPainter& painter, const ImagePaintLayout& layout);
  void paintTextures(QPainter& painter, const ImagePaintLayout& layout);
  void paintRemoteCursor(QPainter& painter);
  QPointF scrollShift(const ImagePaintLayout& layout) const;
  double imageScale() const;

  WindowContext& context_;
  std::shared_ptr<FFI> ffi_;
  QWidget& view_;
  Observables observables_;
  std::function<bool()> cursorOverImage_;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  std::optional<CrossScrollbarLayout> shownCross_;
  bool synced_ = false;
  double cursorDisplayScale_ = 1.0;
  int rebuilds_ = 0;
};

}  // namespace marovane::ui
