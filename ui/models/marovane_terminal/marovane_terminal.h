#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/marovane_terminal/terminal_input_scanner.h"
#include "models/marovane_terminal/terminal_screen.h"
#include "models/marovane_terminal/terminal_types.h"
#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"

struct VTerm;
struct VTermState;

namespace marovane::ui {

class MarovaneTerminal;

// A mouse button event as the view reports it to the terminal; the cell is the screen cell.
struct TerminalMouseEvent {
  TerminalMouseButton button = TerminalMouseButton::left;
  TerminalMouseButtonState state = TerminalMouseButtonState::down;
  CellOffset position;
};

// Turns a mouse event into the report the remote program gets; none when the event is not
// reported (the view then handles it itself).
class TerminalMouseHandler {
 public:
  virtual ~TerminalMouseHandler() = default;
  virtual std::optional<QString> call(MarovaneTerminal& terminal, const TerminalMouseEvent& event) = 0;
};

// A cell that moves with its line while the history grows and is cut at its front. Detached when
// its line left the buffer, the buffer stopped being used, or the anchor was released.
class TerminalCellAnchor {
 public:
  TerminalCellAnchor() = default;
  TerminalCellAnchor(std::shared_ptr<TerminalBufferTrack> buffer, CellOffset cell);
  bool attached() const;
  // The cell now, in the buffer's lines; only meaningful while attached.
  CellOffset offset() const;
  void release() { buffer_.reset(); }

 private:
  std::weak_ptr<TerminalBufferTrack> buffer_;
  int x_ = 0;
  std::int64_t line_ = 0;
};

// The terminal emulator of one remote terminal: the emulator library's state and screen behind
// our own history of at most `maxLines` lines (history included), the alternate screen, the
// mouse modes, report forms and bracketed paste as the remote program set them, and the clipboard
// writes it asks for (OSC 52). Output of the remote program goes in with `write`; what the
// emulator sends back toward the remote program (typed keys, mouse reports, replies to queries)
// goes out through `onOutput`. Used on the window's UI thread only.
class MarovaneTerminal : public QObject, private TerminalInputScanner::Sink {
  Q_OBJECT
 public:
  using PayloadHook = std::function<void(const QString& payload)>;
  // The OSC 52 hooks, given at construction.
  struct ClipboardHooks {
    std::function<TerminalClipboardWritePermission()> permission;
    PayloadHook onWriteRequest;
    PayloadHook onWriteSucceeded;
  };

  static constexpr int kMaxLines = 10'000;
  static constexpr int kInitialColumns = 80;
  static constexpr int kInitialRows = 24;
  // OSC 52 limits: the Base64 text of 16 MiB, and 16 MiB.
  static constexpr std::size_t kMaxClipboardBase64 = 22'369'624;
  static constexpr std::size_t kMaxClipboardBytes = 16'777'216;

  explicit MarovaneTerminal(ClipboardHooks hooks = {}, int maxLines = kMaxLines, QObject* parent = nullptr);
  ~MarovaneTerminal() override;

  // Text toward the remote program.
  std::function<void(const QString& text)> onOutput;
  // Every new size, before the emulator takes it: columns, rows and the cell size in pixels.
  std::function<void(int cols, int rows, int cellWidth, int cellHeight)> onResize;
  // Writes a text to the clipboard and answers whether it worked.
  std::function<QCoro::Task<bool>(QString text)> clipboardWriter;
  std::shared_ptr<TerminalMouseHandler> mouseHandler;

  // Output of the remote program.
  void write(const QString& text);
  void writeUtf8(const char* bytes, std::size_t size);
  void resize(int cols, int rows, int cellWidth = 0, int cellHeight = 0);
  int viewWidth() const { return cols_; }
  int viewHeight() const { return rows_; }

  // What the remote program set.
  TerminalMouseMode mouseMode() const { return mouseMode_; }
  TerminalMouseReportMode mouseReportMode() const { return reportMode_; }
  bool bracketedPasteMode() const { return bracketedPaste_; }
  bool isUsingAltBuffer() const { return screen_.altScreen(); }
  bool cursorVisible() const { return screen_.cursorVisible(); }
  const QString& title() const { return screen_.title(); }

  // Input as the user makes it; each emits its text through onOutput.
  void keyInput(TerminalKey key, TerminalModifiers modifiers = {});
  void charInput(char32_t codePoint, TerminalModifiers modifiers = {});
  void textInput(const QString& text);
  // Pasted text, framed for bracketed paste when the remote program enabled it.
  void paste(const QString& text);
  // Gives a button event to the mouse handler; true when it was reported.
  bool mouseInput(TerminalMouseButton button, TerminalMouseButtonState state, CellOffset screenCell);

  // The active buffer: the main screen below its history, or the alternate screen alone.
  int lineCount() const { return screen_.lineCount(); }
  int historyCount() const { return screen_.historyCount(); }
  const TerminalLine& line(int index) const { return screen_.line(index); }
  // The line's text with its trailing blanks cut.
  QString lineText(int index) const;
  // The text between two cells of the buffer (both included), lines joined by "\n".
  QString textBetween(CellOffset from, CellOffset to) const;
  CellOffset cursor() const;
  // The screen cell of a buffer cell (rows above the screen count as row 0).
  CellOffset screenCellOf(CellOffset bufferCell) const;
  const std::shared_ptr<TerminalBufferTrack>& buffer() const { return screen_.buffer(); }
  TerminalCellAnchor createAnchor(CellOffset cell) const { return TerminalCellAnchor(buffer(), cell); }

  // CSI 3 J: the history goes, the screen stays.
  void eraseScrollbackOnly();

 Q_SIGNALS:
  // The screen, the history, the cursor or the modes changed (once per write at most).
  void changed();

 private:
  static void outputCallback(const char* bytes, std::size_t size, void* user);

  // TerminalInputScanner::Sink
  void passThrough(const char* bytes, std::size_t size) override;
  void clipboardOsc(std::vector<std::string> arguments) override;
  void eraseScrollback() override;
  void privateMode(int mode, bool on) override;

  void handlePrivateOsc(const QString& code, const QStringList& arguments);
  std::optional<QString> decodeClipboardPayload(const QString& data) const;
  QCoro::Task<void> writeClipboard(QString payload);

  void emitOutput(const char* bytes, std::size_t size);
  void markChanged() { dirty_ = true; }
  void flushChanged();

  VTerm* vterm_ = nullptr;
  VTermState* state_ = nullptr;
  TerminalInputScanner scanner_;
  ClipboardHooks clipboardHooks_;
  int cols_ = kInitialColumns;
  int rows_ = kInitialRows;
  TerminalScreen screen_;
  TerminalMouseMode mouseMode_ = TerminalMouseMode::none;
  TerminalMouseReportMode reportMode_ = TerminalMouseReportMode::normal;
  bool bracketedPaste_ = false;
  bool dirty_ = false;
  int writeDepth_ = 0;
  // Output bytes of one emulator call, decoded together.
  QByteArray pendingOutput_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
