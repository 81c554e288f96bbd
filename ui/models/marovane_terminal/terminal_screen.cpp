#include "models/marovane_terminal/terminal_screen.h"

#include <algorithm>
#include <vterm.h>

namespace marovane::ui {

namespace {

// The second cell of a wide character, as the library marks it in a glyph's characters.
constexpr std::uint32_t kWideContinuation = 0xffffffffU;

TerminalColor colorOf(const VTermColor& color) {
  TerminalColor result;
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return result;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    result.kind = TerminalColor::Kind::indexed;
    result.index = color.indexed.idx;
  } else {
    result.kind = TerminalColor::Kind::rgb;
    result.red = color.rgb.red;
    result.green = color.rgb.green;
    result.blue = color.rgb.blue;
  }
  return result;
}

bool isBlank(const TerminalCell& cell) {
  return cell.width == 1 && (cell.chars[0] == 0 || cell.chars[0] == U' ') &&
         cell.background.kind == TerminalColor::Kind::defaultColor && !cell.reverse && !cell.underline;
}

bool isBlankLine(const TerminalLine& line) { return std::all_of(line.begin(), line.end(), isBlank); }

}  // namespace

// The library state's callbacks, with the screen as their user data.
struct TerminalScreenCallbacks {
  static TerminalScreen& of(void* user) { return *static_cast<TerminalScreen*>(user); }

  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    of(user).putGlyph(info->chars, info->width, info->protected_cell != 0, pos.row, pos.col);
    return 1;
  }
  static int movecursor(VTermPos, VTermPos, int, void* user) {
    of(user).changed();
    return 1;
  }
  static int scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    return of(user).scroll(rect.start_row, rect.end_row, rect.start_col, rect.end_col, downward, rightward) ? 1 : 0;
  }
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    of(user).moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col, src.end_row - src.start_row,
                      src.end_col - src.start_col);
    return 1;
  }
  static int erase(VTermRect rect, int selective, void* user) {
    of(user).erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, selective != 0);
    return 1;
  }
  static int initpen(void* user) {
    of(user).pen_ = TerminalCell{};
    return 1;
  }
  static int setpenattr(VTermAttr attr, VTermValue* value, void* user) {
    TerminalCell& pen = of(user).pen_;
    switch (attr) {
      case VTERM_ATTR_BOLD: pen.bold = value->boolean != 0; break;
      case VTERM_ATTR_UNDERLINE: pen.underline = value->number != 0; break;
      case VTERM_ATTR_ITALIC: pen.italic = value->boolean != 0; break;
      case VTERM_ATTR_BLINK: pen.blink = value->boolean != 0; break;
      case VTERM_ATTR_REVERSE: pen.reverse = value->boolean != 0; break;
      case VTERM_ATTR_STRIKE: pen.strike = value->boolean != 0; break;
      case VTERM_ATTR_FOREGROUND: pen.foreground = colorOf(value->color); break;
      case VTERM_ATTR_BACKGROUND: pen.background = colorOf(value->color); break;
      default: break;
    }
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    TerminalScreen& screen = of(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: screen.setAltScreen(value->boolean != 0); break;
      case VTERM_PROP_CURSORVISIBLE: screen.cursorVisible_ = value->boolean != 0; break;
      case VTERM_PROP_TITLE: screen.title_ = value->string != nullptr ? QString::fromUtf8(value->string) : QString(); break;
      default: break;
    }
    screen.changed();
    return 1;
  }
  static int bell(void*) { return 1; }
  static int resize(int rows, int cols, VTermPos* delta, void* user) {
    of(user).resize(rows, cols, &delta->row);
    return 1;
  }
  static int setlineinfo(int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; }
};

