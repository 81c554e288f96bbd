#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace marovane::ui {

// The colour of an address-book tag: a named palette colour, else one chosen from the name that
// avoids the colours already in use when it can.
QColor str2color2(const QString& colorName, const std::vector<QRgb>& existing = {});

}  // namespace marovane::ui
