#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

class WindowContext;

// The core starts a terminal as administrator while the app process's "IS_TERMINAL_ADMIN" is
// "Y". It is set only around the one request that asks for it: left set, every later terminal
// of the process would run as administrator.
void setEnvTerminalAdmin(WindowContext& context);
void clearEnvTerminalAdmin(WindowContext& context);

// Sets the variable, runs the request to its end and clears the variable again, also when the
// request fails.
QCoro::Task<void> runAsTerminalAdmin(WindowContext& context, std::function<QCoro::Task<void>()> request);

}  // namespace marovane::ui
