#include "utils/multi_window_manager/window_method_router.h"

#include "log/log.h"

namespace marovane::ui {

void WindowMethodRouter::on(const QString& method, WindowMethodHandler handler) { handlers_.insert(method, std::move(handler)); }

void WindowMethodRouter::remove(const QString& method) { handlers_.remove(method); }

bool WindowMethodRouter::handles(const QString& method) const { return handlers_.contains(method); }

QCoro::Task<QJsonValue> WindowMethodRouter::dispatch(WindowMethodCall call) {
  if (callObserver_) callObserver_(call);
  auto it = handlers_.constFind(call.method);
  if (it == handlers_.constEnd()) {
    vqx::log::get("App::multi_window")->debug("no handler of window method {}", call.method.toStdString());
    co_return QJsonValue(QJsonValue::Undefined);
  }
  // A copy: the handler may replace itself while it runs.
  WindowMethodHandler handler = *it;
  co_return co_await handler(std::move(call));
}

}  // namespace marovane::ui
