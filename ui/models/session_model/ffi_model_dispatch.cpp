// The session event dispatcher: every event name the session handles, in the order they are
// matched, and the handlers that belong to the session model itself.

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "common/options/option_helpers.h"
#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/url_links/uri_link_handling.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"
#include "models/session_model/session_registry.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::ffi_model"); }

const QString kWaitingForImage = QStringLiteral("Connected, waiting for image...");

// One dispatch: the model, its container (gone when the session went), the event and whom it
// concerns.
struct Dispatch {
  FfiModel& model;
  std::weak_ptr<FFI> parent;
  const SessionEvent& event;
  const bridge::SessionId& sessionId;
  const QString& peerId;
  WindowContext& context;
};

using Handler = void (*)(Dispatch&);
// Handlers that run on: they get their own copies.
using AsyncHandler = QCoro::Task<void> (*)(FfiModel*, std::weak_ptr<FFI>, SessionEvent, bridge::SessionId, QString);

struct Row {
  const char* name;
  Handler handler = nullptr;
  AsyncHandler asyncHandler = nullptr;
  bool awaited = false;
};

template <auto Body>
void withFFI(Dispatch& d) {
  if (auto ffi = d.parent.lock()) Body(d, *ffi);
}

void closeThisWindow(WindowContext& context) {
  const int id = context.currentWindowId().value_or(0);
  if (context.multiWindowPlugin().exists(id)) context.multiWindowPlugin().controller(id).close();
}

bool isSessionWindow(WindowContext& context) {
  const auto type = context.currentDesktopType();
  return type == DesktopType::remote || type == DesktopType::viewCamera;
}

