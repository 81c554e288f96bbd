// The hand-over of later launches on Linux: a Unix-domain socket in an owner-only folder of the
// user's runtime folder, a lock file beside it that the first app holds for its whole life, and
// the kernel's record of who is at the other end of a connection.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "config/app_name.h"
#include "config/paths.h"
#include "launch_hand_over.h"
#include "launch_message.h"

namespace marovane::app {

namespace {

using Clock = std::chrono::steady_clock;

// Between two tries while the running app starts or quits.
constexpr std::chrono::milliseconds kRetryPause{25};
constexpr int kListenBacklog = 16;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Opens (making it when missing) a folder that only this user may enter: it must be a folder of
// this user's, reached without following a link; one that others may enter is closed to them.
// -1 with the reason when it cannot be had.
int openPrivateFolder(int parent, const char* path, std::string& error) {
  if (::mkdirat(parent, path, 0700) != 0 && errno != EEXIST) {
    error = systemError(std::string("cannot make ") + path);
    return -1;
  }
  const int folder = ::openat(parent, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    error = systemError(std::string("cannot open ") + path);
    return -1;
  }
  struct stat info {};
  if (::fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    error = std::string(path) + " is not this user's folder";
    ::close(folder);
    return -1;
  }
  if ((info.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0) {
    error = systemError(std::string("cannot close ") + path + " to others");
    ::close(folder);
    return -1;
  }
  return folder;
}

// The folder a socket path names through the open folder itself: short whatever the folder's
// own path (a socket path holds at most 107 bytes), and no rename of a folder above changes what
// it reaches.
std::optional<sockaddr_un> addressIn(int folder, const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return int(std::max<long long>(0, left));
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
    if (ready > 0) return (entry.revents & events) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    if (!waitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t written = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    sent += written;
  }
  return true;
}

enum class Delivery { taken, noApp, refused };

// One try to give the running app the launch: `noApp` when nothing listens (yet, or any more).
Delivery deliver(int folder, const std::string& name, const QByteArray& message, Clock::time_point deadline,
                 std::string& error) {
  const std::optional<sockaddr_un> address = addressIn(folder, name);
  if (!address) {
    error = "the socket's path is too long";
    return Delivery::refused;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = systemError("cannot make a socket");
    return Delivery::refused;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    closeFd(fd);
    return Delivery::noApp;
  }
  // The link may carry a password: it goes to this user's app only.
  const std::optional<uid_t> peer = localPeerUid(fd);
  if (!peer || *peer != ::geteuid()) {
    closeFd(fd);
    error = "the socket is not served by this user's app";
    return Delivery::refused;
  }
  char answer = 0;
  const bool taken = sendAll(fd, message, deadline) && waitFor(fd, POLLIN, deadline) && ::recv(fd, &answer, 1, 0) == 1 &&
                     answer == kLaunchTaken;
  closeFd(fd);
  return taken ? Delivery::taken : Delivery::noApp;
}

// Binds and listens on the name in the folder, replacing what a killed app left; -1 with the
// reason when it cannot.
int listenIn(int folder, const std::string& name, std::string& error) {
  const std::optional<sockaddr_un> address = addressIn(folder, name);
  if (!address) {
    error = "the socket's path is too long";
    return -1;
  }
  // Only the lock's holder gets here: a socket file that is left is stale.
  ::unlinkat(folder, name.c_str(), 0);
  // Non-blocking: the app takes every waiting connection and returns to its event loop.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = systemError("cannot make a socket");
    return -1;
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::fchmodat(folder, name.c_str(), 0600, 0) != 0 || ::listen(fd, kListenBacklog) != 0) {
    error = systemError("cannot listen for later launches");
    ::close(fd);
    return -1;
  }
  return fd;
}

// The user's runtime folder, and whether it is one of the app's own making in the temporary
// folder (no runtime folder is set), which the app must then keep private itself.
std::pair<std::filesystem::path, bool> runtimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return {runtime, false};
  const char* temporary = std::getenv("TMPDIR");
  const std::filesystem::path base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  return {base / (vqx::config::app_name() + "-runtime-" + std::to_string(::geteuid())), true};
}

}  // namespace

