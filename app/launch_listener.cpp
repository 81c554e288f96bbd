#include "launch_listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "launch_hand_over.h"
#include "launch_message.h"
#include "log/log.h"

namespace marovane::app {

namespace {

auto logger() { return vqx::log::get("App::launch"); }

}  // namespace

struct LaunchListener::Connection {
  QByteArray received;
  // Owned by the listener; gone with the connection, and with it the connection's limit.
  std::unique_ptr<QSocketNotifier> notifier;
};

LaunchListener::Later qtLater() {
  return [](std::chrono::milliseconds delay, QObject* context, std::function<void()> step) {
    QTimer::singleShot(delay, context, std::move(step));
  };
}

LaunchListener::LaunchListener(int listeningSocket, uid_t acceptedUid, Later later, QObject* parent)
    : QObject(parent),
      listening_(listeningSocket),
      acceptedUid_(acceptedUid),
      later_(std::move(later)),
      notifier_(new QSocketNotifier(listeningSocket, QSocketNotifier::Read, this)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
}

LaunchListener::~LaunchListener() { stop(); }

void LaunchListener::stop() {
  notifier_->setEnabled(false);
  while (!connections_.empty()) end(connections_.begin()->first);
}

void LaunchListener::acceptWaiting() {
  for (int fd = acceptLaterLaunch(listening_); fd >= 0; fd = acceptLaterLaunch(listening_)) {
    const std::optional<uid_t> peer = localPeerUid(fd);
    if (!peer || *peer != acceptedUid_) {
      logger()->warn("a launch from another user ({}) was refused", peer ? std::to_string(*peer) : std::string("unknown"));
      ::close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QSocketNotifier* notifier = connection->notifier.get();
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    connections_.emplace(fd, std::move(connection));
    // A peer that sends nothing, or not all, keeps no connection open.
    later_(kReadLimit, notifier, [this, fd, notifier] {
      auto open = connections_.find(fd);
      // A descriptor of the same number may be another connection's by now.
      if (open == connections_.end() || open->second->notifier.get() != notifier) return;
      logger()->warn("a later launch sent no whole message in time");
      end(fd);
    });
  }
}

void LaunchListener::readFrom(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  QByteArray& received = it->second->received;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      received.append(chunk, qsizetype(got));
      // Never more than one whole message and a byte is kept.
      if (std::size_t(received.size()) > kLaunchMessageLimit) break;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The peer went before its message was whole (or the socket failed).
    end(fd);
    return;
  }
  const LaunchReading reading = readLaunch(received);
  if (reading.state == LaunchReading::State::incomplete) return;
  if (reading.state == LaunchReading::State::broken) {
    logger()->warn("a later launch sent no message the app reads");
    end(fd);
    return;
  }
  // Answered before it is opened: what it opens is the app's to say, not the launch's to wait for.
  (void)::send(fd, &kLaunchTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  end(fd);
  Q_EMIT launched(reading.arguments);
}

void LaunchListener::end(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  it->second->notifier->setEnabled(false);
  // The notifier may be the one whose signal runs now: it goes on a later turn.
  it->second->notifier.release()->deleteLater();
  connections_.erase(it);
  ::close(fd);
}

}  // namespace marovane::app
