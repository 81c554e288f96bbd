#include "common/widgets/dialog/elevation_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/widgets/close_connection.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/widgets/dialog/session_message_body.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_info/peer_info.h"

namespace marovane::ui {

namespace {

using bridge::awaitOrLog;
using bridge::runLogged;

const QColor kFieldIconColour(0x6B, 0x7B, 0x76);
const QString kWaitUac = QStringLiteral("wait-uac");

auto logger() { return vqx::log::get("App::session_dialogs"); }

QString sessionTag(const SessionDialogHost& session) { return session.sessionId().toString(QUuid::WithoutBraces); }
QString requestTag(const SessionDialogHost& session) { return sessionTag(session) + QStringLiteral("-request-elevation"); }
QString waitUacTag(const SessionDialogHost& session) { return sessionTag(session) + QStringLiteral("-wait-uac"); }
QString typeTag(const SessionDialogHost& session, const QString& type) { return sessionTag(session) + u'-' + type; }

QLabel* smallText(const QString& text) { return dialog_parts::text(text, {.pixelSize = 13, .selectable = false}); }

// A bordered notice with an information mark in front of its text.
QWidget* notice(const QString& text) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("elevationNotice"));
  frame->setStyleSheet(QStringLiteral("#elevationNotice{border:1px solid #C9D3D0;border-radius:6px;}"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 6, 8, 6);
  auto* mark = new QLabel;
  mark->setPixmap(field_icons::info(kFieldIconColour).pixmap(16, 16));
  row->addWidget(mark, 0, Qt::AlignTop);
  row->addWidget(smallText(text), 1);
  return frame;
}

}  // namespace

QString blockedInputText(const QString& type, const QString& translatedText, const QString& translatedTip) {
  return translatedText + (type.contains(QLatin1String("uac")) ? QStringLiteral("\n") : QStringLiteral("\n\n")) +
         translatedTip;
}

bool elevationErrorOffersRetry(const QString& text) { return text != QLatin1String("No permission"); }

std::vector<WindowsSession> decodeWindowsSessions(const QString& sessions) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(sessions.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    logger()->warn("Failed to decode the Windows sessions: {}", sessions.toStdString());
    return {};
  }
  std::vector<WindowsSession> decoded;
  for (const QJsonValue& entry : document.array()) {
    const QJsonObject object = entry.toObject();
    if (!object.value(QLatin1String("sid")).isString() || !object.value(QLatin1String("name")).isString()) {
      logger()->warn("Failed to decode the Windows sessions: {}", sessions.toStdString());
      return {};
    }
    decoded.push_back({object.value(QLatin1String("sid")).toString(), object.value(QLatin1String("name")).toString()});
  }
  return decoded;
}

QString restartQuestion(const QString& translatedQuestion, const QString& username, const QString& hostname,
                        const QString& peerId) {
  return translatedQuestion + QStringLiteral(" \n") + username + u'@' + hostname + u'(' + peerId + QStringLiteral(") ?");
}

void showRequestElevationDialog(std::shared_ptr<SessionDialogHost> session) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const UiClock clock = session->context().clock();
  dialogs.dismissAll();
  auto shown = dialogs.show<bool>(
      [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto* ask = new QRadioButton(translate(QStringLiteral("Ask the remote user for authentication")));
        ask->setChecked(true);
        column->addWidget(ask);
        auto* askTip = smallText(translate(QStringLiteral("Choose this if the remote account is administrator")));
        askTip->setContentsMargins(24, 0, 0, 0);
        column->addWidget(askTip);
        auto* logon = new QRadioButton(translate(QStringLiteral("Transmit the username and password of administrator")));
        column->addWidget(logon);
        auto* modes = new QButtonGroup(content);
        modes->addButton(ask);
        modes->addButton(logon);

        auto* credentials = new QWidget;
        auto* fields = new QVBoxLayout(credentials);
        fields->setContentsMargins(0, 0, 0, 0);
        fields->addWidget(notice(translate(QStringLiteral("still_click_uac_tip"))));
        DialogTextFieldOptions name;
        name.title = translate(QStringLiteral("Username"));
        name.hintText = translate(QStringLiteral("elevation_username_tip"));
        name.prefixIcon = field_icons::account(kFieldIconColour);
        QPointer<DialogTextField> username = new DialogTextField(std::move(name));
        fields->addWidget(username);
        QPointer<PasswordWidget> password = new PasswordWidget(translate, clock);
        fields->addWidget(password);
        credentials->setVisible(false);
        column->addWidget(credentials);
        QObject::connect(logon, &QRadioButton::toggled, credentials, &QWidget::setVisible);

        auto ok = [=] {
          auto current = weak.lock();
          if (!current || !username || !password) return;
          if (logon->isChecked()) {
            // A complaint, once shown, stays while the dialog is open.
            if (username->text().isEmpty()) {
              username->setErrorText(translate(QStringLiteral("Empty Username")));
              return;
            }
            if (password->text().isEmpty()) {
              password->setErrorText(translate(QStringLiteral("Empty Password")));
              return;
            }
            runLogged(current->bridge().sessionElevateWithLogon(sessionId, username->text(), password->text()),
                      "session_elevate_with_logon");
          } else {
            runLogged(current->bridge().sessionElevateDirect(sessionId), "session_elevate_direct");
          }
          close(true);
          showWaitUacDialog(current, kWaitUac);
        };
        auto cancel = [close] { close(false); };
        return dialog_parts::okCancelDialog(
            translate, dark,
            {.title = dialog_parts::title(translate(QStringLiteral("Request Elevation"))),
             .content = content,
             .onOk = ok,
             .onCancel = cancel,
             .icons = true});
      },
      {.tag = requestTag(*session)});
  (void)shown;
}

