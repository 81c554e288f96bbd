#include "utils/platform_channel/mv_platform_channel.h"

#include <QVariantMap>

namespace marovane::ui {

namespace {

// Built outside the coroutines: string literals inside their initialiser lists trip the compiler.
QVariantMap themeArguments(SystemWindowTheme theme) { return {{QStringLiteral("themeName"), themeName(theme)}}; }
QVariantMap offsetArguments(int dx, int dy) { return {{QStringLiteral("dx"), dx}, {QStringLiteral("dy"), dy}}; }

}  // namespace

QString themeName(SystemWindowTheme theme) {
  return theme == SystemWindowTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

MvPlatformChannel::MvPlatformChannel(HostMessenger& messenger) : channel_(messenger, kHostChannelName) {}

QCoro::Task<void> MvPlatformChannel::changeSystemWindowTheme(SystemWindowTheme theme) {
  co_await channel_.invokeMethod(QStringLiteral("setWindowTheme"), themeArguments(theme));
}

QCoro::Task<bool> MvPlatformChannel::bumpMouse(int dx, int dy) {
  QVariant answer = co_await channel_.invokeMethod(QStringLiteral("bumpMouse"), offsetArguments(dx, dy));
  co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<void> MvPlatformChannel::terminate() { co_await channel_.invokeMethod(QStringLiteral("terminate")); }

}  // namespace marovane::ui
