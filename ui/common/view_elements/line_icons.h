#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QRectF>
#include <optional>

class QLabel;

class QPainter;

namespace marovane::ui {

// The small one-colour icons of the peer tabs' bar and the address-book panel, drawn by the
// program itself so that they follow the theme's colours at any size.
enum class LineIcon {
  clock,            // filled: the recent sessions
  star,             // the favourites
  compass,          // the discovered peers
  addressBook,      // an address book
  deviceGroup,      // the accessible devices
  help,             // a question mark in a circle
  checkboxOutline,  // an empty box: multi-selection
  selectAll,        // stacked boxes with a tick
  clear,            // a cross
  done,             // a tick
  deleteBin,        // a waste bin
  tag,              // a price tag
  openInNew,        // a box with an arrow leaving it
  cloudOff,         // a struck-through cloud: the personal book
  visibility,       // an eye: read only
  edit,             // a pencil: read and write
  security,         // a shield: full control
  person,           // a head and shoulders: the owner
  info,             // an "i" in a filled circle
  key,              // a key: a shared password
  starFilled,       // a filled star: a favourite already
  search,           // a magnifying glass
  gridView,         // four squares: big tiles
  tileView,         // two wide bars: small tiles
  listView,         // lines with bullets: a list
  sort,             // lines of falling length
  refresh,          // a circular arrow
  settings,         // a gear wheel
  folder,           // a folder with its tab
  screen,           // a monitor on its stand
  moreVert,         // three dots one above the other: more choices
};

// Draws the icon to fill `box` (kept square, centred) in `color`. Filled icons (the clock, the
// info mark) leave their inner strokes open, so that they show what the icon is painted on.
void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color);

// A line icon that takes its colour from the palette of the widget that paints it, each time it
// is painted (or a fixed colour), so that it follows the look of its window.
struct PaletteLineIcon {
  LineIcon icon = LineIcon::help;
  int size = 18;
  QPalette::ColorRole role = QPalette::WindowText;
  std::optional<QColor> fixed{};
  qreal turn = 0;  // degrees, clockwise
};
// Draws it, `size` large and turned, centred on `centre`, in its colour of `palette`.
void paintLineIcon(QPainter& painter, const PaletteLineIcon& icon, QPointF centre, const QPalette& palette);
// The icon at size × size logical pixels for the given pixel ratio.
QPixmap lineIconPixmap(LineIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon lineIcon(LineIcon icon, const QColor& color, int size);
// Shows the icon, size × size, on `label` in the label's colour of `role` (or in `fixed`), again
// whenever that colour changes.
void followLineIcon(QLabel* label, LineIcon icon, int size, QPalette::ColorRole role, std::optional<QColor> fixed = {});

}  // namespace marovane::ui
