#pragma once

#include <QColor>
#include <initializer_list>

namespace marovane::ui {

// The web accessibility guidelines' contrast ratio of two opaque colours: 1 (the same) to 21
// (black on white). Texts and marks that a user must see keep at least kReadableRatio to what
// they are painted on.
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double kReadableRatio = 3.0;

// `ink` faded towards `paper` as far as it can go while it still reads at `ratio` against every
// one of `grounds`: a quiet mark (a box's outline, a hint) that stays readable; `ink` itself
// when even that does not read.
QColor quietestReadable(const QColor& ink, const QColor& paper, std::initializer_list<QColor> grounds,
                        double ratio = kReadableRatio + 0.3);

}  // namespace marovane::ui
