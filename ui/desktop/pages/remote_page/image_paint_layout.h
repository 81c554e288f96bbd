#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "models/remote_window_coords/scroll_style.h"

namespace marovane::ui {

// How the remote screen is drawn in its view.
enum class ImageRender {
  none,             // no view size yet, or nothing known to place
  texture,          // the displays' textures, each at its place in the displays' rectangle
  scrollAutoImage,  // the frame image at the canvas offset, in a paint area of the view size
  scrollbarImage,   // the frame image at (0, 0) inside the scroll views, in a paint area of the image size
};

// The scroll views around an image larger than its view. A direction that fits gets a leading
// blank of half its free room instead; one that does not sits in a scroll view with a 12-pixel
// scroll bar, which listens to the scroll notifications of one nesting depth: with both views
// the horizontal one is the inner one (depth 1), a single one is at depth 0.
struct CrossScrollbarLayout {
  static constexpr int kThickness = 12;
  int blankLeft = 0;
  int blankTop = 0;
  bool horizontalScroll = false;
  bool verticalScroll = false;
  int horizontalDepth = 0;
  int verticalDepth = 0;
  bool operator==(const CrossScrollbarLayout&) const = default;
};
CrossScrollbarLayout crossScrollbarLayout(QSizeF layout, QSizeF image);

struct ImagePaintInput {
  QSizeF viewSize;
  double scale = 1;
  QPointF canvasOffset;
  ScrollStyle scrollStyle = ScrollStyle::scrollauto;
  // The displays' size in peer pixels.
  QSizeF displaySize;
  bool useTextureRender = false;
  int currentDisplay = 0;  // -1: all displays
};

struct ImagePaintLayout {
  ImageRender render = ImageRender::none;
  // Where the content's corner goes in the view, and its size.
  QPointF offset;
  QSizeF size;
  // Only for an overflowing image shown with scroll bars or edge scrolling.
  std::optional<CrossScrollbarLayout> cross;
  bool operator==(const ImagePaintLayout&) const = default;
};

// The image overflows when either canvas offset is negative.
ImagePaintLayout chooseImagePaintLayout(const ImagePaintInput& input);

// A display's own scale as the drawing counts it: 1 for a scale of 1 or less, or not a number.
double effectiveDisplayScale(double displayScale);
// The drawing scale of a display: for a Linux peer the canvas scale over the display's scale,
// for any other peer the canvas scale.
double displayDrawScale(const QString& platform, double scale, double displayScale);

struct CursorScaleInput {
  QString platform;
  QString viewStyle;
  bool zoomCursor = false;
  double scale = 1;            // the canvas scale
  double devicePixelRatio = 1;
  bool allDisplays = false;    // current display -1
  // The first current display's scale; none without a current display.
  std::optional<double> firstDisplayScale;
  // The scale of the display under the pointer (Linux, all displays).
  double cursorDisplayScale = 1;
};
// The scale at which the local cursor shows the peer's cursor over the image.
double desktopCursorScale(const CursorScaleInput& input);
double cursorScaleForDisplay(const CursorScaleInput& input, double value);

}  // namespace marovane::ui
