#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

// A global event as the core sends it: a JSON object with a "name".
using GlobalEvent = QJsonObject;
// Handlers take the event by value: they may outlive the caller's copy while they wait.
using GlobalEventHandler = std::function<QCoro::Task<void>(GlobalEvent event)>;

// The handlers of the window's global events: event name → handler name → handler. Both
// levels keep the order in which names were first stored.
class GlobalEventHandlers {
 public:
  // False, changing nothing, when the handler name is taken and `replace` is false. A replaced
  // handler keeps its place in the order.
  bool add(const QString& eventName, const QString& handlerName, GlobalEventHandler handler, bool replace);
  // An event whose last handler goes keeps its (empty) entry.
  void remove(const QString& eventName, const QString& handlerName);
  // The event's handlers in their order, copied so that handlers may change the table while
  // they run.
  std::vector<GlobalEventHandler> handlersOf(const QString& eventName) const;

 private:
  struct Entry {
    QString eventName;
    std::vector<std::pair<QString, GlobalEventHandler>> handlers;
  };

  Entry* find(const QString& eventName);
  const Entry* find(const QString& eventName) const;

  std::vector<Entry> entries_;
};

}  // namespace marovane::ui
