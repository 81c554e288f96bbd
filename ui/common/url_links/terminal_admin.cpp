#include "common/url_links/terminal_admin.h"

#include <exception>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

const QString kTerminalAdminVariable = QStringLiteral("IS_TERMINAL_ADMIN");

void setVariable(WindowContext& context, const QString& value) {
  const bridge::BridgeResult<void> set = context.platformFFI().ffiBind().mainSetEnv(kTerminalAdminVariable, value);
  if (!set) vqx::log::get("App::url_links")->warn("failed to set IS_TERMINAL_ADMIN: {}", set.error().what());
}

}  // namespace

void setEnvTerminalAdmin(WindowContext& context) { setVariable(context, QStringLiteral("Y")); }

void clearEnvTerminalAdmin(WindowContext& context) { setVariable(context, QString()); }

QCoro::Task<void> runAsTerminalAdmin(WindowContext& context, std::function<QCoro::Task<void>()> request) {
  setEnvTerminalAdmin(context);
  std::exception_ptr failure;
  try {
    QCoro::Task<void> running = request();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  clearEnvTerminalAdmin(context);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace marovane::ui
