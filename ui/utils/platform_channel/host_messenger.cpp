#include "utils/platform_channel/host_messenger.h"

namespace marovane::ui {

PlatformChannelError::PlatformChannelError(QString code, QString message, QVariant details)
    : std::runtime_error(QStringLiteral("PlatformChannelError(%1, %2)").arg(code, message).toStdString()),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

MissingPluginError::MissingPluginError(const QString& method, const QString& channel)
    : std::runtime_error(
          QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel).toStdString()) {}

void HostMessenger::setMethodCallHandler(const QString& channel, MethodCallHandler handler) {
  if (handler) {
    handlers_[channel] = std::move(handler);
  } else {
    handlers_.erase(channel);
  }
}

QCoro::Task<QVariant> HostMessenger::invoke(QString channel, MethodCall call) {
  auto it = handlers_.find(channel);
  if (it == handlers_.end()) throw MissingPluginError(call.method, channel);
  MethodCallHandler handler = it->second;  // the handler may replace itself while it runs
  co_return co_await handler(std::move(call));
}

MethodChannel::MethodChannel(HostMessenger& messenger, QString name) : messenger_(messenger), name_(std::move(name)) {}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) {
  return messenger_.invoke(name_, MethodCall{std::move(method), std::move(arguments)});
}

}  // namespace marovane::ui
