#include "models/relative_mouse_model/native_relative_mouse.h"

#include <QVariantMap>

#include "common/window_context/window_context.h"
#include "log/log.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::relative_mouse"); }

std::optional<int> integerOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return static_cast<int>(value.toLongLong());
    default:
      return std::nullopt;
  }
}

}  // namespace

NativeRelativeMouse& NativeRelativeMouse::of(WindowContext& context) {
  if (auto* found = context.services().find<NativeRelativeMouse>()) return *found;
  return context.services().own(std::make_unique<NativeRelativeMouse>(context));
}

NativeRelativeMouse::NativeRelativeMouse(WindowContext& context) : context_(context) {}

NativeRelativeMouse::~NativeRelativeMouse() {
  if (setUp_) context_.uiMessenger().setMethodCallHandler(kHostChannelName, nullptr);
}

void NativeRelativeMouse::setUp() {
  if (setUp_) return;
  setUp_ = true;
  QPointer<NativeRelativeMouse> self(this);
  context_.uiMessenger().setMethodCallHandler(kHostChannelName, [self](MethodCall call) -> QCoro::Task<QVariant> {
    if (!self) throw MissingPluginError(call.method, kHostChannelName);
    co_return co_await self->onHostCall(std::move(call));
  });
}

QCoro::Task<QVariant> NativeRelativeMouse::onHostCall(MethodCall call) {
  if (call.method != QLatin1String("onMouseDelta")) throw MissingPluginError(call.method, kHostChannelName);
  const QVariantMap arguments = call.arguments.toMap();
  const int dx = integerOf(arguments.value(QStringLiteral("dx"))).value_or(0);
  const int dy = integerOf(arguments.value(QStringLiteral("dy"))).value_or(0);
  // Deltas that arrive while nobody holds the mode (a late one after a release) are dropped.
  if (holder_) holder_->onNativeDelta(dx, dy);
  co_return QVariant();
}

QCoro::Task<bool> NativeRelativeMouse::request(QPointer<RelativeMouseModel> model) {
  setUp();
  if (holder_ && holder_ != model) {
    logger()->warn("[RelMouse] Another model already has native relative mouse mode active");
    co_return false;
  }
  QPointer<NativeRelativeMouse> self(this);
  bool enabled = false;
  try {
    MethodChannel channel(context_.hostMessenger(), kHostChannelName);
    const QVariant answer = co_await channel.invokeMethod(QStringLiteral("enableNativeRelativeMouseMode"));
    enabled = answer.typeId() == QMetaType::Bool && answer.toBool();
  } catch (const std::exception& error) {
    logger()->warn("[RelMouse] Failed to enable native relative mouse mode: {}", error.what());
    co_return false;
  }
  if (!self || !model) co_return false;
  if (enabled) holder_ = model;
  co_return enabled;
}

QCoro::Task<void> NativeRelativeMouse::release(const RelativeMouseModel* model) {
  if (!setUp_ || !isHolder(model)) co_return;
  holder_.clear();
  try {
    MethodChannel channel(context_.hostMessenger(), kHostChannelName);
    co_await channel.invokeMethod(QStringLiteral("disableNativeRelativeMouseMode"));
  } catch (const std::exception& error) {
    logger()->warn("[RelMouse] Failed to disable native relative mouse mode: {}", error.what());
  }
}

}  // namespace marovane::ui
