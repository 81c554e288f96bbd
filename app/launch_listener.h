#pragma once

#include <sys/types.h>

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace marovane::app {

// The first app's side of the hand-over: takes each later launch from a peer of this user, one
// message per connection read within a limit, and answers once the launch is taken. A peer of
// another user, a message that is malformed or too long, or one that does not arrive in time
// ends its connection unanswered. Plain descriptors on the event loop: the app's start-up loads
// no network library for this.
class LaunchListener : public QObject {
  Q_OBJECT
 public:
  // Runs `step` once after the delay unless `context` has gone first.
  using Later = std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> step)>;
  static constexpr std::chrono::milliseconds kReadLimit{5000};

  // Serves the listening socket, which stays owned by its claim; `acceptedUid` is this user's.
  LaunchListener(int listeningSocket, uid_t acceptedUid, Later later, QObject* parent = nullptr);
  ~LaunchListener() override;

  // Takes no further connection and ends the open ones; call before the socket closes.
  void stop();

 Q_SIGNALS:
  void launched(const QStringList& args);

 private:
  struct Connection;

  void acceptWaiting();
  void readFrom(int fd);
  void end(int fd);

  int listening_;
  uid_t acceptedUid_;
  Later later_;
  QSocketNotifier* notifier_;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

// QTimer's single shot, for the listener of the process.
LaunchListener::Later qtLater();

}  // namespace marovane::app
