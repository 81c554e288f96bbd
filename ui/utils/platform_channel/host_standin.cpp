#include "utils/platform_channel/host_standin.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>
#include <QVariantMap>

namespace marovane::ui {

namespace {

// The pointer offset of a "bumpMouse" call: a map {"dx", "dy"} or a list of two integers.
std::optional<std::pair<int, int>> offsetOf(const QVariant& arguments) {
  if (arguments.typeId() == QMetaType::QVariantMap) {
    QVariantMap map = arguments.toMap();
    if (!map.contains(QStringLiteral("dx")) || !map.contains(QStringLiteral("dy"))) return std::nullopt;
    return std::pair{map.value(QStringLiteral("dx")).toInt(), map.value(QStringLiteral("dy")).toInt()};
  }
  if (arguments.typeId() == QMetaType::QVariantList) {
    QVariantList list = arguments.toList();
    if (list.size() != 2) return std::nullopt;
    return std::pair{list[0].toInt(), list[1].toInt()};
  }
  return std::nullopt;
}

}  // namespace

HostStandIn::Effects HostStandIn::systemEffects() {
  Effects effects;
  effects.movePointer = [](int dx, int dy) {
    if (QGuiApplication::primaryScreen() == nullptr) return false;
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
    return true;
  };
  effects.setAppearance = [](SystemWindowTheme) {};
  effects.terminate = [] { QCoreApplication::quit(); };
  return effects;
}

HostStandIn::HostStandIn(Effects effects) : effects_(std::move(effects)) {}

void HostStandIn::serve(HostMessenger& messenger) {
  messenger.setMethodCallHandler(kHostChannelName, [this](MethodCall call) { return handle(std::move(call)); });
}

QCoro::Task<QVariant> HostStandIn::handle(MethodCall call) {
  if (call.method == QLatin1String("setWindowTheme")) {
    // Light for "light" and for a missing name, dark for any other name.
    QVariant name = call.arguments.toMap().value(QStringLiteral("themeName"));
    appearance_ = !name.isValid() || name.isNull() || name.toString() == QLatin1String("light")
                      ? SystemWindowTheme::light
                      : SystemWindowTheme::dark;
    if (effects_.setAppearance) effects_.setAppearance(appearance_);
    co_return QVariant();
  }
  if (call.method == QLatin1String("bumpMouse")) {
    auto offset = offsetOf(call.arguments);
    if (!offset) throw PlatformChannelError(QStringLiteral("bad_arguments"), QStringLiteral("expected dx and dy"));
    co_return QVariant(effects_.movePointer && effects_.movePointer(offset->first, offset->second));
  }
  if (call.method == QLatin1String("terminate")) {
    if (effects_.terminate) effects_.terminate();
    co_return QVariant();
  }
  throw MissingPluginError(call.method, kHostChannelName);
}

}  // namespace marovane::ui
