#include "desktop/screen/session_placeholder_page.h"

#include <QJsonArray>
#include <QPainter>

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

// The session's start as the window arguments ask for it.
FfiStartArgs startArgsOf(const QJsonObject& arguments, bool isCamera) {
  FfiStartArgs args;
  args.id = arguments.value(QStringLiteral("id")).toString();
  args.password = arguments.value(QStringLiteral("password")).toString();
  args.forceRelay = arguments.value(QStringLiteral("forceRelay")).toBool();
  args.isSharedPassword = arguments.value(QStringLiteral("isSharedPassword")).toBool();
  args.loginMethod = arguments.value(QStringLiteral("loginMethod")).toString();
  if (arguments.value(QStringLiteral("switch_uuid")).isString()) {
    args.switchUuid = arguments.value(QStringLiteral("switch_uuid")).toString();
  }
  if (arguments.value(QStringLiteral("connToken")).isString()) {
    args.connToken = arguments.value(QStringLiteral("connToken")).toString();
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

SessionPlaceholderPage::SessionPlaceholderPage(WindowContext& context, bool isCamera, QJsonObject sessionArguments,
                                               QUuid sessionId, QWidget* parent)
    : QWidget(parent),
      context_(context),
      isCamera_(isCamera),
      arguments_(std::move(sessionArguments)),
      peerId_(arguments_.value(QStringLiteral("id")).toString()) {
  setObjectName(isCamera ? QStringLiteral("ViewCameraPage") : QStringLiteral("RemotePage"));
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);

  ffi_ = FFI::create(context_, sessionId);
  context_.registry().put(ffi_, peerId_);
  initSharedStates(context_.registry(), peerId_);
  OverlayDialogManager& dialogs = ffi_->dialogManager();
  dialogs.setOverlayState(this);
  connect(&ffi_->imageModel(), &ImageModel::changed, this, qOverload<>(&QWidget::update));
  const FfiStartArgs start = startArgsOf(arguments_, isCamera_);
  if (start.display) ffi_->ffiModel().pi().currentDisplay = *start.display;
  bridge::runLogged(ffi_->start(start), "session start");
  ffi_->ffiModel().updateEventListener(ffi_->sessionId(), peerId_);
  // Gone with the first peer info; cancelling closes the tab.
  WindowContext* window = &context_;
  QString peer = peerId_;
  dialogs.showLoading(QStringLiteral("Connecting..."), [window, peer] { closeConnection(*window, peer); });
}

SessionPlaceholderPage::~SessionPlaceholderPage() {
  // The page goes at once; its session is closed by a step that keeps the container alive until
  // the core has been told.
  if (context_.registry().find<FFI>(peerId_) == ffi_) context_.registry().remove<FFI>(peerId_);
  removeSharedStates(context_.registry(), peerId_);
  ffi_->dialogManager().dismissAll();
  ffi_->dialogManager().setOverlayState(nullptr);
  auto close = [](std::shared_ptr<FFI> ffi, bool closeSession) -> QCoro::Task<void> { co_await ffi->close(closeSession); };
  bridge::runLogged(close(std::move(ffi_), closeSessionOnDispose_), "session close");
}

QUuid SessionPlaceholderPage::sessionId() const { return ffi_->sessionId(); }

QString SessionPlaceholderPage::sessionIdText() const { return ffi_->sessionId().toString(QUuid::WithoutBraces).toLower(); }

int SessionPlaceholderPage::currentDisplay() const { return ffi_->ffiModel().pi().currentDisplay; }

std::optional<QString> SessionPlaceholderPage::cachedSessionData() const {
  if (ffi_->closed) return std::nullopt;
  return ffi_->ffiModel().cachedPeerData().toString();
}

void SessionPlaceholderPage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  const std::optional<QImage>& image = ffi_->imageModel().image();
  if (!image || image->isNull()) return;
  QSizeF shown = QSizeF(image->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, *image);
}

}  // namespace marovane::ui
