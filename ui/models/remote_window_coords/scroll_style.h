#pragma once

#include <QString>

namespace marovane::ui {

// How a session page scrolls an image larger than the view: with scroll bars, by following the
// pointer, or by pushing against the view's edges.
enum class ScrollStyle { scrollbar, scrollauto, scrolledge };

// "scrollbar", "scrollauto" or "scrolledge".
QString toString(ScrollStyle style);

namespace scroll_style {
// Throws std::invalid_argument "Unknown ScrollStyle string value: '<text>'" for any other text.
ScrollStyle fromString(const QString& text);
}  // namespace scroll_style

}  // namespace marovane::ui
