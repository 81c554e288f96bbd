// The relay's leg on Linux: splice(2) moves the received pages into a pipe and from the pipe into
// the other socket, so the relay never copies the bytes through its own memory.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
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
// connections get their turn.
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
  // Moves the pipe's bytes on to `to` and takes more from `from` while the pipe has room, both in
  // one turn, so that `from` is read on while `to` is busy and the other way round; waits on
  // whichever end has to be waited for.
  void move(const std::shared_ptr<void>& owner) {
    std::size_t moved = 0;
    while (!stopped()) {
      if (!from_.is_open() || !to_.is_open()) return stop(boost::asio::error::operation_aborted);
      bool progressed = false;
      if (buffered_ > 0 && !waitingToWrite_) {
        const ssize_t n = ::splice(pipeRead_, nullptr, to_.native_handle(), nullptr, buffered_, kSpliceFlags);
        if (n > 0) {
          buffered_ -= std::size_t(n);
          progressed = true;
        } else if (n < 0 && errno == EINTR) {
          progressed = true;
        } else if (n < 0 && errno == EAGAIN) {
          waitFor(to_, tcp::socket::wait_write, waitingToWrite_, owner);
        } else {
          return stop(systemError(n < 0 ? errno : EPIPE));
        }
      }
      if (ended_ && buffered_ == 0) {
        boost::system::error_code ignored;
        to_.shutdown(tcp::socket::shutdown_send, ignored);
        return stop({});
      }
      if (!ended_ && buffered_ < capacity_ && !waitingToRead_) {
        if (moved >= kTurnBytes) return handBack(owner);
        const std::size_t room = capacity_ - buffered_;
        const ssize_t n = ::splice(from_.native_handle(), nullptr, pipeWrite_, nullptr, room, kSpliceFlags);
        if (n > 0) {
          buffered_ += std::size_t(n);
          moved += std::size_t(n);
          progressed = true;
        } else if (n == 0) {
          ended_ = true;
          progressed = true;
        } else if (errno == EINTR) {
          progressed = true;
        } else if (errno == EAGAIN) {
          // Either `from` has nothing yet, or small pieces took all the pipe's slots and `to` has
          // to take some first (a wait on it is running then).
          if (buffered_ == 0 || !hasUnread(from_)) waitFor(from_, tcp::socket::wait_read, waitingToRead_, owner);
        } else {
          return stop(systemError(errno));
        }
      }
      if (!progressed) return;
    }
  }

  // A leg that always finds more to move gives the thread to the other connections for a turn.
  void handBack(const std::shared_ptr<void>& owner) {
    if (waitingToWrite_ || handedBack_) return;  // something runs the leg again already
    handedBack_ = true;
    boost::asio::post(from_.get_executor(), [this, owner] {
      handedBack_ = false;
      move(owner);
    });
  }

  static bool hasUnread(tcp::socket& socket) {
    int unread = 0;
    return ::ioctl(socket.native_handle(), FIONREAD, &unread) == 0 && unread > 0;
  }

  void waitFor(tcp::socket& socket, tcp::socket::wait_type what, bool& waiting, const std::shared_ptr<void>& owner) {
    waiting = true;
    socket.async_wait(what, [this, &waiting, owner](const boost::system::error_code& error) {
      waiting = false;
      if (error) return stop(error);
      move(owner);
    });
  }

  bool stopped() const { return stopped_ == nullptr; }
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
  bool waitingToRead_ = false;   // a wait on `from` runs
  bool waitingToWrite_ = false;  // a wait on `to` runs
  bool handedBack_ = false;      // a turn of its own is posted
  Stopped stopped_;
};

}  // namespace

void sendUnpacedWithinMachine(tcp::socket& socket) {
  boost::system::error_code error;
  const tcp::endpoint peer = socket.remote_endpoint(error);
  if (error || !peer.address().is_loopback()) return;
  // Reno never paces, is built into every kernel and every user may choose it.
  static constexpr char kUnpaced[] = "reno";
  if (::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_CONGESTION, kUnpaced, sizeof(kUnpaced) - 1) != 0) {
    logger()->debug("A relayed connection keeps its pacing: {}", systemError(errno).message());
  }
}

std::unique_ptr<RelayLeg> makeRelayLeg(tcp::socket& from, tcp::socket& to) {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    logger()->warn("The relay copies through a buffer: no pipe ({})", systemError(errno).message());
    return makeCopyLeg(from, to);
  }
  return std::make_unique<SpliceLeg>(from, to, fds[0], fds[1]);
}

}  // namespace marovane::standin
