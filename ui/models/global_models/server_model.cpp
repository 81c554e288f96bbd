#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::awaitOrLog;

ServerModel::ServerModel(PlatformFFI& ffi, QObject* parent) : QObject(parent), ffi_(ffi) {}

QCoro::Task<void> ServerModel::startService() {
  serviceStarted_ = true;
  Q_EMIT changed();
  QCoro::Task<bool> started = awaitOrLog(ffi_.ffiBind().mainStartService(), "main_start_service");
  co_await std::move(started);
}

}  // namespace marovane::ui
