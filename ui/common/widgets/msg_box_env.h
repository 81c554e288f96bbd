#pragma once

#include "common/widgets/msg_box.h"

namespace marovane::ui {

class WindowContext;

// The message-box environment of a window: its clock, whether it shows port forwards,
// closeConnection for this window, the window's URL launcher and the core's store of the
// insecure-connection answer. The context must outlive the boxes shown with it.
MsgBoxEnv msgBoxEnvFor(WindowContext& context, OverlayDialogManager& dialogs);

}  // namespace marovane::ui
