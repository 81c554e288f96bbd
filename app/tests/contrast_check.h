#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

#include "orlena_theme/contrast.h"

class QWidget;

// Reads how well each visible text and mark stands out from what it is painted on, from the
// rendered window (its palette, style sheets and paint code together), as a user's eye meets it.

namespace contrast_check {

// Below this ratio a text is hard to read and a mark hard to see (the large-text and
// user-interface bar of the web's accessibility guidelines).
constexpr double kMinimumRatio = marovane::ui::kReadableRatio;

// The guidelines' contrast ratio of two opaque colours: 1 (the same) to 21 (black on white).
double contrastRatio(QRgb a, QRgb b);

// The contrast of the text drawn inside `area` of a rendered image: the area's most frequent
// colour is taken as the background, the colour that stands out most from it (the few most
// distant pixels, so that a stray pixel decides nothing) as the text's. An area of one colour
// only gives 1: a text drawn in its background's colour.
double measuredRatio(const QImage& image, const QRect& area);

// The contrast of the mark drawn inside `area`. Its most frequent colour is the background, as
// for a text, and what reaches the area's edge through pixels of (nearly) its own colour is the
// surface around the mark (a face's shading, a frame), left out; the rest is the mark's ink. When
// most of the ink is one colour that does not stand out from the background and lies open to it,
// that colour's contrast is the mark's, so that a shape drawn in its background's colour with a
// few bright strokes on it (a clock's hands) reads as unseen while a pale box in a dark frame does
// not. Else the ink that stands out at all reads by the contrast its most distant fifth reaches,
// so that a small icon's smoothed strokes still count. An area of one colour only gives 1.
double inkRatio(const QImage& image, const QRect& area);

// One visible text or mark of a window.
struct CheckedText {
  // A text's: label, link, button, check, radio, combo, field, tab, cell, header, menu, text,
  // terminal. A mark's: icon, check, radio, tab, separator.
  QString kind;
  QString text;  // a mark's name
  double ratio = 1;
  // Disabled controls are dimmed on purpose; they are read, not held to the bar.
  bool exempt = false;
  bool low() const { return !exempt && ratio < kMinimumRatio; }
};

// Every text of the window that a user sees: shown, inside its ancestors' visible part, its
// full height in view and not under an overlay (a dialog's mask, a menu) that paints over it.
std::vector<CheckedText> checkWindow(QWidget* window);

// Every mark of the window that a user sees, on the same terms as its texts (mark_finder.h says
// what counts as one); an area drawn only in what it is painted on reads 1.
std::vector<CheckedText> checkMarks(QWidget* window);

// `low-contrast: KIND TEXT RATIO` per low text of the windows and `low-contrast: mark "WINDOW"
// KIND "NAME" RATIO` per low mark, then `contrast: N texts and M marks checked, K low`.
QStringList contrastLines(const std::vector<QWidget*>& windows);

}  // namespace contrast_check
