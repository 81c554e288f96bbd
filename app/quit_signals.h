#pragma once

#include <QObject>

class QSocketNotifier;

namespace marovane::app {

// The system's requests that the app end (SIGTERM, SIGINT, SIGHUP here): the first reaches the
// event loop as quitAsked, for the app's ordered quit; a second one while that quit runs ends the
// process at once, as the signal would have without the app. One per process; the previous
// dispositions come back when it goes.
class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 Q_SIGNALS:
  // The signal's number.
  void quitAsked(int signal);

 private:
  void take();

  int readEnd_ = -1;
  int writeEnd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

// The system part, usable without an event loop: from now on the first of the quit signals
// writes its number as one byte to `notifyFd` and any later one ends the process by its own
// default action. False when the handlers cannot be installed.
bool installQuitSignalHandlers(int notifyFd);
void restoreQuitSignalHandlers();

}  // namespace marovane::app
