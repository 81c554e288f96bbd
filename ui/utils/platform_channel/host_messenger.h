#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace marovane::ui {

// One call on a host channel: a method name and one argument value (maps with text keys,
// integers, texts and bools). An answer without a value is an invalid QVariant.
struct MethodCall {
  QString method;
  QVariant arguments;
};

// A host answers a channel's calls with this; it throws PlatformChannelError to fail a call.
using MethodCallHandler = std::function<QCoro::Task<QVariant>(MethodCall call)>;

// A call that the host failed: its code, message and details reach the caller.
class PlatformChannelError : public std::runtime_error {
 public:
  PlatformChannelError(QString code, QString message, QVariant details = {});
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const QVariant& details() const { return details_; }

 private:
  QString code_;
  QString message_;
  QVariant details_;
};

// No host serves the channel, or the host does not know the method.
class MissingPluginError : public std::runtime_error {
 public:
  MissingPluginError(const QString& method, const QString& channel);
};

// The channels that the host serves for one window. The app executable gives each window its
// own, with the handlers of the channels it answers.
class HostMessenger {
 public:
  // A null handler stops serving the channel.
  void setMethodCallHandler(const QString& channel, MethodCallHandler handler);
  // The host's answer; throws MissingPluginError when no host serves the channel.
  QCoro::Task<QVariant> invoke(QString channel, MethodCall call);

 private:
  std::map<QString, MethodCallHandler> handlers_;
};

// A named channel of the window's host.
class MethodChannel {
 public:
  MethodChannel(HostMessenger& messenger, QString name);
  const QString& name() const { return name_; }
  QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {});

 private:
  HostMessenger& messenger_;
  QString name_;
};

}  // namespace marovane::ui
