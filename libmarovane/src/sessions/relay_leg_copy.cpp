#include <array>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>

#include "sessions/relay_leg.h"

namespace marovane::standin {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr std::size_t kCopyBuffer = 256 * 1024;

class CopyLeg final : public RelayLeg {
 public:
  CopyLeg(tcp::socket& from, tcp::socket& to) : from_(from), to_(to) {}

  void start(std::shared_ptr<void> owner, Stopped stopped) override {
    stopped_ = std::move(stopped);
    read(std::move(owner));
  }

 private:
  void read(std::shared_ptr<void> owner) {
    from_.async_read_some(asio::buffer(*buffer_),
                          [this, owner](boost::system::error_code error, std::size_t read) mutable {
                            if (error == asio::error::eof) {
                              boost::system::error_code ignored;
                              to_.shutdown(tcp::socket::shutdown_send, ignored);
                              return stop({});
                            }
                            if (error) return stop(error);
                            write(std::move(owner), read);
                          });
  }

  void write(std::shared_ptr<void> owner, std::size_t size) {
    asio::async_write(to_, asio::buffer(buffer_->data(), size),
                      [this, owner](boost::system::error_code error, std::size_t) mutable {
                        if (error) return stop(error);
                        read(std::move(owner));
                      });
  }

  void stop(const boost::system::error_code& error) {
    if (stopped_) std::exchange(stopped_, nullptr)(error);
  }

  tcp::socket& from_;
  tcp::socket& to_;
  std::unique_ptr<std::array<char, kCopyBuffer>> buffer_ = std::make_unique<std::array<char, kCopyBuffer>>();
  Stopped stopped_;
};

}  // namespace

std::unique_ptr<RelayLeg> makeCopyLeg(tcp::socket& from, tcp::socket& to) {
  return std::make_unique<CopyLeg>(from, to);
}

}  // namespace marovane::standin
