#include "loopback_http_server.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>

namespace marovane::ui::testing {

namespace http = boost::beast::http;
using boost::asio::ip::tcp;

namespace {

void writeReply(tcp::socket& socket, const LoopbackHttpServer::Reply& reply, unsigned version) {
  http::response<http::string_body> response{http::int_to_status(unsigned(reply.status)), version};
  for (const auto& [name, value] : reply.headers) response.set(name, value);
  response.body() = reply.body;
  response.prepare_payload();
  response.keep_alive(false);
  boost::system::error_code error;
  http::write(socket, response, error);
  socket.shutdown(tcp::socket::shutdown_both, error);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
  port_ = acceptor_.local_endpoint().port();
  acceptNext();
  thread_ = std::thread([this] { io_.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  io_.stop();
  thread_.join();
}

QUrl LoopbackHttpServer::url(const char* path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path)));
}

void LoopbackHttpServer::setReply(Reply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

void LoopbackHttpServer::setReplyFor(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::answerHeld(Reply reply) {
  auto held = std::make_shared<std::vector<Held>>();
  {
    std::lock_guard lock(mutex_);
    held->swap(held_);
  }
  // On the server's thread, which owns the sockets.
  boost::asio::post(io_, [held, reply = std::move(reply)] {
    for (const Held& one : *held) writeReply(*one.socket, reply, 11);
  });
}

bool LoopbackHttpServer::answerHeldWithBody(const std::string& body, Reply reply) {
  auto held = std::make_shared<Held>();
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(held_.begin(), held_.end(), [&body](const Held& one) { return one.body == body; });
    if (it == held_.end()) return false;
    *held = std::move(*it);
    held_.erase(it);
  }
  boost::asio::post(io_, [held, reply = std::move(reply)] { writeReply(*held->socket, reply, 11); });
  return true;
}

void LoopbackHttpServer::acceptNext() {
  acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    if (error) return;
    serve(std::move(socket));
    acceptNext();
  });
}

void LoopbackHttpServer::serve(tcp::socket socket) {
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  boost::system::error_code error;
  http::read(socket, buffer, request, error);
  if (error) return;
  Request seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
  for (const auto& field : request) seen.headers[std::string(field.name_string())] = std::string(field.value());
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(seen));
    const std::string path = requests_.back().target.substr(0, requests_.back().target.find('?'));
    // A reply set for the whole target (with its query) comes before the one for its path.
    auto own = replies_.find(requests_.back().target);
    if (own == replies_.end()) own = replies_.find(path);
    reply = own != replies_.end() ? own->second : reply_;
    if (reply.silent) {
      held_.push_back(Held{requests_.back().body, std::make_unique<tcp::socket>(std::move(socket))});
      return;
    }
  }
  writeReply(socket, reply, request.version());
}

}  // namespace marovane::ui::testing
