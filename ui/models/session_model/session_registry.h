#pragma once

#include <memory>

#include <QString>

namespace marovane::ui {

class FFI;
class WindowContext;

// The window's global container: made once at the window's start, registered without a tag and
// never started; it carries the window-wide models.
void initGlobalFFI(WindowContext& context);
// Null before initGlobalFFI.
std::shared_ptr<FFI> globalFFI(const WindowContext& context);

// The session container a page registered under the peer ID (or "terminal_" + ID); null when
// there is none.
std::shared_ptr<FFI> findFFI(const WindowContext& context, const QString& tag);

}  // namespace marovane::ui
