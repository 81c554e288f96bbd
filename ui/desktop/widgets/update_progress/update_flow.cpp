#include "desktop/widgets/update_progress/update_flow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <coroutine>
#include <memory>

#include "common/options/option_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/simple_wrapper.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/update_progress/update_messages.h"
#include "desktop/widgets/update_progress/update_progress.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

namespace {

const QString kVerifiedDownloadUrl = QStringLiteral("verified-download-url-");
constexpr std::chrono::milliseconds kCancelPollInterval{300};
// The cancel wait asks at most this often whether the downloader is gone.
constexpr int kCancelPolls = 10;

struct VerificationRace {
  bool settled = false;
  std::optional<VerificationOutcome> outcome;
  std::coroutine_handle<> waiter;

  void settle(std::optional<VerificationOutcome> result) {
    if (settled) return;
    settled = true;
    outcome = std::move(result);
    if (auto handle = std::exchange(waiter, nullptr)) handle.resume();
  }
};

// Suspends until the race settles; a frame destroyed while waiting is never resumed.
struct VerificationAwaiter {
  std::shared_ptr<VerificationRace> race;
  bool await_ready() const noexcept { return race->settled; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
  void await_resume() const noexcept {}
  ~VerificationAwaiter() {
    if (race) race->waiter = nullptr;
  }
};

QLabel* dialogTitle(const QString& key, const std::function<QString(const QString&)>& translate) {
  auto* title = new QLabel;
  showTranslated(title, key, translate);
  QFont font = title->font();
  font.setPixelSize(21);
  title->setFont(font);
  return title;
}

// The verifying dialog; its future completes when it closes (by Close, Escape or a dialog that
// replaces it).
DialogFuture<bool> showVerifyingUpdate(const UpdateEnv& env) {
  OverlayDialogManager* dialogs = env.dialogs;
  dialogs->dismissAll();
  const auto translate = dialogs->services().translate;
  const bool dark = dialogs->services().isDark();
  DialogBuilder<bool> builder = [translate, dark](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    auto closeIt = [close] { close(std::nullopt); };
    return new CustomAlertDialog(
        {.title = dialogTitle(QStringLiteral("Preparing for installation ..."), translate),
         .content = busy,
         .actions = std::vector<QWidget*>{dialogButton(QStringLiteral("Close"), translate, {.onPressed = closeIt, .isOutline = true})},
         .maxContentWidth = 500,
         .onCancel = closeIt,
         .dark = dark});
  };
  return dialogs->show<bool>(builder, {.tag = QStringLiteral("verifying-update")});
}

// Cancel of the download dialog: polling stops, the core cancels the download, and the dialog
// closes once the downloader is gone (at most ten polls 300 ms apart). A downloader the core has
// not named yet is cancelled by the progress as soon as it is; until then there is nothing to ask
// about.
QCoro::Task<void> cancelDownload(UpdateEnv env, std::shared_ptr<SimpleWrapper<QString>> downloaderId,
                                 std::shared_ptr<SimpleWrapper<std::function<void()>>> onCanceled, DialogClose<bool> close) {
  if (onCanceled->value) onCanceled->value();
  bridge::MarovaneImpl* core = &env.context->platformFFI().ffiBind();
  const UiClock clock = env.context->clock();
  if (!downloaderId->value.isEmpty()) {
    QCoro::Task<bool> cancelling =
        awaitOrLog(core->mainSetCommon(QStringLiteral("cancel-downloader"), downloaderId->value), "cancel-downloader");
    co_await std::move(cancelling);
  }
  for (int poll = 0; poll < kCancelPolls; ++poll) {
    co_await clock.sleep(kCancelPollInterval);
    if (!env.live()) co_return;
    if (downloaderId->value.isEmpty()) continue;
    QCoro::Task<QString> asking =
        awaitOrLog(core->mainGetCommon(QStringLiteral("download-data-") + downloaderId->value), QString(), "download-data");
    const QString answer = co_await std::move(asking);
    if (!env.live()) co_return;
    if (answer == QLatin1String("error:Downloader not found")) break;
  }
  close(std::nullopt);
}

void showDownloadDialog(const UpdateEnv& env, const QString& downloadUrl, const QString& verifiedUrl) {
  auto downloaderId = std::make_shared<SimpleWrapper<QString>>();
  auto onCanceled = std::make_shared<SimpleWrapper<std::function<void()>>>(SimpleWrapper<std::function<void()>>{[] {}});
  OverlayDialogManager* dialogs = env.dialogs;
  dialogs->dismissAll();
  const auto translate = dialogs->services().translate;
  const bool dark = dialogs->services().isDark();
  const QString app = OptionHelpers(env.context->platformFFI().ffiBind()).appName();
  DialogBuilder<bool> builder = [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* progress = new UpdateProgress(env, downloadUrl, verifiedUrl, downloaderId, onCanceled);
    QPushButton* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.isOutline = true});
    cancel->setEnabled(true);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [=] {
      // One wait at a time: the button has done its part once pressed.
      cancel->setEnabled(false);
      runLogged(cancelDownload(env, downloaderId, onCanceled, close), "cancel download");
    });
    return new CustomAlertDialog({.title = dialogTitle(QStringLiteral("Downloading {") + app + QStringLiteral("}"), translate),
                                  .content = progress,
                                  .actions = std::vector<QWidget*>{cancel},
                                  .maxContentWidth = 500,
                                  .dark = dark});
  };
  dialogs->show<bool>(builder);
}

}  // namespace

QCoro::Task<std::optional<VerificationOutcome>> waitForUpdateVerification(QCoro::Task<QString> verification,
                                                                          DialogFuture<bool> dialogClosed) {
  auto race = std::make_shared<VerificationRace>();
  [](QCoro::Task<QString> asking, std::shared_ptr<VerificationRace> state) -> QCoro::Task<void> {
    VerificationOutcome outcome;
    try {
      outcome.answer = co_await std::move(asking);
    } catch (...) {
      outcome.error = std::current_exception();
    }
    state->settle(std::move(outcome));
  }(std::move(verification), race);
  [](DialogFuture<bool> closed, std::shared_ptr<VerificationRace> state) -> QCoro::Task<void> {
    try {
      co_await closed;
    } catch (const DialogError&) {
      // A dialog that could not be shown counts as closed.
    }
    state->settle(std::nullopt);
  }(std::move(dialogClosed), race);
  // A named awaiter: a temporary with a destructor inside a co_await trips the compiler.
  VerificationAwaiter settled{race};
  co_await settled;
  co_return std::move(race->outcome);
}

QCoro::Task<void> handleUpdate(WindowContext& context, QString downloadUrl) {
  const std::optional<UpdateEnv> found = updateEnvFor(context);
  if (!found) co_return;
  const UpdateEnv env = *found;
  DialogFuture<bool> verifying = showVerifyingUpdate(env);
  QCoro::Task<QString> asking = context.platformFFI().ffiBind().mainGetCommon(kVerifiedDownloadUrl + downloadUrl);
  const std::optional<VerificationOutcome> outcome = co_await waitForUpdateVerification(std::move(asking), verifying);
  if (!outcome || !env.live()) co_return;
  if (outcome->error) {
    showUpdateError(env, downloadUrl, QString::fromStdString(bridge::errorText(outcome->error)));
    co_return;
  }
  const QString& answer = outcome->answer;
  if (answer.startsWith(QLatin1String("error:"))) {
    showUpdateError(env, downloadUrl, answer.mid(6));
    co_return;
  }
  showDownloadDialog(env, downloadUrl, answer);
}

}  // namespace marovane::ui
