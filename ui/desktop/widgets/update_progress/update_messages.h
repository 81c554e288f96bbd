#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace marovane::ui {

class OverlayDialogManager;
class WindowContext;

// What the update's dialogs use of the window: the dialog manager and session of the window's
// global container, and the window itself, which they check before they touch it again after a
// wait.
struct UpdateEnv {
  WindowContext* context = nullptr;
  OverlayDialogManager* dialogs = nullptr;
  QString sessionId;
  QPointer<QObject> alive;

  bool live() const { return !alive.isNull(); }
};

// None (logged) when the window has no global container yet.
std::optional<UpdateEnv> updateEnvFor(WindowContext& context);

// The update error message box, with the download URL as its link: logged as "Update error: ".
void showUpdateError(const UpdateEnv& env, const QString& downloadUrl, const QString& error);

// The download-failed dialog: "Download" opens the download URL (a web address only), "Retry"
// runs `retry`, "Close" closes it. The error is logged, not shown.
void showDownloadFailed(const UpdateEnv& env, const QString& downloadUrl, std::function<void()> retry);

// The "{app} Update" message box whose OK counts down from 5 and presses itself; OK installs the
// verified download.
void showUpdateMsgBox(const UpdateEnv& env, const QString& downloadUrl, const QString& verifiedUrl);

// The name of the handler of the core's "update-me" event while an installation waits for it.
inline const QString kUpdateMeEvent = QStringLiteral("update-me");

}  // namespace marovane::ui
