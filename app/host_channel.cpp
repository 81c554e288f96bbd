#include "host_channel.h"

#include <QVariantList>
#include <QVariantMap>

#include "host_platform.h"
#include "log/log.h"
#include "relative_mouse.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::app {

namespace {

using marovane::ui::kHostChannelName;
using marovane::ui::MethodCall;

std::optional<std::int64_t> integer(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return value.toLongLong();
    default:
      return std::nullopt;
  }
}

QVariantMap deltaArguments(std::int64_t dx, std::int64_t dy) {
  return {{QStringLiteral("dx"), qlonglong(dx)}, {QStringLiteral("dy"), qlonglong(dy)}};
}

QCoro::Task<void> sendDetached(marovane::ui::HostMessenger& messenger, MethodCall call) {
  try {
    co_await messenger.invoke(kHostChannelName, std::move(call));
  } catch (const std::exception& error) {
    vqx::log::get("Marovane::host")->warn("onMouseDelta not delivered: {}", error.what());
  }
}

}  // namespace

void FullscreenWorkAreas::record(QWidget* window, QSizeF visibleFrameSize) {
  for (auto it = sizes_.begin(); it != sizes_.end();) it = it->second.first ? std::next(it) : sizes_.erase(it);
  sizes_[window] = {QPointer<QWidget>(window), visibleFrameSize};
}

std::optional<QSizeF> FullscreenWorkAreas::sizeFor(QWidget* window) const {
  auto it = sizes_.find(window);
  if (it == sizes_.end() || !it->second.first) return std::nullopt;
  return it->second.second;
}

HostChannel::HostChannel(HostServices services, QWidget* window, marovane::ui::HostMessenger& uiMessenger,
                         QObject* parent)
    : QObject(parent), services_(services), window_(window), uiMessenger_(uiMessenger) {}

void HostChannel::serve(marovane::ui::HostMessenger& hostMessenger) {
  QPointer<HostChannel> self(this);
  hostMessenger.setMethodCallHandler(kHostChannelName, [self](MethodCall call) -> QCoro::Task<QVariant> {
    if (!self) throw marovane::ui::MissingPluginError(call.method, kHostChannelName);
    co_return co_await self->handle(std::move(call));
  });
}

void HostChannel::sendMouseDelta(std::int64_t dx, std::int64_t dy) {
  sendDetached(uiMessenger_, MethodCall{QStringLiteral("onMouseDelta"), deltaArguments(dx, dy)});
}

QVariant HostChannel::bumpMouse(const QVariant& arguments) {
  std::int64_t dx = 0, dy = 0;
  if (arguments.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = arguments.toMap();
    dx = integer(map.value(QStringLiteral("dx"))).value_or(0);
    dy = integer(map.value(QStringLiteral("dy"))).value_or(0);
  } else if (arguments.typeId() == QMetaType::QVariantList) {
    const QVariantList list = arguments.toList();
    if (!list.isEmpty()) dx = integer(list.at(0)).value_or(0);
    if (list.size() > 1) dy = integer(list.at(1)).value_or(0);
  }
  const auto position = services_.platform.cursorPosition();
  if (!position) return false;
  services_.platform.moveCursorTo(*position + QPointF(double(dx), double(dy)));
  if (!services_.relativeMouse.enabled()) services_.platform.associateMouseAndCursor(true);
  return true;
}

QCoro::Task<QVariant> HostChannel::handle(MethodCall call) {
  const QString& method = call.method;
  if (method == QLatin1String("setWindowTheme")) {
    const QVariant name = call.arguments.toMap().value(QStringLiteral("themeName"));
    const QString themeName = name.typeId() == QMetaType::QString ? name.toString() : QStringLiteral("light");
    if (window_) services_.platform.setAppearance(window_->window(), themeName != QLatin1String("light"));
    co_return QVariant();
  }
  if (method == QLatin1String("terminate")) {
    if (services_.quit) {
      services_.quit();
    } else {
      services_.platform.terminate();
    }
    co_return QVariant();
  }
  if (method == QLatin1String("canRecordAudio")) co_return services_.platform.audioAuthorisation();
  if (method == QLatin1String("requestRecordAudio")) {
    const bool granted = co_await services_.platform.requestAudio();
    co_return granted;
  }
  if (method == QLatin1String("bumpMouse")) co_return bumpMouse(call.arguments);
  if (method == QLatin1String("enableNativeRelativeMouseMode")) co_return services_.relativeMouse.enable(*this);
  if (method == QLatin1String("disableNativeRelativeMouseMode")) {
    services_.relativeMouse.disable();
    co_return true;
  }
  if (method == QLatin1String("getMacOSWorkAreaSize")) {
    if (!services_.platform.onMainThread() || !window_) co_return QVariant();
    const auto size = services_.workAreas.sizeFor(window_->window());
    if (!size) co_return QVariant();
    co_return QVariantList{size->width(), size->height()};
  }
  throw marovane::ui::MissingPluginError(method, kHostChannelName);
}

}  // namespace marovane::app
