#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace marovane::app {

// With MAROVANE_MAP_STAMP set, prints the monotonic time of the first exposed window once, so a
// start-up benchmark can time the first map of any window against its launch.
class FirstExposeStamp : public QObject {
 public:
  using QObject::QObject;

  static void installIfAsked(QCoreApplication& app) {
    if (qEnvironmentVariableIsEmpty("MAROVANE_MAP_STAMP")) return;
    app.installEventFilter(new FirstExposeStamp(&app));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("mapped %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace marovane::app
