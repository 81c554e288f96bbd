#include "sessions/port_forwards.h"

#include <array>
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

// One accepted connection and its connection to the target, relayed both ways.
class Relay : public std::enable_shared_from_this<Relay> {
 public:
  using Done = std::function<void(const Relay*)>;

  Relay(tcp::socket client, Done done)
      : client_(std::move(client)), target_(client_.get_executor()), resolver_(client_.get_executor()),
        done_(std::move(done)) {}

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
    client_.close(ignored);
    target_.close(ignored);
    if (done_) std::exchange(done_, nullptr)(this);
  }

 private:
  void connected() {
    boost::system::error_code ignored;
    client_.set_option(tcp::no_delay(true), ignored);
    target_.set_option(tcp::no_delay(true), ignored);
    legs_[0] = makeRelayLeg(client_, target_);
    legs_[1] = makeRelayLeg(target_, client_);
    for (auto& leg : legs_) {
      leg->start(shared_from_this(), [this](const boost::system::error_code& error) {
        // A leg that ended well passed its end's half-close on; the relay ends with the second.
        if (error || ++ended_ == 2) close();
      });
    }
  }

  tcp::socket client_;
  tcp::socket target_;
  tcp::resolver resolver_;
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
  Listener(asio::io_context& io, std::string host, std::uint16_t port)
      : acceptor_(io), host_(std::move(host)), port_(port) {}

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
      auto relay = std::make_shared<Relay>(std::move(socket), [owner](const Relay* done) {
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
  std::string host_;
  std::uint16_t port_;
  std::set<std::shared_ptr<Relay>> relays_;
};

PortForwards& PortForwards::instance() {
  static auto* forwards = new PortForwards;  // its thread runs until the process ends
  return *forwards;
}

PortForwards::PortForwards() : work_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] { io_.run(); });
  thread_.detach();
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
  auto listener = std::make_shared<Listener>(io_, std::move(remoteHost), remotePort);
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
