#include "common/widgets/dialog/audit_note_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/audit_note_update.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/note_text_field.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/msgbox_content.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

const QString kAllowAskForNote = QStringLiteral("allow-ask-for-note");
constexpr int kNoteDialogWidth = 350;

auto logger() { return vqx::log::get("App::audit_note"); }

// What a completed note dialog leaves to be done, taken out of the dialog and the session: the
// window's bridge and clock outlive both.
struct NoteSave {
  bridge::MarovaneImpl* bridge = nullptr;
  UiClock clock;
  QString guid;
  QString note;
  bool storeChoice = false;
  bool askAgain = false;
};

QCoro::Task<void> saveNote(NoteSave save, std::function<void()> after) {
  if (!save.note.isEmpty()) {
    QCoro::Task<void> update = updateAuditNoteWithinLimit(*save.bridge, save.clock, save.guid, save.note);
    co_await std::move(update);
  }
  if (save.storeChoice) {
    OptionHelpers options(*save.bridge);
    QCoro::Task<void> storing = options.mainSetLocalBoolOption(kAllowAskForNote, save.askAgain);
    co_await awaitOrLog(std::move(storing), "main_set_local_option");
  }
  if (after) after();
}

bool isRelayHint(const QString& type) { return type == QLatin1String("relay-hint") || type == QLatin1String("relay-hint2"); }

}  // namespace

void showAuditDialog(std::shared_ptr<SessionDialogHost> session) {
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const QString last = valueOrLog(session->bridge().sessionGetLastAuditNote(sessionId), QString());
  auto shown = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto cancel = [close] { close(false); };
    NoteTextField* note = buildNoteTextField(translate, last, cancel);
    note->setFixedSize(250, 120);
    QPointer<NoteTextField> held(note);
    auto ok = [close, held, weak, sessionId] {
      auto current = weak.lock();
      if (current && held) runLogged(current->bridge().sessionSendNote(sessionId, held->text()), "session_send_note");
      close(true);
    };
    return new CustomAlertDialog(
        {.title = dialog_parts::title(translate(QStringLiteral("Note"))),
         .content = note,
         .actions = std::vector<QWidget*>{dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true}),
                                          dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok})},
         .maxContentWidth = 500,
         .onSubmit = ok,
         .onCancel = cancel,
         .dark = dark});
  });
  (void)shown;
}

bool allowAskForNoteAtEndOfConnection(SessionDialogHost* session, bool closing) {
  if (session == nullptr) return false;
  bridge::MarovaneImpl& core = session->bridge();
  const bridge::SessionId sessionId = session->sessionId();
  if (!OptionHelpers(core).mainGetLocalBoolOptionSync(kAllowAskForNote)) return false;
  if (valueOrLog(core.sessionGetAuditServerSync(sessionId, QStringLiteral("conn")), QString()).isEmpty()) return false;
  if (valueOrLog(core.sessionGetAuditGuid(sessionId), QString()).isEmpty()) return false;
  if (!valueOrLog(core.sessionGetLastAuditNote(sessionId), QString()).isEmpty()) return false;
  return !closing || valueOrLog(core.willSessionCloseCloseSession(sessionId), false);
}