LaunchMeetingPlace LaunchMeetingPlace::forThisUser() {
  // The same name before and after the app makes the folder: without its trailing separator,
  // links resolved as far as the folder exists.
  std::error_code ignored;
  const std::filesystem::path configuration =
      std::filesystem::weakly_canonical(vqx::config::config_dir("").parent_path(), ignored);
  const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(configuration.string()), QCryptographicHash::Sha256)
                             .toHex()
                             .left(16);
  const auto [runtime, ownMaking] = runtimeFolder();
  return {runtime / vqx::config::app_name(), "launch-" + key.toStdString(), ownMaking};
}

std::optional<uid_t> localPeerUid(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return credentials.uid;
}

int acceptLaterLaunch(int listeningSocket) {
  for (;;) {
    const int fd = ::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

LaunchClaim::~LaunchClaim() { release(); }

LaunchClaim::LaunchClaim(LaunchClaim&& other) noexcept
    : outcome_(other.outcome_),
      error_(std::move(other.error_)),
      folder_(std::exchange(other.folder_, -1)),
      lock_(std::exchange(other.lock_, -1)),
      socket_(std::exchange(other.socket_, -1)),
      name_(std::move(other.name_)) {}

LaunchClaim& LaunchClaim::operator=(LaunchClaim&& other) noexcept {
  if (this != &other) {
    release();
    outcome_ = other.outcome_;
    error_ = std::move(other.error_);
    folder_ = std::exchange(other.folder_, -1);
    lock_ = std::exchange(other.lock_, -1);
    socket_ = std::exchange(other.socket_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

void LaunchClaim::stopListening() {
  if (socket_ < 0) return;
  closeFd(socket_);
  if (folder_ >= 0) ::unlinkat(folder_, name_.c_str(), 0);
}

void LaunchClaim::release() {
  stopListening();
  closeFd(lock_);
  closeFd(folder_);
}

LaunchClaim claimLaunch(const LaunchMeetingPlace& place, const QStringList& args, std::chrono::milliseconds limit) {
  LaunchClaim claim;
  const Clock::time_point deadline = Clock::now() + limit;
  const std::filesystem::path parent = place.folder.parent_path();
  std::string error;
  const int above = place.ownsParent ? openPrivateFolder(AT_FDCWD, parent.c_str(), error)
                                     : ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (above < 0) {
    claim.error_ = error.empty() ? systemError("cannot open " + parent.string()) : error;
    return claim;
  }
  claim.folder_ = openPrivateFolder(above, place.folder.filename().c_str(), error);
  ::close(above);
  if (claim.folder_ < 0) {
    claim.error_ = error;
    return claim;
  }
  claim.name_ = place.name;
  const std::string lockName = place.name + ".lock";
  claim.lock_ = ::openat(claim.folder_, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (claim.lock_ < 0) {
    claim.error_ = systemError("cannot open the launch lock");
    return claim;
  }
  const QByteArray message = encodeLaunch(args);
  for (;;) {
    // The lock's holder is the running app; it is free once that app has ended, however it ended.
    if (::flock(claim.lock_, LOCK_EX | LOCK_NB) == 0) {
      claim.socket_ = listenIn(claim.folder_, claim.name_, claim.error_);
      claim.outcome_ = claim.socket_ >= 0 ? LaunchClaim::Outcome::first : LaunchClaim::Outcome::alone;
      return claim;
    }
    if (message.isEmpty()) {
      claim.error_ = "the launch arguments are too long to hand over";
      claim.outcome_ = LaunchClaim::Outcome::unanswered;
      return claim;
    }
    const Delivery delivery = deliver(claim.folder_, claim.name_, message, deadline, claim.error_);
    if (delivery == Delivery::taken) {
      claim.outcome_ = LaunchClaim::Outcome::handedOver;
      claim.release();
      return claim;
    }
    if (delivery == Delivery::refused || Clock::now() >= deadline) {
      if (delivery != Delivery::refused) claim.error_ = "the running app did not take the launch in time";
      claim.outcome_ = LaunchClaim::Outcome::unanswered;
      return claim;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace marovane::app
