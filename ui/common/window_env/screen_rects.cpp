#include "common/window_env/screen_rects.h"

#include <QGuiApplication>
#include <QJsonValue>
#include <QScreen>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

using bridge::BridgeResult;
using bridge::logBridgeFailure;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::window_env"); }

// Reals only; nlohmann's get<double> also takes integers, which the screen lists may carry.
double real(const nlohmann::json& object, const char* key) {
  const auto& value = object.at(key);
  if (!value.is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
  return value.get<double>();
}

QRectF ltrb(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

}  // namespace

std::vector<QRectF> systemScreenFrames() {
  std::vector<QRectF> frames;
  for (QScreen* screen : QGuiApplication::screens()) frames.emplace_back(screen->geometry());
  return frames;
}

std::vector<QRectF> parseDisplayList(const QString& json) {
  std::vector<QRectF> rects;
  if (json.isEmpty()) return rects;
  try {
    const auto list = nlohmann::json::parse(json.toStdString());
    if (!list.is_array()) throw std::invalid_argument("not a list");
    for (const auto& display : list) {
      const double x = real(display, "x"), y = real(display, "y");
      rects.push_back(ltrb(x, y, x + real(display, "w"), y + real(display, "h")));
    }
  } catch (const std::exception& error) {
    logger()->error("Failed to parse displays: {}", error.what());
  }
  return rects;
}

std::vector<QRectF> parseScreenList(const QString& json) {
  std::vector<QRectF> rects;
  try {
    const auto list = nlohmann::json::parse(json.toStdString());
    if (!list.is_array()) throw std::invalid_argument("not a list");
    for (const auto& screen : list) {
      const auto& frame = screen.at("frame");
      rects.push_back(ltrb(real(frame, "l"), real(frame, "t"), real(frame, "r"), real(frame, "b")));
    }
  } catch (const std::exception& error) {
    logger()->error("Failed to parse screenList: {}", error.what());
  }
  return rects;
}

QCoro::Task<std::vector<QRectF>> getScreenRectList(WindowContext& context, ScreenFramesSource screenFrames) {
  auto& bridge = context.platformFFI().ffiBind();
  const BridgeResult<bool> wayland = bridge.mainCurrentIsWayland();
  if (!wayland) {
    logBridgeFailure(wayland.error());
    co_return std::vector<QRectF>();
  }
  if (!*wayland) co_return parseDisplayList(valueOrLog(bridge.mainGetDisplays(), QString()));
  const auto desktop = context.currentDesktopType();
  if (desktop == DesktopType::main || desktop == DesktopType::cm) {
    co_return screenFrames ? screenFrames() : std::vector<QRectF>();
  }
  QString reply;
  try {
    const int self = context.currentWindowId().value_or(0);
    reply = co_await window_methods::getScreenList(context.multiWindowPlugin(), self, 0);
  } catch (const std::exception& error) {
    logger()->error("Failed to parse screenList: {}", error.what());
    co_return std::vector<QRectF>();
  }
  co_return parseScreenList(reply);
}

std::optional<QRectF> parseParamScreenRect(const QJsonObject& arguments) {
  const QJsonValue rect = arguments.value(QStringLiteral("screen_rect"));
  if (!rect.isObject()) return std::nullopt;
  const QJsonObject sides = rect.toObject();
  // A rectangle with a side missing is no rectangle: a zero in its place would fill the wrong
  // part of the screen.
  for (const char* side : {"l", "t", "r", "b"}) {
    if (!sides.value(QLatin1String(side)).isDouble()) return std::nullopt;
  }
  return ltrb(sides.value(QStringLiteral("l")).toDouble(), sides.value(QStringLiteral("t")).toDouble(),
              sides.value(QStringLiteral("r")).toDouble(), sides.value(QStringLiteral("b")).toDouble());
}

}  // namespace marovane::ui
