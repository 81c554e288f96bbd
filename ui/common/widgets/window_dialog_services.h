#pragma once

#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

class WindowContext;

// What the window's dialogs use of it: the core's translation in the window's locale, the theme
// and the UI-only local options. The context must outlive the dialogs.
DialogServices windowDialogServices(WindowContext& context);

}  // namespace marovane::ui
