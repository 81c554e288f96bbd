#pragma once

#include <optional>
#include <vector>

#include "models/file_model/file_directory.h"

class QKeyEvent;

namespace marovane::ui {

// Rows of a pane's list are this high; every position of the key navigation is a row index
// times this.
inline constexpr int kFileRowHeight = 30;

// The entries a navigation key selects: from the last selected entry (or from before the first or
// after the last entry when nothing shown is selected) `delta` rows on, clamped to the list. With
// `extend` the result runs from the selection's first entry (the anchor) to the target; the last
// element is always the entry reached. Empty for an empty list.
std::vector<EntryPtr> navigateSelection(const std::vector<EntryPtr>& entries, const std::vector<EntryPtr>& selected,
                                        int delta, bool extend);

// The step of Page Down (down) or Page Up in a list scrolled to `offset` with a viewport of
// `viewport` pixels: first to the last (or first) fully visible row, then a page at a time.
int pageDelta(bool down, const std::vector<EntryPtr>& shown, const std::vector<EntryPtr>& selected, double offset,
              double viewport);

// What a key does in a pane's list.
struct FileListKey {
  enum class Kind { move, pageUp, pageDown, home, end, open, consume };
  Kind kind = Kind::consume;
  int delta = 0;  // for move
  bool extend = false;
};
// The binding of a key press (or repeat), or none when no binding takes it: Up, Down, Page Up,
// Page Down, Home and End move (extending with Shift), Enter opens, Left and Right are eaten.
// Control, Alt and Meta must be up.
std::optional<FileListKey> fileListKey(const QKeyEvent& event);

}  // namespace marovane::ui
