#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

// Whether a program in a remote terminal may put text on this computer's clipboard (OSC 52).
enum class TerminalClipboardWritePermission { allowed, unconfigured, denied };
QString toString(TerminalClipboardWritePermission permission);

// From the local option "allow-terminal-clipboard-write" ("Y" allows, "" is undecided, anything
// else refuses), whether the tab can ask the user, and the session's "clipboard" permission.
TerminalClipboardWritePermission terminalClipboardWritePermission(const QString& optionValue,
                                                                  bool hasRequestHandler,
                                                                  bool sessionClipboardAllowed);
// Whether a tab may ask the user: the option can be changed here, or already allows writes.
bool canHandleTerminalClipboardWriteRequest(bool optionConfigurable, const QString& optionValue);

// The system clipboard's plain text, as the terminal reaches it; tests give their own.
class TerminalClipboard {
 public:
  virtual ~TerminalClipboard() = default;
  // False when the text could not be placed.
  virtual bool setText(const QString& text) = 0;
  virtual QString text() const = 0;
};
TerminalClipboard& systemTerminalClipboard();
class WindowContext;
// The window's clipboard: one a test put among the window's services, else the system's.
TerminalClipboard& terminalClipboard(WindowContext& context);

// Puts the text on the clipboard; false, logged, when that failed.
QCoro::Task<bool> writeTerminalClipboardPlatform(QString text, TerminalClipboard& clipboard);
// The writer of every terminal: the same on the given clipboard.
QCoro::Task<bool> writeTerminalClipboard(QString text, TerminalClipboard& clipboard);

// Writes the payload when the check still holds, then runs the persist step (when given); true
// only when all of it worked.
QCoro::Task<bool> completeTerminalClipboardWrite(std::function<bool()> check, QString payload,
                                                 std::function<QCoro::Task<void>()> persist,
                                                 TerminalClipboard& clipboard);

// The tab a clipboard write came from.
struct TerminalClipboardSource {
  QString peerId;
  QString tabKey;
  int terminalId = 0;
  bool operator==(const TerminalClipboardSource&) const = default;
};

struct TerminalClipboardNoticeRequest {
  TerminalClipboardSource source;
  QString payload;
  // The write waits for the user's first decision (the option was unset).
  bool needsConsent = false;
};

// The state of a terminal window's one clipboard notice: the newest blocked write it acts on,
// whether it is shown, and whether an action or a close runs (which holds off other actions and
// drops new writes). Used on the window's UI thread only.
class TerminalClipboardNoticeCoordinator : public QObject {
  Q_OBJECT
 public:
  const std::optional<TerminalClipboardNoticeRequest>& current() const { return current_; }
  bool isVisible() const { return visible_; }
  bool isBusy() const { return busy_; }
  // Whether the notice's buttons act now.
  bool actionsEnabled() const { return visible_ && !busy_ && current_.has_value(); }

  // Takes a blocked write; the request when the notice must now be shown, else none (the
  // write was refused or dropped, or the shown notice now acts on it).
  std::optional<TerminalClipboardNoticeRequest> recordBlocked(const std::function<bool(const TerminalClipboardSource&)>& canWrite,
                                                              const QString& optionValue,
                                                              const TerminalClipboardSource& source,
                                                              const QString& payload);
  std::optional<TerminalClipboardNoticeRequest> claimCurrentAction();
  void releaseAction();
  bool beginClose();
  std::optional<TerminalClipboardNoticeRequest> currentForSource(const TerminalClipboardSource& source) const;
  // Back to hidden, without a notification.
  void clear();

 Q_SIGNALS:
  void changed();

 private:
  std::optional<TerminalClipboardNoticeRequest> current_;
  bool visible_ = false;
  bool busy_ = false;
};

}  // namespace marovane::ui
