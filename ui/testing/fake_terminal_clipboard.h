#pragma once

#include <QString>

#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"

namespace marovane::ui::testing {

// A clipboard held in memory that may refuse writes.
struct FakeTerminalClipboard : TerminalClipboard {
  QString stored;
  bool refuses = false;
  bool setText(const QString& text) override {
    if (refuses) return false;
    stored = text;
    return true;
  }
  QString text() const override { return stored; }
};

}  // namespace marovane::ui::testing
