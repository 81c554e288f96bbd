#include "desktop/pages/terminal_page/terminal_copy_handler.h"

#include <QPointer>

#include "generated_bridge/bridge_result.h"
#include "models/marovane_terminal/terminal_controller.h"
#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"

namespace marovane::ui {

namespace {

// The view's own shortcuts (Command+C) copy on this platform; no second copy key is needed.
bool isSelectionCopyShortcut(const QKeyEvent&) { return false; }

}  // namespace

TerminalKeyHook terminalCopyHandler(MarovaneTerminal& terminal, TerminalController& controller,
                                    TerminalClipboard& clipboard, TerminalKeyHook fallback) {
  return [terminal = QPointer<MarovaneTerminal>(&terminal), controller = QPointer<TerminalController>(&controller),
          clipboard = &clipboard, fallback = std::move(fallback)](QKeyEvent& event) {
    if (isSelectionCopyShortcut(event) && terminal && controller) {
      const auto range = controller->selection();
      const QString text = range ? terminal->textBetween(range->begin, range->end) : QString();
      if (!text.isEmpty()) {
        if (event.type() == QEvent::KeyPress && !event.isAutoRepeat()) {
          bridge::runLogged(writeTerminalClipboardPlatform(text, *clipboard), "terminal copy");
        }
        return true;
      }
    }
    return fallback ? fallback(event) : false;
  };
}

}  // namespace marovane::ui
