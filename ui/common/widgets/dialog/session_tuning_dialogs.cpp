#include "common/widgets/dialog/session_tuning_dialogs.h"

#include <QPointer>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/setting_widgets.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_info/peer_info.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

using bridge::awaitOrLog;
using bridge::runLogged;

constexpr double kDefaultQuality = 50;
constexpr double kDefaultFps = 30;

auto logger() { return vqx::log::get("App::session_dialogs"); }

// The trackpad dialog while it stores: its buttons wait, and so do Enter and Escape.
struct TrackpadDialogState {
  QString lastText;
  bool saving = false;
  QPointer<QPushButton> ok;
  QPointer<QPushButton> cancel;

  void setSaving(bool on) {
    saving = on;
    for (const auto& button : {ok, cancel}) {
      if (button) button->setEnabled(!on);
    }
  }
};

QCoro::Task<void> storeTrackpadSpeed(std::weak_ptr<SessionDialogHost> weak, int speed, int initial, DialogClose<bool> close,
                                     std::shared_ptr<TrackpadDialogState> state) {
  try {
    if (speed != initial) {
      auto session = weak.lock();
      if (!session) co_return;
      bridge::MarovaneImpl& core = session->bridge();
      const bridge::SessionId sessionId = session->sessionId();
      session.reset();
      co_await core.sessionSetTrackpadSpeed(sessionId, speed);
      session = weak.lock();
      if (!session) co_return;
      QCoro::Task<void> reading = session->updateTrackpadSpeed();
      co_await std::move(reading);
    }
    close(true);
  } catch (const std::exception& error) {
    logger()->error("Failed to save trackpad speed: {}", error.what());
    if (auto session = weak.lock()) {
      OverlayDialogManager& dialogs = session->dialogManager();
      showErrorToast(dialogs.overlay(), dialogs.services().translate(QStringLiteral("Failed")), session->context().clock());
    }
    state->setSaving(false);
  }
}

// What the custom quality dialog has sent, so that Close sends the rest once.
struct CustomValues {
  bridge::MarovaneImpl* bridge = nullptr;
  bridge::SessionId sessionId;
  double initialQuality = kDefaultQuality;
  double initialFps = kDefaultFps;
  bool hideFps = false;
  bool qualitySent = false;
  bool fpsSent = false;

  void set(std::optional<int> quality, std::optional<int> fps) {
    logger()->info("setCustomValues quality:{}, fps:{}", quality ? std::to_string(*quality) : "null",
                   fps ? std::to_string(*fps) : "null");
    if (quality) sendQuality(*quality);
    if (fps) sendFps(*fps);
    if (!qualitySent) sendQuality(static_cast<int>(initialQuality));
    if (!hideFps && !fpsSent) sendFps(static_cast<int>(initialFps));
  }
  void sendQuality(int value) {
    runLogged(bridge->sessionSetCustomImageQuality(sessionId, value), "session_set_custom_image_quality");
    qualitySent = true;
  }
  void sendFps(int value) {
    runLogged(bridge->sessionSetCustomFps(sessionId, value), "session_set_custom_fps");
    fpsSent = true;
  }
};

}  // namespace

std::optional<int> parseTrackpadSpeed(const QString& text) {
  bool ok = false;
  const int speed = text.trimmed().toInt(&ok);
  if (!ok || speed < TrackpadSpeedWidget::kMin || speed > TrackpadSpeedWidget::kMax) return std::nullopt;
  return speed;
}

CustomQualityOffer customQualityOffer(bool publicServer, bool direct, bool olderThan120, bool olderThan122) {
  const bool relayedOverPublic = publicServer && !direct;
  return {.showFps = !relayedOverPublic && !olderThan120, .moreQuality = !relayedOverPublic && !olderThan122};
}

double initialCustomQuality(const std::optional<QList<std::int32_t>>& stored, bool moreQuality) {
  if (!stored || stored->isEmpty()) return kDefaultQuality;
  const double quality = stored->front();
  if (quality < 10 || quality > (moreQuality ? 2000 : 100)) return kDefaultQuality;
  return quality;
}

double initialCustomFps(const std::optional<QString>& stored) {
  if (!stored) return kDefaultFps;
  bool ok = false;
  const double fps = stored->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(fps) || fps < 5 || fps > 120) return kDefaultFps;
  return fps;
}

