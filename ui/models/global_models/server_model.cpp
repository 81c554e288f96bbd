#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

ServerModel::ServerModel(WindowContext& context, QObject* parent) : QObject(parent), context_(context) {}

QCoro::Task<void> ServerModel::startService() {
  serviceStarted_ = true;
  Q_EMIT changed();
  PlatformFFI& ffi = context_.platformFFI();
  if (!ffi.hasBridge()) co_return;
  co_await ffi.ffiBind().mainStartService();
}

}  // namespace marovane::ui
