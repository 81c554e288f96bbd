#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

// The one handler of a window's incoming calls: pages register the methods they answer, and
// a call of a method nobody registered answers nothing. One per window.
class WindowMethodRouter {
 public:
  // Replaces an earlier handler of the same method.
  void on(const QString& method, WindowMethodHandler handler);
  void remove(const QString& method);
  bool handles(const QString& method) const;
  QCoro::Task<QJsonValue> dispatch(WindowMethodCall call);

 private:
  QHash<QString, WindowMethodHandler> handlers_;
};

}  // namespace marovane::ui