void showWaitUacDialog(std::shared_ptr<SessionDialogHost> session, const QString& type) {
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.dismissAll();
  QWidget* body = sessionMessageBody(*session, type, QStringLiteral("Wait"), QStringLiteral("wait_accept_uac_tip"));
  auto shown = dialogs.show<bool>(
      [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
        // Neither Enter nor Escape ends the wait: only its button does.
        auto done = [close] { close(true); };
        return new CustomAlertDialog({.content = body,
                                      .actions = std::vector<QWidget*>{dialog_parts::okButton(translate, done, true)},
                                      .maxContentWidth = dialog_parts::kDialogWidth,
                                      .dark = dark});
      },
      {.tag = waitUacTag(*session)});
  (void)shown;
}

void showElevationError(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                        const QString& text) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  QWidget* body = sessionMessageBody(*session, type, title, text);
  const bool offersRetry = elevationErrorOffersRetry(text);
  auto shown = dialogs.show<bool>(
      [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
        auto cancel = [close] { close(false); };
        // Enter asks again even where the button is not offered.
        auto retry = [close, weak] {
          close(true);
          if (auto current = weak.lock()) showRequestElevationDialog(current);
        };
        std::vector<QWidget*> actions{dialog_parts::cancelButton(translate, cancel)};
        if (offersRetry) actions.push_back(dialogButton(QStringLiteral("Retry"), translate, {.onPressed = retry}));
        return new CustomAlertDialog({.content = body,
                                      .actions = actions,
                                      .maxContentWidth = dialog_parts::kDialogWidth,
                                      .onSubmit = retry,
                                      .onCancel = cancel,
                                      .dark = dark});
      },
      {.tag = typeTag(*session, type)});
  (void)shown;
}

void showOnBlockDialog(std::shared_ptr<SessionDialogHost> session, const QString& type, const QString& title,
                       const QString& text) {
  OverlayDialogManager& dialogs = session->dialogManager();
  if (dialogs.existing(waitUacTag(*session)) || dialogs.existing(requestTag(*session))) return;
  const std::weak_ptr<SessionDialogHost> weak = session;
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  QWidget* body =
      sessionMessageBody(*session, type, title,
                         blockedInputText(type, translate(text), translate(QStringLiteral("request_elevation_tip"))));
  auto shown = dialogs.show<bool>(
      [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
        auto wait = [close] { close(false); };
        auto request = [close, weak] {
          close(true);
          if (auto current = weak.lock()) showRequestElevationDialog(current);
        };
        return dialog_parts::okCancelDialog(translate, dark,
                                            {.content = body,
                                             .onOk = request,
                                             .onCancel = wait,
                                             .okLabel = QStringLiteral("Request Elevation"),
                                             .cancelLabel = QStringLiteral("Wait")});
      },
      {.tag = typeTag(*session, type)});
  (void)shown;
}

void showWindowsSessionsDialog(const QString& title, const QString& text, std::shared_ptr<SessionDialogHost> session,
                               const QString& sessions) {
  const std::vector<WindowsSession> listed = decodeWindowsSessions(sessions);
  if (listed.empty()) return;
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.dismissAll();
  QWidget* body = sessionMessageBody(*session, QString(), title, text);
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    QStringList sids;
    QStringList names;
    for (const WindowsSession& entry : listed) {
      sids << entry.sid;
      names << entry.name;
    }
    auto selected = std::make_shared<QString>(sids.front());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    column->addWidget(new ComboBox(sids, names, sids.front(), [selected](const QString& sid) { *selected = sid; }));
    auto connect = [=] {
      if (auto current = weak.lock())
        runLogged(current->bridge().sessionSendSelectedSessionId(sessionId, *selected), "session_send_selected_session_id");
      close(true);
    };
    // The remote side waits for a choice: there is no way out but choosing.
    return new CustomAlertDialog(
        {.content = content,
         .actions = std::vector<QWidget*>{dialogButton(QStringLiteral("Connect"), translate, {.onPressed = connect})},
         .maxContentWidth = dialog_parts::kDialogWidth,
         .dark = dark});
  });
  (void)shown;
}