void trackpadSpeedDialog(std::shared_ptr<SessionDialogHost> session) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const UiClock clock = session->context().clock();
  const QColor accent = session->context().theme().current().accent;
  const int initial = session->trackpadSpeed();
  auto shown = dialogs.show<bool>([=, manager = QPointer<OverlayDialogManager>(&dialogs)](
                                      auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto state = std::make_shared<TrackpadDialogState>();
    state->lastText = QString::number(initial);
    auto submit = std::make_shared<std::function<void(std::optional<QString>)>>();
    *submit = [=](std::optional<QString> given) {
      if (state->saving) return;
      const QString text = given.value_or(state->lastText);
      state->lastText = text;
      const std::optional<int> speed = parseTrackpadSpeed(text);
      if (!speed) {
        if (manager) {
          showErrorToast(manager->overlay(), translate(QStringLiteral("Invalid format")) + QStringLiteral(": 10-1000"), clock);
        }
        return;
      }
      state->setSaving(true);
      runLogged(storeTrackpadSpeed(weak, *speed, initial, close, state), "storeTrackpadSpeed");
    };
    auto* control = new TrackpadSpeedWidget(std::make_shared<int>(initial), clock,
                                            {.onText = [state](const QString& text) { state->lastText = text; },
                                             .onSubmit = [submit](const QString& text) { (*submit)(text); }});
    paintSliders(control, accent);
    const QString name = translate(QStringLiteral("Trackpad speed"));
    control->slider()->setAccessibleName(name);
    control->field()->setAccessibleName(name);
    auto cancel = [close, state] {
      if (!state->saving) close(false);
    };
    auto ok = [submit] { (*submit)(std::nullopt); };
    CustomAlertDialog* dialog =
        dialog_parts::okCancelDialog(translate, dark,
                                     {.title = dialog_parts::title(translate(QStringLiteral("Trackpad speed"))),
                                      .content = control,
                                      .onOk = ok,
                                      .onCancel = cancel,
                                      .icons = true});
    state->cancel = dialog_parts::cancelButtonOf(*dialog);
    state->ok = dialog_parts::okButtonOf(*dialog);
    return dialog;
  });
  (void)shown;
}

QCoro::Task<void> customImageQualityDialog(std::shared_ptr<SessionDialogHost> session, QString peerId) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  bridge::MarovaneImpl* core = &session->bridge();
  const std::optional<QString> directState = session->directState(peerId);
  const bool direct = directState && directState->isEmpty();
  const QString version = session->peerInfo().version;
  session.reset();
  OptionHelpers options(*core);
  const bool olderThan120 = options.versionCmp(version, QStringLiteral("1.2.0")) < 0;
  const bool olderThan122 = options.versionCmp(version, QStringLiteral("1.2.2")) < 0;
  const bool publicServer = co_await awaitOrLog(core->mainIsUsingPublicServer(), false, "main_is_using_public_server");
  const CustomQualityOffer offer = customQualityOffer(publicServer, direct, olderThan120, olderThan122);
  QCoro::Task<std::optional<QList<std::int32_t>>> storedQuality = awaitOrLog(
      core->sessionGetCustomImageQuality(sessionId), std::optional<QList<std::int32_t>>(), "session_get_custom_image_quality");
  const double quality = initialCustomQuality(co_await std::move(storedQuality), offer.moreQuality);
  QCoro::Task<std::optional<QString>> storedFps =
      awaitOrLog(core->sessionGetOption(sessionId, QStringLiteral("custom-fps")), std::optional<QString>(), "session_get_option");
  const double fps = initialCustomFps(co_await std::move(storedFps));
  session = weak.lock();
  if (!session) co_return;

  auto values = std::make_shared<CustomValues>(CustomValues{
      .bridge = core, .sessionId = sessionId, .initialQuality = quality, .initialFps = fps, .hideFps = !offer.showFps});
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  auto* control = new CustomImageQualityWidget(
      translate, session->context().clock(),
      {.onFps = [values](int value) { values->set(std::nullopt, value); },
       .onQuality = [values](int value) { values->set(value, std::nullopt); },
       .showFps = offer.showFps,
       .showMoreQuality = offer.moreQuality,
       .initialFps = fps,
       .initialQuality = quality});
  paintSliders(control, session->context().theme().current().accent);
  QPointer<CustomImageQualityWidget> held(control);
  auto closeWithValues = [values, held, manager = QPointer<OverlayDialogManager>(&dialogs)] {
    // A value moved just before Close is the user's last word: it goes first, not the initial one.
    if (held) held->flush();
    values->set(std::nullopt, std::nullopt);
    if (manager) manager->dismissAll();
  };
  msgBoxCommon(dialogs, QStringLiteral("Custom Image Quality"), control,
               {dialogButton(QStringLiteral("Close"), translate, {.onPressed = closeWithValues})});
}

void renameDialog(OverlayDialogManager& dialogs, const QString& oldName, std::function<QCoro::Task<void>(QString)> rename,
                  RenameDialogOptions options) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<DialogTextField> name = new DialogTextField({.title = translate(QStringLiteral("Name"))});
    name->lineEdit()->setText(oldName);
    column->addWidget(name);
    QProgressBar* progress = dialog_parts::busyBar();
    column->addWidget(progress);
    auto work = dialog_parts::DialogWork::showing(progress);
    auto ok = [=] {
      if (work->running() || !name) return;
      const QString newName = name->text().trimmed();
      if (options.validator) {
        if (const std::optional<QString> error = options.validator(newName)) {
          name->setErrorText(*error);
          return;
        }
      }
      work->start(
          [rename, newName, close]() -> QCoro::Task<void> {
            try {
              if (rename) co_await rename(newName);
            } catch (const std::exception& error) {
              // The dialog stays for another try.
              logger()->warn("Failed to rename: {}", error.what());
              co_return;
            }
            close(true);
          },
          "rename");
    };
    auto cancel = [close, onCancel = options.onCancel] {
      if (onCancel) onCancel();
      close(false);
    };
    return dialog_parts::okCancelDialog(
        translate, dark,
        {.title = dialog_parts::title(translate(QStringLiteral("Rename")),
                                      {.icon = field_icons::edit(QColor(0x20, 0x46, 0x3B))}),
         .content = content,
         .onOk = ok,
         .onCancel = cancel,
         .icons = true});
  });
  (void)shown;
}

}  // namespace marovane::ui
