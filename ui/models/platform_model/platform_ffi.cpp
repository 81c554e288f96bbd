#include "models/platform_model/platform_ffi.h"

#include <stdexcept>
#include <string>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include "consts/window_kinds.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr const char* kMainAppType = "main";
constexpr const char* kRemoteAppType = "remote";
constexpr const char* kFrameExport = "session_get_rgba";

std::shared_ptr<vqx::log::Logger> logger() { return vqx::log::get("App::platform_model"); }

std::string utf8(const QString& text) { return text.toStdString(); }

GlobalEvent decodeGlobalEvent(const QString& text) {
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) throw std::runtime_error(utf8(error.errorString()));
  if (!document.isObject()) throw std::runtime_error("the event is not a JSON object");
  return document.object();
}

}  // namespace

PlatformFFI::PlatformFFI(const WindowIdentity& identity, bridge::WindowBridgeSlot& bridgeSlot,
                         std::shared_ptr<PlatformPlugins> plugins, bridge::MarovaneWire::Resolver resolver)
    : identity_(identity),
      bridgeSlot_(bridgeSlot),
      plugins_(std::move(plugins)),
      resolver_(std::move(resolver)),
      offline_(std::make_unique<bridge::MarovaneImpl>(bridge::OfflineBridge{})) {}

PlatformFFI::~PlatformFFI() = default;

bool PlatformFFI::isMain() const { return appType_ == QLatin1String(kMainAppType); }

bridge::MarovaneImpl& PlatformFFI::ffiBind() { return ffiBind_ ? *ffiBind_ : *offline_; }

QCoro::Task<void> PlatformFFI::init(QString appType) {
  if (appType_) {
    logger()->warn("FFI already initialized as {}", utf8(*appType_));
    co_return;
  }
  appType_ = appType;
  logger()->info("initializing FFI {}", utf8(appType));
  try {
    bindFrameFunction();
    try {
      documentsDir_ = plugins_->documentsDirectory();
    } catch (...) {
      logger()->error("Failed to get documents directory: {}", bridge::errorText(std::current_exception()));
      documentsDir_.clear();
    }
    ffiBind_ = std::make_unique<bridge::MarovaneImpl>(bridgeSlot_, resolver_);
    // The link server answers other processes; nothing here waits for it.
    if (isMain()) bridge::runLogged(ffiBind_->mainStartIpcUrlServer(), "main_start_ipc_url_server");
    startGlobalEventStream();
  } catch (...) {
    logger()->error("initialize failed: {}", bridge::errorText(std::current_exception()));
  }
  co_await startUp_.wait(reportDeviceAndStartCore());
}

QCoro::Task<void> PlatformFFI::reportDeviceAndStartCore() {
  try {
    const DeviceInfo device = plugins_->deviceInfo();
    logger()->info("_appType:{},info1-id:{},info2-name:{},dir:{}", utf8(appType_.value_or(QString())),
                   utf8(device.systemGuid), utf8(device.computerName), utf8(documentsDir_));
    bridge::MarovaneImpl& bind = ffiBind();
    if (identity_.desktopType == DesktopType::cm) co_await startUp_.wait(bind.cmInit());
    co_await startUp_.wait(bind.mainDeviceId(device.systemGuid));
    co_await startUp_.wait(bind.mainDeviceName(device.computerName));
    co_await startUp_.wait(bind.mainSetHomeDir());
    co_await startUp_.wait(bind.mainInit(documentsDir_));
  } catch (...) {
    logger()->error("initialize failed: {}", bridge::errorText(std::current_exception()));
  }
}

void PlatformFFI::bindFrameFunction() {
  void* address = resolver_ ? resolver_(kFrameExport) : nullptr;
  if (address == nullptr) {
    throw bridge::MissingExportError(std::string("the core library has no export named \"") + kFrameExport + "\"");
  }
  getRgbaFunction_ = reinterpret_cast<GetRgbaFunction>(address);
}

QString PlatformFFI::globalStreamAppType() const {
  const QString appType = appType_.value_or(QString());
  // Each remote-desktop window has its own stream, told apart by the window ID.
  if (appType != QLatin1String(kRemoteAppType)) return appType;
  const std::optional<int> windowId = identity_.windowId;
  return appType + QLatin1Char(',') + (windowId ? QString::number(*windowId) : QString());
}

