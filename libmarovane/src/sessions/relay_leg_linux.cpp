// The relay's leg on Linux: splice(2) moves the received pages into a pipe and from the pipe into
// the other socket, so the relay never copies the bytes through its own memory.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <boost/asio/post.hpp>

#include "log/log.h"
#include "sessions/relay_leg.h"

namespace marovane::standin {

using boost::asio::ip::tcp;

namespace {

// What a pipe holds at most between the two splices; a larger pipe means fewer turns.
constexpr int kPipeBytes = 1 << 20;
// A leg that always finds more to move hands the thread back after this much, so the other
// direction and the other connections get their turn.
constexpr std::size_t kTurnBytes = std::size_t(4) << 20;
constexpr unsigned kSpliceFlags = SPLICE_F_MOVE | SPLICE_F_NONBLOCK;

auto logger() { return vqx::log::get("libmarovane"); }

boost::system::error_code systemError(int code) { return {code, boost::system::system_category()}; }

class SpliceLeg final : public RelayLeg {
 public:
  SpliceLeg(tcp::socket& from, tcp::socket& to, int pipeRead, int pipeWrite)
      : from_(from), to_(to), pipeRead_(pipeRead), pipeWrite_(pipeWrite) {
    // The pipe's default is 64 KiB; a user past the system's pipe budget keeps the default.
    ::fcntl(pipeWrite_, F_SETPIPE_SZ, kPipeBytes);
    const int size = ::fcntl(pipeWrite_, F_GETPIPE_SZ);
    capacity_ = size > 0 ? std::size_t(size) : std::size_t(1) << 16;
  }
  ~SpliceLeg() override {
    ::close(pipeRead_);
    ::close(pipeWrite_);
  }
  SpliceLeg(const SpliceLeg&) = delete;
  SpliceLeg& operator=(const SpliceLeg&) = delete;

  void start(std::shared_ptr<void> owner, Stopped stopped) override {
    stopped_ = std::move(stopped);
    boost::system::error_code error;
    // Each splice must answer at once: a socket with nothing to give waits on the I/O thread.
    if (from_.non_blocking(true, error) || to_.non_blocking(true, error)) return stop(error);
    move(owner);
  }

 private:
  // Empties the pipe into `to`, then fills it from `from`, until a socket has to be waited for.
  void move(const std::shared_ptr<void>& owner) {
    std::size_t moved = 0;
    for (;;) {
      if (!from_.is_open() || !to_.is_open()) return stop(boost::asio::error::operation_aborted);
      if (buffered_ > 0) {
        const ssize_t n = ::splice(pipeRead_, nullptr, to_.native_handle(), nullptr, buffered_, kSpliceFlags);
        if (n > 0) {
          buffered_ -= std::size_t(n);
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return waitFor(to_, tcp::socket::wait_write, owner);
        return stop(systemError(n < 0 ? errno : EPIPE));
      }
      if (ended_) {
        boost::system::error_code ignored;
        to_.shutdown(tcp::socket::shutdown_send, ignored);
        return stop({});
      }
      if (moved >= kTurnBytes) {
        boost::asio::post(from_.get_executor(), [this, owner] { move(owner); });
        return;
      }
      // The pipe is empty here, so a refusal can only mean that `from` has nothing yet.
      const ssize_t n = ::splice(from_.native_handle(), nullptr, pipeWrite_, nullptr, capacity_, kSpliceFlags);
      if (n > 0) {
        buffered_ = std::size_t(n);
        moved += std::size_t(n);
        continue;
      }
      if (n == 0) {
        ended_ = true;
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return waitFor(from_, tcp::socket::wait_read, owner);
      return stop(systemError(errno));
    }
  }

  void waitFor(tcp::socket& socket, tcp::socket::wait_type what, const std::shared_ptr<void>& owner) {
    socket.async_wait(what, [this, owner](const boost::system::error_code& error) {
      if (error) return stop(error);
      move(owner);
    });
  }

  void stop(const boost::system::error_code& error) {
    if (stopped_) std::exchange(stopped_, nullptr)(error);
  }

  tcp::socket& from_;
  tcp::socket& to_;
  const int pipeRead_;
  const int pipeWrite_;
  std::size_t capacity_ = 0;
  std::size_t buffered_ = 0;  // bytes in the pipe, not yet in `to`
  bool ended_ = false;        // `from` has sent everything
  Stopped stopped_;
};

}  // namespace

std::unique_ptr<RelayLeg> makeRelayLeg(tcp::socket& from, tcp::socket& to) {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    logger()->warn("The relay copies through a buffer: no pipe ({})", systemError(errno).message());
    return makeCopyLeg(from, to);
  }
  return std::make_unique<SpliceLeg>(from, to, fds[0], fds[1]);
}

}  // namespace marovane::standin
