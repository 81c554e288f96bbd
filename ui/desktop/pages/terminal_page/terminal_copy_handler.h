#pragma once

#include <QKeyEvent>
#include <functional>

namespace marovane::ui {

class MarovaneTerminal;
class TerminalClipboard;
class TerminalController;

// A key hook of the terminal view: answers handled or not.
using TerminalKeyHook = std::function<bool(QKeyEvent& event)>;

// The key hook a terminal view calls for every key event: the selection-copy shortcut (none on
// this platform) copies a non-empty selection; any other key goes to the fallback, or is left to
// the view.
TerminalKeyHook terminalCopyHandler(MarovaneTerminal& terminal, TerminalController& controller,
                                    TerminalClipboard& clipboard, TerminalKeyHook fallback = {});

}  // namespace marovane::ui
