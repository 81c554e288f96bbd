#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "models/marovane_terminal/marovane_terminal.h"
#include "models/marovane_terminal/terminal_controller.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;
class WindowContext;

// One remote shell of a terminal session: the emulator that shows it and its selection, the
// requests that open, resize, feed and close it, and the "terminal_response" events of its
// terminal ID turned into emulator output, state and window messages. Input waits until the
// remote terminal is open, output until the view has a size. Made by the terminal page and held
// by it and by the session's registry of terminal models; used on the window's UI thread only.
class TerminalModel : public QObject, public std::enable_shared_from_this<TerminalModel> {
  Q_OBJECT
 public:
  // At most this many characters wait for the view.
  static constexpr int kMaxPendingOutput = 8192;

  TerminalModel(const std::shared_ptr<FFI>& ffi, int terminalId);
  ~TerminalModel() override;

  const QString& peerId() const { return peerId_; }
  int terminalId() const { return terminalId_; }
  MarovaneTerminal& terminal() { return *terminal_; }
  TerminalController& terminalController() { return *terminalController_; }
  bool isOpened() const { return isOpened_; }
  bool isDisposed() const { return isDisposed_; }
  bool isViewReady() const { return isViewReady_; }
  const QStringList& pendingInput() const { return pendingInput_; }
  int pendingOutputLength() const { return pendingOutputLength_; }

  // The one-shot modifiers a page may latch; unset here.
  std::function<bool()> isCtrlModifierActive;
  std::function<void()> onCtrlModifierUsed;
  std::function<bool()> isAltModifierActive;
  std::function<void()> onAltModifierUsed;
  // Told of every valid resize: columns, rows and the cell size in pixels.
  std::function<void(int cols, int rows, int cellWidth, int cellHeight)> onViewResized;
  // The remote terminal closed.
  std::function<void()> onClosed;
  // An OSC 52 write needs the user; one reached the clipboard.
  std::function<void(const QString& payload)> onClipboardWriteRequest;
  std::function<void(const QString& payload)> onClipboardWriteSucceeded;
  // Runs a step after the next drawn frame; the view's readiness waits for it.
  std::function<void(std::function<void()>)> afterNextFrame;

  // Asks the core to open this terminal with the emulator's size; with `force` also when it is
  // open (the session reconnected). Only the "opened" event marks it open.
  QCoro::Task<void> openTerminal(bool force = false);
  // Closes the remote terminal if it is open (at most 3 s); it counts as closed afterwards.
  QCoro::Task<void> closeTerminal();
  void handleTerminalResponse(const SessionEvent& event);
  // Pasted text goes out as typed, framed for bracketed paste when enabled.
  QCoro::Task<void> pasteText(QString text);
  // Releases the model; the remote terminal stays as it is.
  void dispose();

  static int getTerminalIdFromEvt(const SessionEvent& event);
  static int getExitCodeFromEvt(const SessionEvent& event);
  static bool getSuccessFromEvt(const SessionEvent& event);

 Q_SIGNALS:
  void changed();

 private:
  TerminalClipboardWritePermission clipboardPermission() const;
  void handleOpened(const SessionEvent& event);
  void handleData(const SessionEvent& event);
  void handleClosed(const SessionEvent& event);
  void handleError(const SessionEvent& event);
  void requestRestore(const SessionEvent& event);

  void writeToTerminal(const QString& text, bool suppressTerminalOutput = false);
  void writeTerminalChunk(const QString& text, bool suppress);
  void writeTerminalBytes(const QByteArray& bytes, bool suppress);
  void flushOutputBuffer();
  void scheduleMarkViewReady();
  void markViewReady();

  void handleInput(const QString& text);
  QCoro::Task<void> sendInputPayload(QString data);
  QCoro::Task<void> processBufferedInput();
  void handleResize(int cols, int rows, int cellWidth, int cellHeight);

  WindowContext& context_;
  std::weak_ptr<FFI> ffi_;
  bridge::SessionId sessionId_;
  QString peerId_;
  int terminalId_;
  std::unique_ptr<MarovaneTerminal> terminal_;
  std::unique_ptr<TerminalController> terminalController_;
  bool isOpened_ = false;
  bool isDisposed_ = false;
  QStringList pendingInput_;
  QStringList pendingOutput_;
  QList<bool> pendingOutputFlags_;
  int pendingOutputLength_ = 0;
  bool isViewReady_ = false;
  bool isViewReadyScheduled_ = false;
  bool isSuppressingOutput_ = false;
  bool isReplayPending_ = false;
  // The input buffered before the open is being sent; later input queues behind it.
  bool sendingBacklog_ = false;
};

}  // namespace marovane::ui
