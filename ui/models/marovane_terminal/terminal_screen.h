#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "models/marovane_terminal/terminal_types.h"

struct VTermState;

namespace marovane::ui {

// One buffer of the terminal (the main one with its history, or the alternate screen). Lines
// that leave the front of the history are counted, so an anchor knows where its line went.
struct TerminalBufferTrack {
  std::int64_t droppedLines = 0;
};

// The cells of a terminal, kept from the emulator library's state as it interprets the remote
// program's output: the main screen with its history of at most `maxLines` lines (history
// included) and the alternate screen. Rows are whole lines that move as lines: a scroll moves a
// row into the history instead of copying its cells, and lines are read as they are kept.
class TerminalScreen {
 public:
  TerminalScreen(int rows, int cols, int maxLines);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // The library's state reports its changes here from now on.
  void attach(VTermState* state);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool altScreen() const { return alt_; }
  bool cursorVisible() const { return cursorVisible_; }
  const QString& title() const { return title_; }
  int historyCount() const { return alt_ ? 0 : int(history_.size()); }
  int lineCount() const { return historyCount() + rows_; }
  // A line of the active buffer (history first); an empty one past its end.
  const TerminalLine& line(int index) const;
  const std::shared_ptr<TerminalBufferTrack>& buffer() const { return alt_ ? altBuffer_ : mainBuffer_; }
  // The history goes; the screen stays.
  void eraseHistory();

  // Something shown changed.
  std::function<void()> onChanged;

 private:
  friend struct TerminalScreenCallbacks;

  std::deque<TerminalLine>& active() { return alt_ ? alternate_ : primary_; }
  TerminalLine blankLine() const;
  TerminalCell blankCell() const;
  void pushHistory(TerminalLine line);
  void trimHistory();
  void changed() {
    if (onChanged) onChanged();
  }

  // What the library's state asks of the screen.
  void putGlyph(const std::uint32_t* chars, int width, bool protect, int row, int col);
  bool scroll(int startRow, int endRow, int startCol, int endCol, int downward, int rightward);
  void moveRect(int destRow, int destCol, int srcRow, int srcCol, int rows, int cols);
  void erase(int startRow, int endRow, int startCol, int endCol, bool selective);
  void resize(int rows, int cols, int* deltaRow);
  void setAltScreen(bool on);

  VTermState* state_ = nullptr;
  int rows_;
  int cols_;
  int maxLines_;
  std::deque<TerminalLine> primary_;
  std::deque<TerminalLine> alternate_;
  std::deque<TerminalLine> history_;
  bool alt_ = false;
  bool cursorVisible_ = true;
  QString title_;
  // The pen of the next glyph and erase.
  TerminalCell pen_;
  std::shared_ptr<TerminalBufferTrack> mainBuffer_ = std::make_shared<TerminalBufferTrack>();
  std::shared_ptr<TerminalBufferTrack> altBuffer_ = std::make_shared<TerminalBufferTrack>();
};

}  // namespace marovane::ui