void PlatformFFI::startGlobalEventStream() {
  globalEvents_ = ffiBind().startGlobalEventStream(globalStreamAppType())
                      .listen(
                          // Each event's handling starts at once; it does not wait for earlier ones.
                          [this](QString text) { dispatchGlobalEvent(std::move(text)); },
                          [](const std::exception_ptr& error) {
                            logger()->error("global event stream failed: {}", bridge::errorText(error));
                          });
}

QCoro::Task<void> PlatformFFI::dispatchGlobalEvent(QString text) {
  std::weak_ptr<int> alive = alive_;
  try {
    GlobalEvent event = decodeGlobalEvent(text);
    const bool handled = co_await tryHandle(event);
    if (handled || alive.expired()) co_return;
    if (GlobalEventHandler callback = defaultEventCallback_) co_await callback(std::move(event));
  } catch (...) {
    logger()->error("json.decode fail(): {}", bridge::errorText(std::current_exception()));
  }
}

QCoro::Task<bool> PlatformFFI::tryHandle(GlobalEvent event) {
  const QJsonValue name = event.value(QLatin1String("name"));
  if (!name.isString()) co_return false;
  // Copied before the first wait: handlers may change the table while they run, and this
  // object must not be touched once waiting started.
  const std::vector<GlobalEventHandler> handlers = eventHandlers_.handlersOf(name.toString());
  if (handlers.empty()) co_return false;
  for (const GlobalEventHandler& handler : handlers) co_await handler(event);
  co_return true;
}

bool PlatformFFI::registerEventHandler(const QString& eventName, const QString& handlerName,
                                       GlobalEventHandler handler, bool replace) {
  logger()->debug("registerEventHandler {} {}", utf8(eventName), utf8(handlerName));
  return eventHandlers_.add(eventName, handlerName, std::move(handler), replace);
}

void PlatformFFI::unregisterEventHandler(const QString& eventName, const QString& handlerName) {
  logger()->debug("unregisterEventHandler {} {}", utf8(eventName), utf8(handlerName));
  eventHandlers_.remove(eventName, handlerName);
}

QCoro::Task<void> PlatformFFI::setEventCallback(GlobalEventHandler callback) {
  defaultEventCallback_ = std::move(callback);
  co_return;
}

std::size_t PlatformFFI::getRgbaSize(const bridge::SessionId& sessionId, int display) {
  return bridge::valueOrLog(ffiBind().sessionGetRgbaSize(sessionId, static_cast<std::size_t>(display)), 0);
}

std::optional<std::span<const std::uint8_t>> PlatformFFI::getRgba(const bridge::SessionId& sessionId, int display,
                                                                  std::size_t size) {
  if (getRgbaFunction_ == nullptr) return std::nullopt;
  // The text lives for this call only and is freed on every path, also when the call throws.
  const QByteArray idText = sessionId.toString(QUuid::WithoutBraces).toUtf8();
  const std::uint8_t* frame = getRgbaFunction_(idText.constData(), static_cast<std::int32_t>(display));
  if (frame == nullptr) return std::nullopt;
  return std::span<const std::uint8_t>(frame, size);
}

void PlatformFFI::nextRgba(const bridge::SessionId& sessionId, int display) {
  bridge::logIfFailed(ffiBind().sessionNextRgba(sessionId, static_cast<std::size_t>(display)));
}

void PlatformFFI::registerGpuTexture(const bridge::SessionId& sessionId, int display, std::uintptr_t textureAddress) {
  bridge::logIfFailed(
      ffiBind().sessionRegisterGpuTexture(sessionId, static_cast<std::size_t>(display), textureAddress));
}

void PlatformFFI::registerPixelbufferTexture(const bridge::SessionId& sessionId, int display,
                                             std::uintptr_t textureAddress) {
  bridge::logIfFailed(
      ffiBind().sessionRegisterPixelbufferTexture(sessionId, static_cast<std::size_t>(display), textureAddress));
}

// Untranslated when the core cannot answer.
QString PlatformFFI::translate(const QString& key, const QString& locale) {
  return bridge::valueOrLog(ffiBind().translate(key, locale), key);
}

const QString& PlatformFFI::localeName() {
  if (!localeName_) localeName_ = QLocale::system().name();
  return *localeName_;
}

QCoro::Task<bool> PlatformFFI::invokeMethod(QString methodName, QJsonValue arguments) { co_return false; }

}  // namespace marovane::ui
