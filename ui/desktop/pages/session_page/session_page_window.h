#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "utils/multi_window_manager/multi_window_plugin.h"

class QObject;
class QWidget;

namespace marovane::ui {

class FFI;
class RemoteToolbar;
class ToolbarState;
class WindowContext;

// What the remote-desktop and camera pages share in their window.

// The one slot a session page offers its toolbar for the pointer entering (true) or leaving
// (false) the image: a new key replaces the callback; clearing with another key than the
// stored one leaves it.
class EnterOrLeaveImageSlot {
 public:
  void set(std::uintptr_t key, std::function<void(bool)> callback);
  void clear(std::uintptr_t key);
  // Calls the callback, if any; a failure it raises is caught and ignored.
  void call(bool entered) const;

 private:
  std::optional<std::uintptr_t> key_;
  std::function<void(bool)> callback_;
};

// Hands the events of the page's window to `onEvent` while `page` lives; the listener's id, or
// none without a window to follow (logged with `logTag`).
std::optional<int> listenToPageWindow(WindowContext& context, QObject* page, std::function<void(WindowEvent)> onEvent,
                                      const char* logTag);

// The page of peer `peerId` asks the window's tab controller to select it, as a selection does.
void selectInTabController(WindowContext& context, const QString& peerId);

// The page's floating toolbar, with the page's pin and hide state and its enter/leave slot.
RemoteToolbar* makeSessionToolbar(WindowContext& context, QWidget* page, const QString& peerId,
                                  const std::shared_ptr<FFI>& ffi, ToolbarState* toolbarState,
                                  EnterOrLeaveImageSlot& slot);

}  // namespace marovane::ui
