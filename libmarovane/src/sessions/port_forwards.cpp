#include "sessions/port_forwards.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <future>
#include <stdexcept>
#include <set>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include "log/log.h"
#include "sessions/relay_leg.h"

namespace marovane::standin {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

auto logger() { return vqx::log::get("libmarovane"); }

boost::system::error_code systemError(int code) { return {code, boost::system::system_category()}; }

// A second handle of the socket's connection for the I/O thread of `io`, so that each thread
// waits on sockets of its own.
tcp::socket duplicate(tcp::socket& socket, asio::io_context& io, boost::system::error_code& error) {
  tcp::socket copy(io);
  const tcp::endpoint local = socket.local_endpoint(error);
  if (error) return copy;
  const int handle = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
  if (handle < 0) {
    error = systemError(errno);
    return copy;
  }
  if (copy.assign(local.protocol(), handle, error)) ::close(handle);
  return copy;
}

// One accepted connection and its connection to the target, relayed both ways. The sockets and
// the leg from the client to the target are the tunnels' I/O thread's; the leg back runs on a
// thread of its own over second handles of the two sockets, so that each direction has a thread.
class Relay : public std::enable_shared_from_this<Relay> {
 public:
  using Done = std::function<void(const Relay*)>;

  Relay(tcp::socket client, asio::io_context& returns, Done done)
      : client_(std::move(client)), home_(client_.get_executor()), target_(home_), resolver_(home_),
        returns_(returns), done_(std::move(done)) {}

  void start(const std::string& host, std::uint16_t port) {
    resolver_.async_resolve(host, std::to_string(port),
                            [self = shared_from_this()](boost::system::error_code error, tcp::resolver::results_type found) {
                              if (error) return self->close();
                              asio::async_connect(self->target_, found,
                                                  [self](boost::system::error_code connectError, const tcp::endpoint&) {
                                                    if (connectError) return self->close();
                                                    self->connected();
                                                  });
                            });
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    boost::system::error_code ignored;
    resolver_.cancel();
    // Ends the connections themselves, which the second handles share: the leg back wakes and
    // stops. Those handles close with the relay, once no leg waits on them.
    client_.shutdown(tcp::socket::shutdown_both, ignored);
    target_.shutdown(tcp::socket::shutdown_both, ignored);
    client_.close(ignored);
    target_.close(ignored);
    if (done_) std::exchange(done_, nullptr)(this);
  }

 private:
  void connected() {
    if (closed_) return;  // closed while its connect completed
    boost::system::error_code error;
    client_.set_option(tcp::no_delay(true), error);
    target_.set_option(tcp::no_delay(true), error);
    error.clear();
    sendUnpacedWithinMachine(client_);
    sendUnpacedWithinMachine(target_);
    returnFrom_ = duplicate(target_, returns_, error);
    if (!error) returnTo_ = duplicate(client_, returns_, error);
    if (error) {
      logger()->warn("A tunnel's connection is not relayed: {}", error.message());
      return close();
    }
    legs_[0] = makeRelayLeg(client_, target_);
    legs_[1] = makeRelayLeg(returnFrom_, returnTo_);
    auto self = shared_from_this();
    legs_[0]->start(self, [this](const boost::system::error_code& stopped) { legStopped(stopped); });
    asio::post(returns_, [this, self] {
      // Called while the leg's last operation holds the relay.
      legs_[1]->start(self, [this](const boost::system::error_code& stopped) {
        asio::post(home_, [self = shared_from_this(), stopped] { self->legStopped(stopped); });
      });
    });
  }

  // A leg that ended well passed its end's half-close on; the relay ends with the second.
  void legStopped(const boost::system::error_code& error) {
    if (error || ++ended_ == 2) close();
  }

  tcp::socket client_;
  const asio::any_io_executor home_;  // the tunnels' I/O thread
  tcp::socket target_;
  tcp::resolver resolver_;
  asio::io_context& returns_;
  // The second handles of the target's and the client's sockets, the leg back's.
  tcp::socket returnFrom_{returns_};
  tcp::socket returnTo_{returns_};
  Done done_;
  std::array<std::unique_ptr<RelayLeg>, 2> legs_;
  int ended_ = 0;
  bool closed_ = false;
};

}  // namespace

// One tunnel's listening socket and the relays of its connections; used on the I/O thread only
// once it listens.
class PortForwards::Listener : public std::enable_shared_from_this<PortForwards::Listener> {
 public:
  Listener(asio::io_context& io, asio::io_context& returns, std::string host, std::uint16_t port)
      : acceptor_(io), returns_(returns), host_(std::move(host)), port_(port) {}

