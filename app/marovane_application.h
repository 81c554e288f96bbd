#pragma once

#include <QApplication>

namespace marovane::app {

// The process's application object. Every event Qt delivers passes through notify: event
// handlers, event filters, timer slots, queued calls and posted callbacks. Whatever one of them
// throws is caught and logged there with the receiver and the event, and the loop goes on with
// the next event; nothing thrown unwinds through Qt's code.
class MarovaneApplication : public QApplication {
 public:
  MarovaneApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace marovane::app
