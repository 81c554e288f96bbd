#include "desktop/pages/file_manager_page/file_list_keys.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace marovane::ui {

namespace {

int indexOf(const std::vector<EntryPtr>& entries, const EntryPtr& entry) {
  auto it = std::find(entries.begin(), entries.end(), entry);
  return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

}  // namespace

std::vector<EntryPtr> navigateSelection(const std::vector<EntryPtr>& entries, const std::vector<EntryPtr>& selected,
                                        int delta, bool extend) {
  if (entries.empty()) return {};
  const int count = static_cast<int>(entries.size());
  const int current = selected.empty() ? -1 : indexOf(entries, selected.back());
  const int base = current >= 0 ? current : (delta >= 1 ? -1 : count);
  const int target = std::clamp(base + delta, 0, count - 1);
  if (!extend || current < 0) return {entries[std::size_t(target)]};
  int anchor = indexOf(entries, selected.front());
  if (anchor < 0) anchor = current;
  std::vector<EntryPtr> range;
  const int step = target >= anchor ? 1 : -1;
  for (int i = anchor;; i += step) {
    range.push_back(entries[std::size_t(i)]);
    if (i == target) break;
  }
  return range;
}

int pageDelta(bool down, const std::vector<EntryPtr>& shown, const std::vector<EntryPtr>& selected, double offset,
              double viewport) {
  int current = selected.empty() ? -1 : indexOf(shown, selected.back());
  const int first = static_cast<int>(std::ceil(offset / kFileRowHeight));
  const int last = static_cast<int>(std::floor((offset + viewport) / kFileRowHeight)) - 1;
  const int page = std::max(last - first, 1);
  if (current < 0) current = down ? -1 : static_cast<int>(shown.size());
  if (down) return current < last ? last - current : page;
  return current > first ? first - current : -page;
}

std::optional<FileListKey> fileListKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return std::nullopt;
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  const bool shift = mods & Qt::ShiftModifier;
  using Kind = FileListKey::Kind;
  switch (event.key()) {
    case Qt::Key_Up: return FileListKey{Kind::move, -1, shift};
    case Qt::Key_Down: return FileListKey{Kind::move, 1, shift};
    case Qt::Key_PageUp: return FileListKey{Kind::pageUp, 0, shift};
    case Qt::Key_PageDown: return FileListKey{Kind::pageDown, 0, shift};
    case Qt::Key_Home: return FileListKey{Kind::home, 0, shift};
    case Qt::Key_End: return FileListKey{Kind::end, 0, shift};
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (shift) return std::nullopt;
      return FileListKey{Kind::consume, 0, false};
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (shift) return std::nullopt;
      return FileListKey{Kind::open, 0, false};
    default: return std::nullopt;
  }
}

}  // namespace marovane::ui