  // The port taken, or the system's error.
  std::uint16_t listen(std::uint16_t localPort, boost::system::error_code& error) {
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), localPort);
    if (acceptor_.open(endpoint.protocol(), error)) return 0;
    if (acceptor_.set_option(asio::socket_base::reuse_address(true), error)) return 0;
    if (acceptor_.bind(endpoint, error)) return 0;
    if (acceptor_.listen(asio::socket_base::max_listen_connections, error)) return 0;
    const tcp::endpoint bound = acceptor_.local_endpoint(error);
    return error ? 0 : bound.port();
  }

  void acceptNext() {
    acceptor_.async_accept([self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
      if (error) return;
      std::weak_ptr<Listener> owner = self;
      auto relay = std::make_shared<Relay>(std::move(socket), self->returns_, [owner](const Relay* done) {
        if (auto listener = owner.lock()) {
          std::erase_if(listener->relays_, [done](const auto& held) { return held.get() == done; });
        }
      });
      self->relays_.insert(relay);
      relay->start(self->host_, self->port_);
      self->acceptNext();
    });
  }

  // Connections accepted from now on go to the new target; those relayed already keep theirs.
  void retarget(std::string host, std::uint16_t port) {
    host_ = std::move(host);
    port_ = port;
  }

  void close() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    const auto relays = std::exchange(relays_, {});
    for (const auto& relay : relays) relay->close();
  }

 private:
  tcp::acceptor acceptor_;
  asio::io_context& returns_;
  std::string host_;
  std::uint16_t port_;
  std::set<std::shared_ptr<Relay>> relays_;
};

PortForwards& PortForwards::instance() {
  static auto* forwards = new PortForwards;  // its thread runs until the process ends
  return *forwards;
}

PortForwards::PortForwards() : work_(asio::make_work_guard(io_)), returnsWork_(asio::make_work_guard(returns_)) {
  thread_ = std::thread([this] { io_.run(); });
  thread_.detach();
  returnsThread_ = std::thread([this] { returns_.run(); });
  returnsThread_.detach();
}

void PortForwards::onIoThread(std::function<void()> f) {
  std::promise<void> done;
  asio::post(io_, [&] {
    f();
    done.set_value();
  });
  done.get_future().wait();
}

std::uint16_t PortForwards::open(const std::string& sessionId, std::uint16_t localPort, std::string remoteHost,
                                 std::uint16_t remotePort) {
  std::lock_guard lock(mutex_);
  auto& tunnels = sessions_[sessionId];
  if (localPort != 0) {
    if (auto held = tunnels.find(localPort); held != tunnels.end()) {
      std::shared_ptr<Listener> listener = held->second;
      onIoThread([&] { listener->retarget(std::move(remoteHost), remotePort); });
      return localPort;
    }
  }
  auto listener = std::make_shared<Listener>(io_, returns_, std::move(remoteHost), remotePort);
  std::uint16_t port = 0;
  boost::system::error_code error;
  // The acceptor belongs to the I/O thread from its start.
  onIoThread([&] {
    port = listener->listen(localPort, error);
    if (error) {
      listener->close();
    } else {
      listener->acceptNext();
    }
  });
  if (error) {
    if (tunnels.empty()) sessions_.erase(sessionId);
    throw std::runtime_error(error.message());
  }
  tunnels.emplace(port, std::move(listener));
  logger()->info("The peer forwards 127.0.0.1:{} for session {}", port, sessionId);
  return port;
}

bool PortForwards::close(const std::string& sessionId, std::uint16_t localPort) {
  std::shared_ptr<Listener> listener;
  {
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(sessionId);
    if (session == sessions_.end()) return false;
    auto it = session->second.find(localPort);
    if (it == session->second.end()) return false;
    listener = std::move(it->second);
    session->second.erase(it);
    if (session->second.empty()) sessions_.erase(session);
  }
  onIoThread([&] { listener->close(); });
  return true;
}

void PortForwards::closeSession(const std::string& sessionId) {
  std::map<std::uint16_t, std::shared_ptr<Listener>> tunnels;
  {
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(sessionId);
    if (session == sessions_.end()) return;
    tunnels = std::move(session->second);
    sessions_.erase(session);
  }
  onIoThread([&] {
    for (auto& [port, listener] : tunnels) listener->close();
  });
}

void PortForwards::clear() {
  std::map<std::string, std::map<std::uint16_t, std::shared_ptr<Listener>>> all;
  {
    std::lock_guard lock(mutex_);
    all = std::move(sessions_);
    sessions_.clear();
  }
  onIoThread([&] {
    for (auto& [session, tunnels] : all) {
      for (auto& [port, listener] : tunnels) listener->close();
    }
  });
}

std::vector<std::uint16_t> PortForwards::ports(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  std::vector<std::uint16_t> found;
  auto session = sessions_.find(sessionId);
  if (session == sessions_.end()) return found;
  for (const auto& [port, listener] : session->second) found.push_back(port);
  return found;
}

}  // namespace marovane::standin
