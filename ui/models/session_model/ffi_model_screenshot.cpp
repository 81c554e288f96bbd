// The "screenshot" event: the peer's picture that the user asked for is saved, copied to the
// clipboard or discarded.

#include <QTimer>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"
#include "models/session_model/save_file_chooser.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

namespace {

const QString kType = QStringLiteral("custom-nook-nocancel-hasclose");
const QString kTitle = QStringLiteral("Take screenshot");
// The core's actions on the screenshot it holds.
const QString kCopy = QStringLiteral("1");
const QString kDiscard = QStringLiteral("2");

MsgBoxRequest screenshotBox(const bridge::SessionId& sessionId, const QString& type, const QString& text) {
  MsgBoxRequest request;
  request.sessionId = sessionId.toString(QUuid::WithoutBraces);
  request.type = type;
  request.title = kTitle;
  request.text = text;
  return request;
}

QCoro::Task<void> saveTo(std::weak_ptr<FFI> weak, bridge::SessionId sessionId, QString path) {
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  ffi.reset();
  const QString answer =
      co_await awaitOrLog(impl.sessionHandleScreenshot(sessionId, QStringLiteral("0:") + path), QString(), "session_handle_screenshot");
  if (answer.isEmpty()) co_return;
  ffi = weak.lock();
  if (!ffi) co_return;
  msgBox(screenshotBox(sessionId, kType + QStringLiteral("-error"), answer), msgBoxEnvFor(ffi->context(), ffi->dialogManager()));
}

}  // namespace

void FfiModel::handleScreenshot(const SessionEvent& event, const bridge::SessionId& sessionId) {
  screenshotTimer_.cancel();
  auto ffi = parent_.lock();
  if (!ffi) return;
  OverlayDialogManager& dialogs = ffi->dialogManager();
  const QString msg = eventTextOr(event, "msg");
  if (!msg.isEmpty()) {
    msgBox(screenshotBox(sessionId, kType, msg), msgBoxEnvFor(context_, dialogs));
    return;
  }
  dialogs.dismissAll();
  std::weak_ptr<FFI> weak = parent_;
  bridge::MarovaneImpl* impl = &ffi->bridge();
  OverlayDialogManager* manager = &dialogs;
  const auto& translate = dialogs.services().translate;
  const QString saveAsTitle = translate(QStringLiteral("Save as")) + QStringLiteral("...");
  auto send = [impl, sessionId](const QString& action) {
    runLogged(impl->sessionHandleScreenshot(sessionId, action), "session_handle_screenshot");
  };
  auto saveAs = [this, weak, manager, sessionId, saveAsTitle, send] {
    manager->dismissAll();
    QTimer::singleShot(0, this, [this, weak, manager, sessionId, saveAsTitle, send] {
      if (weak.expired() || !saveFileChooser) return;
      const QString name = QStringLiteral("screenshot_") + QString::number(context_.clock().nowMs() / 1000) + QStringLiteral(".png");
      saveFileChooser->choose(manager->overlay(), saveAsTitle, name, QStringLiteral("png"),
                              [weak, sessionId, send](std::optional<QString> path) {
                                if (!path) {
                                  send(kDiscard);
                                  return;
                                }
                                runLogged(saveTo(weak, sessionId, *path), "save screenshot");
                              });
    });
  };
  auto copy = [manager, send] {
    send(kCopy);
    manager->dismissAll();
  };
  auto discard = [manager, send] {
    send(kDiscard);
    manager->dismissAll();
  };
  const bool dark = dialogs.services().isDark();
  dialogs.show<bool>(
      [=](auto, auto, QWidget*) -> QWidget* {
        // Buttons keep their translator; the label is translated here already.
        static const std::function<QString(const QString&)> asIs = [](const QString& text) { return text; };
        std::vector<QWidget*> actions{
            dialogButton(saveAsTitle, asIs, {.onPressed = saveAs}),
            dialogButton(QStringLiteral("Copy to clipboard"), translate, {.onPressed = copy}),
            dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = discard}),
        };
        auto* content = msgboxContent(kType, kTitle, QStringLiteral("screenshot-action-tip"), translate, {});
        // Escape is the Cancel, as in every dialog: the core lets its picture go.
        return new CustomAlertDialog(
            {.content = content, .actions = actions, .maxContentWidth = 500, .onCancel = discard, .dark = dark});
      },
      {.tag = kType + QStringLiteral("-Take screenshot-Take screenshot")});
}

}  // namespace marovane::ui
