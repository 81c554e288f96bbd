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

// How a page draws its session: the remote-desktop page and the camera page share the layout and
// the painter, and differ only in these.
struct ImagePaintForm {
  // A Linux peer's display scale divides the drawing scale of that display.
  bool linuxDisplayScale = true;
  // The pointer over a display of a Linux peer shown with all displays picks the cursor's scale.
  bool trackCursorDisplay = true;
  // The page draws the peer's cursor over the image.
  bool remoteCursor = true;
  // The scroll bars follow the pointer over the image as it is now; otherwise as it was when the
  // view was last brought in line with its layout (`sync`).
  bool liveScrollRefusal = true;

  static ImagePaintForm remoteDesktop() { return {}; }
  static ImagePaintForm camera() { return {false, false, false, false}; }
};

// The remote screen in its view: the frame image or the displays' textures placed where the
// canvas puts them, the scroll bars of an image larger than the view, and the peer's cursor
// when the page draws it. Draws straight from the session's frame, never a copy of it. The
// scroll bars are made once and only shown, hidden and re-attached when the layout's scroll
// views change.
class ImagePaint : public QObject {
  Q_OBJECT
 public:
  struct Observables {
    std::shared_ptr<ObservableFlag> zoomCursor;
    std::shared_ptr<ObservableFlag> showRemoteCursor;
    std::shared_ptr<ObservableFlag> remoteCursorMoved;
  };
  // `cursorOverImage`: while it answers true the scroll bars refuse the user's scrolling (the
  // wheel and drags go to the peer); the canvas still moves them.
  ImagePaint(WindowContext& context, std::shared_ptr<FFI> ffi, QWidget& view, Observables observables,
             std::function<bool()> cursorOverImage, ImagePaintForm form = ImagePaintForm::remoteDesktop());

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
  double displayScale(double scale, double displayScale) const;
  bool refusesUserScroll() const;

  WindowContext& context_;
  std::shared_ptr<FFI> ffi_;
  QWidget& view_;
  Observables observables_;
  std::function<bool()> cursorOverImage_;
  ImagePaintForm form_;
  // The pointer over the image at the last sync.
  bool cursorOverImageAtSync_ = false;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  std::optional<CrossScrollbarLayout> shownCross_;
  bool synced_ = false;
  double cursorDisplayScale_ = 1.0;
  int rebuilds_ = 0;
};

}  // namespace marovane::ui