const Row kRows[] = {
    {"msgbox", [](Dispatch& d) { d.model.handleMsgBox(d.event, d.sessionId, d.peerId); }},
    {"toast", [](Dispatch& d) { d.model.handleToast(d.event); }},
    {"set_multiple_windows_session", [](Dispatch& d) { d.model.handleMultipleWindowsSessionEvent(d.event); }},
    {"peer_info", nullptr,
     [](FfiModel* model, std::weak_ptr<FFI>, SessionEvent event, bridge::SessionId, QString peerId) {
       runLogged(model->queryAuditGuid(peerId), "queryAuditGuid");
       return model->handlePeerInfo(std::move(event), std::move(peerId), false);
     }},
    {"sync_peer_info", [](Dispatch& d) { d.model.handleSyncPeerInfo(d.event, d.sessionId, d.peerId); }},
    {"sync_platform_additions", [](Dispatch& d) { d.model.handlePlatformAdditions(d.event); }},
    {"connection_ready",
     [](Dispatch& d) {
       d.model.setConnectionType(d.peerId, eventFlag(d.event, "secure"), eventFlag(d.event, "direct"),
                                 eventTextOr(d.event, "stream_type"));
       d.model.restartTimer().cancel();
     }},
    {"switch_display", [](Dispatch& d) { d.model.handleSwitchDisplay(d.event, d.sessionId, d.peerId); }},
    {"cursor_id", withFFI<[](Dispatch& d, FFI& ffi) {
       ffi.cursorModel().updateCursorId(d.event);
       d.model.cachedPeerData().lastCursorId = d.event;
     }>},
    {"cursor_position", nullptr,
     [](FfiModel*, std::weak_ptr<FFI> weak, SessionEvent event, bridge::SessionId, QString peerId) -> QCoro::Task<void> {
       auto ffi = weak.lock();
       if (!ffi) co_return;
       CursorModel& cursor = ffi->cursorModel();
       ffi.reset();
       co_await cursor.updateCursorPosition(std::move(event), std::move(peerId));
     },
     true},
    {"clipboard", [](Dispatch& d) { QGuiApplication::clipboard()->setText(eventTextOr(d.event, "content")); }},
    {"permission", [](Dispatch& d) { d.model.updatePermission(d.event, d.peerId); }},
    {"chat_client_mode", withFFI<[](Dispatch& d, FFI& ffi) {
       runLogged(ffi.chatModel().receive(ChatModel::clientModeID, eventTextOr(d.event, "text")), "chat receive");
     }>},
    {"chat_server_mode", withFFI<[](Dispatch& d, FFI& ffi) {
       bool ok = false;
       const int id = eventTextOr(d.event, "id").toInt(&ok);
       if (ok) runLogged(ffi.chatModel().receive(id, eventTextOr(d.event, "text")), "chat receive");
     }>},
    {"terminal_response", withFFI<[](Dispatch& d, FFI& ffi) { ffi.routeTerminalResponse(d.event); }>},
    {"file_dir", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().receiveFileDir(d.event); }>},
    {"empty_dirs", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().receiveEmptyDirs(d.event); }>},
    {"job_progress", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().jobController().tryUpdateJobProgress(d.event); }>},
    {"job_done", withFFI<[](Dispatch& d, FFI& ffi) {
       if (ffi.fileModel().jobController().jobDone(d.event)) runLogged(ffi.fileModel().refreshAll(), "refreshAll");
     }>},
    {"job_error", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().handleJobError(d.event); }>},
    {"override_file_confirm", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().postOverrideFileConfirm(d.event); }>},
    {"load_last_job", withFFI<[](Dispatch& d, FFI& ffi) {
       runLogged(ffi.fileModel().jobController().loadLastJob(d.event), "loadLastJob");
     }>},
    {"update_folder_files", withFFI<[](Dispatch& d, FFI& ffi) { ffi.fileModel().jobController().updateFolderFiles(d.event); }>},
    {"add_connection", withFFI<[](Dispatch& d, FFI& ffi) { ffi.windowModels().server.addConnection(d.event); }>},
    {"on_client_remove", withFFI<[](Dispatch& d, FFI& ffi) { ffi.windowModels().server.onClientRemove(d.event); }>},
    {"update_quality_status", withFFI<[](Dispatch& d, FFI& ffi) { ffi.qualityMonitorModel().updateQualityStatus(d.event); }>},
    {"update_block_input_state", [](Dispatch& d) { d.model.updateBlockInputState(d.event, d.peerId); }},
    {"update_privacy_mode", [](Dispatch& d) { d.model.updatePrivacyMode(d.peerId); }},
    {"show_elevation", withFFI<[](Dispatch& d, FFI& ffi) {
       ffi.windowModels().server.setShowElevation(eventTextOr(d.event, "show") == QLatin1String("true"));
     }>},
    {"cancel_msgbox", [](Dispatch& d) { d.model.cancelMsgBox(d.event, d.sessionId); }},
    {"switch_back", nullptr,
     [](FfiModel*, std::weak_ptr<FFI> weak, SessionEvent event, bridge::SessionId sessionId, QString) -> QCoro::Task<void> {
       auto ffi = weak.lock();
       if (!ffi) co_return;
       WindowContext& context = ffi->context();
       bridge::MarovaneImpl& impl = ffi->bridge();
       ffi.reset();
       co_await awaitOrLog(impl.sessionSwitchSides(sessionId), "session_switch_sides");
       closeConnection(context, eventTextOr(event, "peer_id"));
     },
     true},
    {"portable_service_running", withFFI<[](Dispatch& d, FFI& ffi) {
       ffi.elevationModel().setPortableServiceRunning(eventTextOr(d.event, "running") == QLatin1String("true"));
     }>},
    {"on_url_scheme_received", [](Dispatch& d) { d.model.handleUrlSchemeEvent(d.event); }},
    {"on_voice_call_waiting", withFFI<[](Dispatch&, FFI& ffi) { ffi.chatModel().onVoiceCallWaiting(); }>},
    {"on_voice_call_started", withFFI<[](Dispatch&, FFI& ffi) { ffi.chatModel().onVoiceCallStarted(); }>},
    {"on_voice_call_closed", withFFI<[](Dispatch&, FFI& ffi) { ffi.chatModel().onVoiceCallClosed(); }>},
    {"on_voice_call_incoming", withFFI<[](Dispatch&, FFI& ffi) { ffi.chatModel().onVoiceCallIncoming(); }>},
    {"update_voice_call_state", withFFI<[](Dispatch& d, FFI& ffi) { ffi.windowModels().server.updateVoiceCallState(d.event); }>},
    {"fingerprint",
     [](Dispatch& d) {
       setIfPresent<FingerprintState>(d.context.registry(), d.peerId, eventTextOr(d.event, "fingerprint"));
     }},
    {"sync_peer_hash_password_to_personal_ab",
     [](Dispatch& d) {
       if (d.context.currentDesktopType() != DesktopType::main) return;
       const auto id = eventText(d.event, "id");
       const auto hash = eventText(d.event, "hash");
       if (!id || !hash) return;
       if (auto global = globalFFI(d.context)) {
         runLogged(global->windowModels().ab.changePersonalHashPassword(*id, *hash), "changePersonalHashPassword");
       }
     }},
    {"cm_file_transfer_log",
     [](Dispatch& d) {
       if (auto global = globalFFI(d.context)) global->cmFileModel().onFileTransferLog(d.event);
     }},
    {"sync_peer_option", [](Dispatch& d) { d.model.handleSyncPeerOptionEvent(d.event, d.peerId); }},
    {"follow_current_display", [](Dispatch& d) { d.model.handleFollowCurrentDisplay(d.event, d.sessionId, d.peerId); }},
    {"use_texture_render", [](Dispatch& d) { d.model.handleUseTextureRenderEvent(d.event); }},
    {"selected_files", [](Dispatch&) {}},
    {"send_emptry_dirs", [](Dispatch&) {}},
    {"record_status", withFFI<[](Dispatch& d, FFI& ffi) {
       if (isSessionWindow(d.context)) ffi.recordingModel().updateStatus(eventTextOr(d.event, "start") == QLatin1String("true"));
     }>},
    {"printer_request", [](Dispatch& d) { d.model.handlePrinterRequest(d.event, d.sessionId); }},
    {"screenshot", [](Dispatch& d) { d.model.handleScreenshot(d.event, d.sessionId); }},
    {"exit_relative_mouse_mode", withFFI<[](Dispatch&, FFI& ffi) { ffi.inputModel().exitRelativeMouseModeWithKeyRelease(); }>},
    {"shortcut_triggered", withFFI<[](Dispatch& d, FFI& ffi) {
       auto it = d.event.find("action");
       if (it != d.event.end() && it->is_string()) ffi.shortcutModel().onTriggered(QString::fromStdString(it->get<std::string>()));
     }>},
};

}  // namespace