namespace {

const VTermStateCallbacks kStateCallbacks{
    &TerminalScreenCallbacks::putglyph,   &TerminalScreenCallbacks::movecursor, &TerminalScreenCallbacks::scrollrect,
    &TerminalScreenCallbacks::moverect,   &TerminalScreenCallbacks::erase,      &TerminalScreenCallbacks::initpen,
    &TerminalScreenCallbacks::setpenattr, &TerminalScreenCallbacks::settermprop, &TerminalScreenCallbacks::bell,
    &TerminalScreenCallbacks::resize,     &TerminalScreenCallbacks::setlineinfo,
};

}  // namespace

TerminalScreen::TerminalScreen(int rows, int cols, int maxLines)
    : rows_(rows), cols_(cols), maxLines_(std::max(maxLines, 1)) {
  for (int row = 0; row < rows_; ++row) {
    primary_.push_back(blankLine());
    alternate_.push_back(blankLine());
  }
}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::attach(VTermState* state) {
  state_ = state;
  vterm_state_set_callbacks(state, &kStateCallbacks, this);
}

TerminalCell TerminalScreen::blankCell() const {
  TerminalCell cell = pen_;
  cell.chars = {};
  cell.width = 1;
  cell.protect = false;
  return cell;
}

TerminalLine TerminalScreen::blankLine() const { return TerminalLine(std::size_t(cols_), blankCell()); }

const TerminalLine& TerminalScreen::line(int index) const {
  static const TerminalLine empty;
  const int history = historyCount();
  if (index < 0 || index >= lineCount()) return empty;
  if (index < history) return history_[std::size_t(index)];
  const std::deque<TerminalLine>& rows = alt_ ? alternate_ : primary_;
  return rows[std::size_t(index - history)];
}

void TerminalScreen::pushHistory(TerminalLine line) {
  // Trailing blanks are not kept; a line much shorter than its row gives its room back.
  while (!line.empty() && isBlank(line.back())) line.pop_back();
  if (line.capacity() > 2 * line.size() + 16) line.shrink_to_fit();
  history_.push_back(std::move(line));
  trimHistory();
}

void TerminalScreen::trimHistory() {
  const std::size_t limit = std::size_t(std::max(0, maxLines_ - rows_));
  while (history_.size() > limit) {
    history_.pop_front();
    ++mainBuffer_->droppedLines;
  }
}

void TerminalScreen::eraseHistory() {
  if (alt_ || history_.empty()) return;
  mainBuffer_->droppedLines += std::int64_t(history_.size());
  history_.clear();
  changed();
}

void TerminalScreen::putGlyph(const std::uint32_t* chars, int width, bool protect, int row, int col) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  TerminalLine& line = active()[std::size_t(row)];
  TerminalCell cell = pen_;
  cell.chars = {};
  for (std::size_t i = 0; i < cell.chars.size() && chars[i] != 0 && chars[i] != kWideContinuation; ++i) {
    cell.chars[i] = chars[i];
  }
  cell.width = static_cast<std::uint8_t>(std::max(1, width));
  cell.protect = protect;
  line[std::size_t(col)] = cell;
  for (int i = 1; i < width && col + i < cols_; ++i) {
    TerminalCell covered = cell;
    covered.chars = {};
    covered.width = 0;
    line[std::size_t(col + i)] = covered;
  }
  changed();
}

bool TerminalScreen::scroll(int startRow, int endRow, int startCol, int endCol, int downward, int rightward) {
  // Whole lines moving up or down within the rows: rows move, cells stay where they are. Anything
  // else the library does as moves and erases.
  const int height = endRow - startRow;
  if (rightward != 0 || startCol != 0 || endCol != cols_ || downward == 0 || std::abs(downward) >= height) return false;
  std::deque<TerminalLine>& rows = active();
  const bool intoHistory = !alt_ && startRow == 0;
  if (startRow == 0 && endRow == rows_) {
    // The whole screen, the common case: rows leave at one end and blank ones come at the other.
    for (int i = 0; i < std::abs(downward); ++i) {
      if (downward > 0) {
        TerminalLine gone = std::move(rows.front());
        rows.pop_front();
        rows.push_back(blankLine());
        if (intoHistory) pushHistory(std::move(gone));
      } else {
        rows.pop_back();
        rows.push_front(blankLine());
      }
    }
  } else if (downward > 0) {
    for (int i = 0; i < downward; ++i) {
      auto top = rows.begin() + startRow;
      TerminalLine gone = std::move(*top);
      rows.erase(top);
      rows.insert(rows.begin() + (endRow - 1), blankLine());
      if (intoHistory) pushHistory(std::move(gone));
    }
  } else {
    for (int i = 0; i < -downward; ++i) {
      rows.erase(rows.begin() + (endRow - 1));
      rows.insert(rows.begin() + startRow, blankLine());
    }
  }
  changed();
  return true;
}

