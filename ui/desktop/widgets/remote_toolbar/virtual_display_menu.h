#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/widgets/menu/menu_entry_base.h"

namespace marovane::ui {

class FFI;

// Whether the peer is an installed Windows peer with a virtual display driver it can plug.
bool showVirtualDisplayMenu(FFI& ffi);

// One entry of the "Virtual display" submenu as the peer's state makes it. A counter row holds
// the minus button (`onPressed`), the count and the plus button (`onPlus`).
struct VirtualDisplayEntry {
  enum class Kind { check, divider, button, counter };
  Kind kind = Kind::button;
  QString label{};
  bool checked = false;
  int count = 0;
  std::function<void(bool)> onChanged{};  // check box; empty: disabled
  std::function<void()> onPressed{};      // button, or the counter's minus; empty: disabled
  std::function<void()> onPlus{};         // the counter's plus; empty: disabled
};

// The entries for the session; none unless showVirtualDisplayMenu holds. Every action plugs or
// unplugs through the core and then runs `onClicked` when given; all are disabled while privacy
// mode is on.
std::vector<VirtualDisplayEntry> virtualDisplayEntries(const std::shared_ptr<FFI>& ffi, const QString& peerId,
                                                       std::function<void()> onClicked = {});
// The same as menu entries.
MenuEntries getVirtualDisplayMenuChildren(const std::shared_ptr<FFI>& ffi, const QString& peerId,
                                          std::function<void()> onClicked = {});

}  // namespace marovane::ui
