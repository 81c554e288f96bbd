#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

// Reads how well each visible text stands out from what it is painted on, from the rendered
// window (its palette, style sheets and paint code together), as a user's eye meets it.

namespace contrast_check {

// Below this ratio a text is hard to read (the large-text and user-interface bar of the web's
// accessibility guidelines).
constexpr double kMinimumRatio = 3.0;

// The guidelines' contrast ratio of two opaque colours: 1 (the same) to 21 (black on white).
double contrastRatio(QRgb a, QRgb b);

// The contrast of the text drawn inside `area` of a rendered image: the area's most frequent
// colour is taken as the background, the colour that stands out most from it (the few most
// distant pixels, so that a stray pixel decides nothing) as the text's. An area of one colour
// only gives 1: a text drawn in its background's colour.
double measuredRatio(const QImage& image, const QRect& area);

// One visible text of a window.
struct CheckedText {
  QString kind;  // label, link, button, check, radio, combo, field, tab, cell, header, menu, text
  QString text;
  double ratio = 1;
  // Disabled controls are dimmed on purpose; they are read, not held to the bar.
  bool exempt = false;
  bool low() const { return !exempt && ratio < kMinimumRatio; }
};

// Every text of the window that a user sees: shown, inside its ancestors' visible part, its
// full height in view and not under an overlay (a dialog's mask, a menu) that paints over it.
std::vector<CheckedText> checkWindow(QWidget* window);

// `low-contrast: KIND TEXT RATIO` per low text of the windows, then `contrast: N texts
// checked, M low`.
QStringList contrastLines(const std::vector<QWidget*>& windows);

}  // namespace contrast_check
