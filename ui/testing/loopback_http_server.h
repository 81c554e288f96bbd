#pragma once

#include <QString>
#include <QUrl>
#include <boost/asio.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marovane::ui::testing {

// A tiny HTTP server on 127.0.0.1 with a port of its own, answering every request with the
// reply the test set for its whole target, else for its path (the target without its query),
// else the one set for all, on a thread of its own so that it answers whatever the UI thread
// does.
class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
    // Keeps the connection open without answering.
    bool silent = false;

    static Reply with(int status, std::string body) {
      Reply reply;
      reply.status = status;
      reply.body = std::move(body);
      return reply;
    }
  };
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  QUrl url(const char* path) const;
  void setReply(Reply reply);
  // `target` is a path, or a path with its query ("/api/peers?current=2&pageSize=100").
  void setReplyFor(const std::string& target, Reply reply);
  std::vector<Request> requests() const;
  // Answers the requests that a silent reply holds, in the order they came.
  void answerHeld(Reply reply);
  // Answers the one held request that carried `body`, leaving the others held; false when no
  // held request carried it.
  bool answerHeldWithBody(const std::string& body, Reply reply);

 private:
  void acceptNext();
  void serve(boost::asio::ip::tcp::socket socket);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;  // guards reply_, replies_, requests_ and held_
  Reply reply_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
  struct Held {
    std::string body;
    std::unique_ptr<boost::asio::ip::tcp::socket> socket;
  };
  std::vector<Held> held_;
  std::thread thread_;
};

}  // namespace marovane::ui::testing
