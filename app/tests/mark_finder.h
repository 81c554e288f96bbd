#pragma once

#include <vector>

#include "contrast_found.h"

// The marks of a window that carry meaning without words: icons (an icon button, a pictured
// label, a control painted without its name), check boxes and radios (their boxes, also a table's
// and its header's), a tab painted as an icon with its underline, and separators between items a
// user reads. An icon beside its own text is read with that text, and a plain rule between parts
// of a page is decoration, not a mark.

namespace contrast_check {

// Every visible mark inside `widget` and its children, not inside windows of their own.
void findMarks(QWidget* widget, std::vector<Found>& found);

}  // namespace contrast_check