void TerminalScreen::moveRect(int destRow, int destCol, int srcRow, int srcCol, int rows, int cols) {
  std::deque<TerminalLine>& buffer = active();
  // Copied out first: the two rectangles may overlap.
  std::vector<TerminalLine> moved;
  moved.reserve(std::size_t(rows));
  for (int r = 0; r < rows; ++r) {
    const TerminalLine& source = buffer[std::size_t(srcRow + r)];
    moved.emplace_back(source.begin() + srcCol, source.begin() + srcCol + cols);
  }
  for (int r = 0; r < rows; ++r) {
    std::copy(moved[std::size_t(r)].begin(), moved[std::size_t(r)].end(),
              buffer[std::size_t(destRow + r)].begin() + destCol);
  }
  changed();
}

void TerminalScreen::erase(int startRow, int endRow, int startCol, int endCol, bool selective) {
  std::deque<TerminalLine>& buffer = active();
  const TerminalCell blank = blankCell();
  for (int row = std::max(0, startRow); row < std::min(endRow, rows_); ++row) {
    TerminalLine& line = buffer[std::size_t(row)];
    for (int col = std::max(0, startCol); col < std::min(endCol, cols_); ++col) {
      if (selective && line[std::size_t(col)].protect) continue;
      line[std::size_t(col)] = blank;
    }
  }
  changed();
}

void TerminalScreen::resize(int rows, int cols, int* deltaRow) {
  VTermPos cursor{};
  if (state_ != nullptr) vterm_state_get_cursorpos(state_, &cursor);
  // The history's room follows the new size while rows move into it.
  rows_ = rows;
  cols_ = cols;
  auto resizeBuffer = [&](std::deque<TerminalLine>& buffer, bool primary, bool isActive) {
    for (TerminalLine& line : buffer) line.resize(std::size_t(cols), TerminalCell{});
    if (rows < int(buffer.size())) {
      int remove = int(buffer.size()) - rows;
      // Blank rows below the cursor go first, so what was printed stays in view.
      while (isActive && remove > 0 && int(buffer.size()) - 1 > cursor.row && isBlankLine(buffer.back())) {
        buffer.pop_back();
        --remove;
      }
      for (; remove > 0; --remove) {
        TerminalLine top = std::move(buffer.front());
        buffer.pop_front();
        if (primary) pushHistory(std::move(top));
        if (isActive) --*deltaRow;
      }
    }
    while (int(buffer.size()) < rows) {
      if (primary && !history_.empty()) {
        TerminalLine back = std::move(history_.back());
        history_.pop_back();
        back.resize(std::size_t(cols), TerminalCell{});
        buffer.push_front(std::move(back));
        if (isActive) ++*deltaRow;
      } else {
        buffer.push_back(TerminalLine(std::size_t(cols), TerminalCell{}));
      }
    }
  };
  resizeBuffer(primary_, true, !alt_);
  resizeBuffer(alternate_, false, alt_);
  trimHistory();
  changed();
}

void TerminalScreen::setAltScreen(bool on) {
  // A new alternate screen each time: anchors into the old one come loose.
  if (on && !alt_) altBuffer_ = std::make_shared<TerminalBufferTrack>();
  alt_ = on;
}

}  // namespace marovane::ui
