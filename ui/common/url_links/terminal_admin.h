#pragma once

namespace marovane::ui {

class WindowContext;

// The core starts a terminal as administrator while the app process's "IS_TERMINAL_ADMIN" is
// "Y". It is set before such a terminal is asked for and never cleared: the core reads it when
// the session starts, which may be later than the request's answer.
void setEnvTerminalAdmin(WindowContext& context);

}  // namespace marovane::ui