QCoro::Task<void> FfiModel::startEventListener(SessionEvent event, bridge::SessionId sessionId, QString peerId) {
  const QString name = eventTextOr(event, "name");
  const std::string key = name.toStdString();
  for (const Row& row : kRows) {
    if (key != row.name) continue;
    if (row.handler != nullptr) {
      Dispatch dispatch{*this, parent_, event, sessionId, peerId, context_};
      row.handler(dispatch);
    } else if (row.awaited) {
      co_await row.asyncHandler(this, parent_, std::move(event), sessionId, std::move(peerId));
    } else {
      runLogged(row.asyncHandler(this, parent_, std::move(event), sessionId, std::move(peerId)), key);
    }
    co_return;
  }
  logger()->debug("Event is not handled in the fixed branch: {}", key);
}

void FfiModel::updateEventListener(const bridge::SessionId& sessionId, const QString& peerId) {
  std::weak_ptr<FFI> weak = parent_;
  auto callback = [weak, sessionId, peerId](GlobalEvent event) -> QCoro::Task<void> {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    FfiModel& model = ffi->ffiModel();
    ffi.reset();
    co_await model.startEventListener(sessionEventFrom(event), sessionId, peerId);
  };
  runLogged(context_.platformFFI().setEventCallback(std::move(callback)), "setEventCallback");
}

void FfiModel::handleMultipleWindowsSessionEvent(const SessionEvent& event) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const auto& translate = ffi->dialogManager().services().translate;
  showWindowsSessionsDialog(translate(QStringLiteral("Multiple Windows sessions found")),
                            translate(QStringLiteral("Please select the session you want to connect to")), ffi,
                            eventTextOr(event, "windows_sessions"));
}

void FfiModel::handleUrlSchemeEvent(const SessionEvent& event) {
  const QString url = eventTextOr(event, "url").trimmed();
  auto ffi = parent_.lock();
  if (!ffi) return;
  const QString prefix = valueOrLog(ffi->bridge().mainUriPrefixSync(), QString());
  if (!prefix.isEmpty() && url.startsWith(prefix) && handleUriLink(context_, UriLinkInput{.cmdArgs = std::nullopt, .uri = std::nullopt, .uriString = url})) return;
  if (url == QLatin1String("close")) {
    logger()->info("closing all instances");
    WindowContext* context = &context_;
    QTimer::singleShot(0, context_.owner(), [context] {
      runLogged(
          [](WindowContext* context) -> QCoro::Task<void> {
            co_await context->multiWindowManager().closeAllSubWindows();
            closeThisWindow(*context);
          }(context),
          "close all windows");
    });
    return;
  }
  runLogged(windowOnTop(context_), "windowOnTop");
}

void FfiModel::handleSyncPeerOptionEvent(const SessionEvent& event, const QString& peerId) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const QString key = eventTextOr(event, "k");
  if (key == QLatin1String("view-only")) {
    auto it = event.find("v");
    setViewOnly(peerId, it != event.end() && it->is_boolean() && it->get<bool>());
  } else if (key == QLatin1String("keyboard_mode")) {
    runLogged(ffi->inputModel().updateKeyboardMode(), "updateKeyboardMode");
  } else if (key == QLatin1String("input_source")) {
    context_.stateGlobal().getInputSource(ffi->bridge(), true);
  }
}

void FfiModel::handleUseTextureRenderEvent(const SessionEvent& event) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  ffi->imageModel().setUseTextureRender(eventTextOr(event, "v") == QLatin1String("Y"));
  waitForFirstImage.set(true);
  textureRenderSwitched = true;
  showConnectedWaitingForImage(ffi->dialogManager(), sessionId_, QStringLiteral("success"), QStringLiteral("Successful"),
                               kWaitingForImage);
}

}  // namespace marovane::ui