QCoro::Task<bool> showConnEndAuditDialogCloseCanceled(std::shared_ptr<SessionDialogHost> session,
                                                      std::optional<ConnEndMessage> message) {
  const bool closing = !message;
  if (!allowAskForNoteAtEndOfConnection(session.get(), closing)) co_return false;
  const std::weak_ptr<SessionDialogHost> weak = session;
  const bridge::SessionId sessionId = session->sessionId();
  bridge::MarovaneImpl* core = &session->bridge();
  const UiClock clock = session->context().clock();
  OverlayDialogManager& dialogs = session->dialogManager();
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.dismissAll();
  OptionHelpers options(*core);
  const bool askAgain = options.mainGetLocalBoolOptionSync(kAllowAskForNote);
  const bool fixed = options.isOptionFixed(kAllowAskForNote);
  const ConnEndMessage shownMessage =
      message.value_or(ConnEndMessage{QStringLiteral("info"), QStringLiteral("Close"), QStringLiteral("Are you sure to close the connection?")});
  QWidget* body = msgboxContent(shownMessage.type, shownMessage.title, shownMessage.text, translate,
                                msgBoxEnvFor(session->context(), dialogs).openUrl);
  const QString type = closing ? QString() : shownMessage.type;

  DialogFuture<bool> answered = dialogs.show<bool>([=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    content->setFixedWidth(kNoteDialogWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    column->addSpacing(16);
    auto stay = [close] { close(true); };
    QPointer<NoteTextField> note = buildNoteTextField(translate, QString(), stay);
    note->setFixedHeight(120);
    column->addWidget(note);
    QPointer<QCheckBox> ask;
    if (!fixed) {
      ask = dialog_parts::checkRow(translate(QStringLiteral("note-at-conn-end-tip")), askAgain);
      QFont font = ask->font();
      font.setPixelSize(13);
      ask->setFont(font);
      column->addWidget(ask);
    }
    QPointer<QProgressBar> progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    progress->hide();
    column->addWidget(progress);

    auto busy = std::make_shared<bool>(false);
    auto controls = std::make_shared<std::vector<QPointer<QPushButton>>>();
    // Runs `after` once the note and the choice are stored; while a save runs, at once.
    auto save = [=](std::function<void()> after) {
      if (*busy) {
        after();
        return;
      }
      *busy = true;
      for (const auto& button : *controls) {
        if (button) button->setEnabled(false);
      }
      if (progress) progress->show();
      NoteSave saving;
      saving.bridge = core;
      saving.clock = clock;
      saving.note = note ? note->text() : QString();
      saving.storeChoice = !fixed;
      saving.askAgain = ask != nullptr && ask->isChecked();
      if (!saving.note.isEmpty()) saving.guid = valueOrLog(core->sessionGetAuditGuid(sessionId), QString());
      runLogged(saveNote(std::move(saving), std::move(after)), "save audit note");
    };
    auto ok = [save, close] { save([close] { close(false); }); };
    auto reconnectAfterSave = [save, close, weak](bool forceRelay) {
      save([close, weak, forceRelay] {
        close(true);
        if (auto current = weak.lock()) current->reconnect(forceRelay);
      });
    };

    std::vector<QWidget*> actions;
    QPointer<QPushButton> cancelButton;
    if (closing) {
      cancelButton = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = stay, .isOutline = true});
      actions.push_back(cancelButton);
    }
    if (isRelayHint(type)) {
      actions.push_back(dialogButton(QStringLiteral("Retry"), translate, {.onPressed = [reconnectAfterSave] { reconnectAfterSave(false); }}));
    }
    if (type == QLatin1String("relay-hint2")) {
      actions.push_back(dialogButton(QStringLiteral("Connect via relay"), translate,
                                     {.onPressed = [reconnectAfterSave] { reconnectAfterSave(true); }}));
    }
    QPointer<QPushButton> okButton = dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok});
    actions.push_back(okButton);
    controls->push_back(okButton);
    if (cancelButton) controls->push_back(cancelButton);
    return new CustomAlertDialog({.content = content,
                                  .actions = actions,
                                  .maxContentWidth = 500,
                                  .onSubmit = ok,
                                  .onCancel = stay,
                                  .dark = dark});
  });
  session.reset();
  try {
    const std::optional<bool> answer = co_await answered;
    co_return answer.value_or(false);
  } catch (const std::exception& error) {
    logger()->warn("Failed to show the end-of-connection note: {}", error.what());
  }
  co_return false;
}

QCoro::Task<void> clientClose(std::shared_ptr<SessionDialogHost> session) {
  if (!session) co_return;
  if (allowAskForNoteAtEndOfConnection(session.get(), true)) {
    const std::weak_ptr<SessionDialogHost> weak = session;
    QCoro::Task<bool> asked = showConnEndAuditDialogCloseCanceled(std::move(session));
    const bool stays = co_await std::move(asked);
    if (auto current = weak.lock(); current && !stays) current->closeTab();
    co_return;
  }
  OverlayDialogManager& dialogs = session->dialogManager();
  MsgBoxRequest request;
  request.sessionId = session->sessionId().toString(QUuid::WithoutBraces);
  request.type = QStringLiteral("info");
  request.title = QStringLiteral("Close");
  request.text = QStringLiteral("Are you sure to close the connection?");
  // Its OK closes the session's tab, its Cancel only the box.
  msgBox(request, msgBoxEnvFor(session->context(), dialogs));
}

QCoro::Task<bool> desktopTryShowTabAuditDialogCloseCancelled(QString key, DesktopTabController& controller) {
  try {
    auto* page = dynamic_cast<SessionDialogHostPage*>(controller.widget(key));
    if (page == nullptr) throw std::runtime_error("no session tab " + key.toStdString());
    std::shared_ptr<SessionDialogHost> session = page->sessionDialogHost();
    if (!session) throw std::runtime_error("no session in the tab " + key.toStdString());
    QCoro::Task<bool> asked = showConnEndAuditDialogCloseCanceled(std::move(session));
    co_return co_await std::move(asked);
  } catch (const std::exception& error) {
    logger()->warn("Failed to show audit dialog: {}", error.what());
  }
  co_return false;
}

}  // namespace marovane::ui
