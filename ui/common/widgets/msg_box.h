#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "base/ui_clock.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

// What a message box needs of its window and session.
struct MsgBoxEnv {
  OverlayDialogManager* dialogs = nullptr;
  UiClock clock{};
  // The window shows port forwards: OK of a message box never closes its connection there.
  bool isPortForwardWindow = false;
  // Closes the selected tab's connection (or the terminal window).
  std::function<void()> closeConnection{};
  OpenUrlFn openUrl{};
  // Stores a session's common value in the core ("continue-insecure-connection").
  std::function<QCoro::Task<void>(const QString& sessionId, const QString& key, const QString& value)> sessionSetCommon{};
};

struct MsgBoxRequest {
  QString sessionId{};
  QString type{};
  QString title{};
  QString text{};
  QString link{};
  std::optional<bool> hasCancel{};
  std::function<void(OverlayDialogManager&, const QString& sessionId, bool forceRelay)> reconnect{};
  std::optional<int> reconnectTimeout{};
  std::function<void()> onSubmit{};
  std::optional<int> submitTimeout{};
};

// Shows a session's message box; it replaces every dialog of the manager. The buttons follow
// the words of the type (see planMsgBoxButtons).
void msgBox(const MsgBoxRequest& request, const MsgBoxEnv& env);

// The tag under which a message box is shown.
QString msgBoxTag(const MsgBoxRequest& request);

// A plain dialog with a translated title, a content view and buttons; Escape closes it.
void msgBoxCommon(OverlayDialogManager& dialogs, const QString& title, QWidget* content,
                  std::vector<QWidget*> buttons);

}  // namespace marovane::ui
