#pragma once

#include <map>
#include <memory>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// One terminal of a session.
class TerminalModel {
 public:
  virtual ~TerminalModel() = default;
  // The event's "terminal_id" (also from its text form); 0, logged, when missing or not a number.
  static int getTerminalIdFromEvt(const SessionEvent& event);
  virtual void handleTerminalResponse(const SessionEvent&) {}
  virtual void dispose() {}
  // Dismisses the terminal's dialogs and opens it again.
  virtual void reopen() {}
};

}  // namespace marovane::ui
