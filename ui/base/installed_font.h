#pragma once

#include <QFont>
#include <QString>

namespace marovane::ui {

// A font of `family` when that family is installed, otherwise a font that leaves the family to
// the widget's own. Asking for a family that is not installed ends at the default family all the
// same, but only after a search that sorts every installed font, once for each such family, on
// the way to the first window.
QFont installedFamilyFont(const QString& family);

}  // namespace marovane::ui
