#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace marovane::ui {

class WindowContext;

// Offers the macOS permission assistant for an incoming connection: unless it already runs,
// while `stillWanted` answers true and the build accepts incoming connections only, the
// assistant is shown and this completes once it closed. The connection manager's card asks for
// it when an accepted desktop connection first shows.
QCoro::Task<void> showOrlenaConnectionPermissions(WindowContext& context, std::function<bool()> stillWanted);

}  // namespace marovane::ui
