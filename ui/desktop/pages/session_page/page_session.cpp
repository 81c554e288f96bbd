#include "desktop/pages/session_page/page_session.h"

#include <QJsonArray>
#include <QTimer>
#include <utility>

#include "common/shared_state/shared_state_groups.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

std::optional<int> intMember(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  return value.toInt();
}

std::optional<QString> textMember(const QJsonObject& arguments, const char* key) {
  const QJsonValue value = arguments.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

// The session's start as the window arguments ask for it.
FfiStartArgs startArgsOf(const QJsonObject& arguments, bool isCamera) {
  FfiStartArgs args;
  args.id = arguments.value(QStringLiteral("id")).toString();
  args.password = arguments.value(QStringLiteral("password")).toString();
  args.forceRelay = arguments.value(QStringLiteral("forceRelay")).toBool();
  args.isSharedPassword = arguments.value(QStringLiteral("isSharedPassword")).toBool();
  args.loginMethod = arguments.value(QStringLiteral("loginMethod")).toString();
  // A remote-desktop session may switch sides; a camera session may carry the caller's
  // connection token. Neither reads the other's key.
  if (isCamera) {
    args.connToken = textMember(arguments, "connToken");
  } else {
    args.switchUuid = textMember(arguments, "switch_uuid");
  }
  args.tabWindowId = intMember(arguments, "tab_window_id");
  args.display = intMember(arguments, "display");
  if (arguments.value(QStringLiteral("displays")).isArray()) {
    QList<std::int32_t> displays;
    for (const QJsonValue& display : arguments.value(QStringLiteral("displays")).toArray()) {
      if (display.isDouble()) displays.append(display.toInt());
    }
    args.displays = displays;
  }
  args.isViewCamera = isCamera;
  return args;
}

}  // namespace

PageSession::PageSession(WindowContext& context, bool isCamera, QJsonObject arguments, QUuid sessionId, QWidget& page)
    : context_(context), arguments_(std::move(arguments)), peerId_(arguments_.value(QStringLiteral("id")).toString()) {
  ffi_ = FFI::create(context_, sessionId);
  context_.registry().put(ffi_, peerId_);
  initSharedStates(context_.registry(), peerId_);
  OverlayDialogManager& dialogs = ffi_->dialogManager();
  dialogs.setOverlayState(&page);
  const FfiStartArgs start = startArgsOf(arguments_, isCamera);
  if (start.display) ffi_->ffiModel().pi().currentDisplay = *start.display;
  bridge::runLogged(ffi_->start(start), "session start");
  ffi_->ffiModel().updateEventListener(ffi_->sessionId(), peerId_);
  // After the next frame, and only while no frame has come: a loading dialog put up after the
  // first frame would stay over the live session. Gone with the first peer info; cancelling
  // closes the tab.
  WindowContext* window = &context_;
  QString peer = peerId_;
  std::weak_ptr<FFI> weak = ffi_;
  QTimer::singleShot(0, &page, [weak, window, peer] {
    auto ffi = weak.lock();
    if (!ffi || ffi->closed || !ffi->ffiModel().waitForFirstImage.value()) return;
    OverlayDialogManager& manager = ffi->dialogManager();
    manager.showLoading(manager.services().translate(QStringLiteral("Connecting...")), [window, peer] { closeConnection(*window, peer); });
  });
}

PageSession::~PageSession() { close(); }

void PageSession::close() {
  if (std::exchange(closed_, true)) return;
  if (context_.registry().find<FFI>(peerId_) == ffi_) context_.registry().remove<FFI>(peerId_);
  removeSharedStates(context_.registry(), peerId_);
  ffi_->dialogManager().dismissAll();
  ffi_->dialogManager().setOverlayState(nullptr);
  // The task keeps the container until the core has been told.
  auto close = [](std::shared_ptr<FFI> ffi, bool closeSession) -> QCoro::Task<void> { co_await ffi->close(closeSession); };
  context_.teardown().keepUntilDone(close(ffi_, closeSessionOnDispose_));
}

QString PageSession::sessionIdText() const { return ffi_->sessionId().toString(QUuid::WithoutBraces).toLower(); }

std::optional<QString> PageSession::cachedSessionData() const {
  if (ffi_->closed) return std::nullopt;
  return ffi_->ffiModel().cachedPeerData().toString();
}

std::shared_ptr<SessionDialogHost> SessionPage::sessionDialogHost() const { return pageSession().ffi(); }

}  // namespace marovane::ui
