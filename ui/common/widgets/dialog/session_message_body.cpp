#include "common/widgets/dialog/session_message_body.h"

#include "common/widgets/dialog/session_dialog_host.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

QWidget* sessionMessageBody(SessionDialogHost& session, const QString& type, const QString& title,
                            const QString& text) {
  OverlayDialogManager& dialogs = session.dialogManager();
  return msgboxContent(type, title, text, dialogs.services().translate,
                       msgBoxEnvFor(session.context(), dialogs).openUrl);
}

}  // namespace marovane::ui
