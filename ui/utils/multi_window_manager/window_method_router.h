#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <functional>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

// The one handler of a window's incoming calls: pages register the methods they answer by their
// generated descriptor (window_methods::NewRemoteDesktop and so on), so that a misspelt method
// does not compile. A call of a method nobody registered answers nothing. One per window.
class WindowMethodRouter {
 public:
  // Sees each call as it arrives, before its arguments are read.
  using CallObserver = std::function<void(const WindowMethodCall& call)>;

  // Replaces an earlier handler of the same method. Arguments that cannot be read go to
  // `onBadArguments`, or back to the caller as WindowMethodArgumentError when it is unset.
  template <typename Method>
  void answer(typename Method::Handler handler, typename Method::BadArguments onBadArguments = {},
              CallObserver observe = {}) {
    on(Method::wireName(), [handler = std::move(handler), onBadArguments = std::move(onBadArguments),
                            observe = std::move(observe)](WindowMethodCall call) {
      if (observe) observe(call);
      return Method::answer(handler, onBadArguments, std::move(call.arguments));
    });
  }
  // Sees every call, answered or not, before its handler; replaces an earlier observer.
  void observeCalls(CallObserver observer) { callObserver_ = std::move(observer); }
  void remove(const QString& method);
  bool handles(const QString& method) const;
  QCoro::Task<QJsonValue> dispatch(WindowMethodCall call);

 private:
  void on(const QString& method, WindowMethodHandler handler);

  QHash<QString, WindowMethodHandler> handlers_;
  CallObserver callObserver_;
};

}  // namespace marovane::ui
