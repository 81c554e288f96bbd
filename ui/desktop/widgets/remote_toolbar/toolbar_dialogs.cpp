#include "desktop/widgets/remote_toolbar/toolbar_dialogs.h"

#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

void showToolbarToast(FFI& ffi, const QString& text) {
  auto& dialogs = ffi.dialogManager();
  showToast(dialogs.overlay(), dialogs.services().translate(text), ffi.context().clock());
}

}  // namespace marovane::ui