QCoro::Task<void> showSetOSPassword(std::shared_ptr<SessionDialogHost> session, bool login,
                                    std::optional<QString> initialPassword, std::function<void()> onClosed) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  bridge::MarovaneImpl& core = session->bridge();
  session.reset();
  QString initial;
  if (initialPassword) {
    initial = *initialPassword;
  } else {
    QCoro::Task<std::optional<QString>> stored = awaitOrLog(core.sessionGetOption(sessionId, QStringLiteral("os-password")),
                                                            std::optional<QString>(), "session_get_option");
    initial = (co_await std::move(stored)).value_or(QString());
  }
  QCoro::Task<std::optional<QString>> autoLogin =
      awaitOrLog(core.sessionGetOption(sessionId, QStringLiteral("auto-login")), std::optional<QString>(), "session_get_option");
  // Only a stored "" turns the box off; a session that never stored one starts with it on.
  const std::optional<QString> storedAutoLogin = co_await std::move(autoLogin);
  const bool autoLoginTicked = !storedAutoLogin || !storedAutoLogin->isEmpty();
  session = weak.lock();
  if (!session) co_return;
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const UiClock clock = session->context().clock();
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<PasswordWidget> password = new PasswordWidget(translate, clock, {.autofocus = true});
    password->lineEdit()->setText(initial);
    column->addWidget(password);
    QPointer<QCheckBox> autoLoginBox = dialog_parts::checkRow(translate(QStringLiteral("Auto Login")), autoLoginTicked);
    column->addWidget(autoLoginBox);
    auto cancel = [close, onClosed] {
      close(false);
      if (onClosed) onClosed();
    };
    auto ok = [=] {
      auto current = weak.lock();
      if (!current || !password || !autoLoginBox) return;
      const QString text = password->text().trimmed();
      bridge::MarovaneImpl& bridge = current->bridge();
      runLogged(bridge.sessionPeerOption(sessionId, QStringLiteral("os-password"), text), "session_peer_option");
      runLogged(bridge.sessionPeerOption(sessionId, QStringLiteral("auto-login"),
                                         autoLoginBox->isChecked() ? QStringLiteral("Y") : QString()),
                "session_peer_option");
      if (!text.isEmpty() && login) runLogged(bridge.sessionInputOsPassword(sessionId, text), "session_input_os_password");
      close(true);
      if (onClosed) onClosed();
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("OS Password")),
                                                                      {.icon = field_icons::lock(kFieldIconColour)}),
                                         .content = content,
                                         .onOk = ok,
                                         .onCancel = cancel,
                                         .icons = true});
  });
  (void)shown;
}

void showConfirmSwitchSidesDialog(std::shared_ptr<SessionDialogHost> session, const QString& peerId) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  QWidget* body = sessionMessageBody(*session, QStringLiteral("info"), QStringLiteral("Switch Sides"),
                                     QStringLiteral("Please confirm if you want to share your desktop?"));
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto cancel = [close] { close(false); };
    // Closing the peer's tab ends the dialog with it.
    auto ok = [weak, sessionId, peerId] {
      auto current = weak.lock();
      if (!current) return;
      [](std::weak_ptr<SessionDialogHost> weak, bridge::MarovaneImpl& core, bridge::SessionId sessionId,
         QString peerId) -> QCoro::Task<void> {
        co_await awaitOrLog(core.sessionSwitchSides(sessionId), "session_switch_sides");
        if (auto current = weak.lock()) closeConnection(current->context(), peerId);
      }(weak, current->bridge(), sessionId, peerId);
    };
    return dialog_parts::okCancelDialog(translate, dark, {.content = body, .onOk = ok, .onCancel = cancel});
  });
  (void)shown;
}

void showRestartRemoteDevice(const PeerInfo& pi, const QString& peerId, std::shared_ptr<SessionDialogHost> session) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const QString question =
      restartQuestion(translate(QStringLiteral("Are you sure you want to restart")), pi.username, pi.hostname, peerId);
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    // In the dialogs' text size, as every other dialog's words.
    QLabel* text = dialog_parts::text(question);
    text->setObjectName(QStringLiteral("restartQuestion"));
    auto cancel = [close] { close(std::nullopt); };
    auto ok = [close, weak, sessionId] {
      close(true);
      if (auto current = weak.lock())
        runLogged(current->bridge().sessionRestartRemoteDevice(sessionId), "session_restart_remote_device");
    };
    return dialog_parts::okCancelDialog(
        translate, dark,
        {.title = dialog_parts::title(translate(QStringLiteral("Restart remote device")),
                                      {.icon = field_icons::warning(dialog_parts::errorColour()), .iconSize = 28}),
         .content = text,
         .onOk = ok,
         .onCancel = cancel,
         .icons = true});
  });
  (void)shown;
}

}  // namespace marovane::ui
