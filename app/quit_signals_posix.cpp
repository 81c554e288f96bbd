#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>

#include "log/log.h"
#include "quit_signals.h"

namespace marovane::app {

namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handler only: what it may touch is a lock-free atomic and a descriptor.
std::atomic<int> notifyTo{-1};
std::atomic<bool> asked{false};
std::array<struct sigaction, kQuitSignals.size()> previous{};
bool installed = false;

void onQuitSignal(int signal) {
  if (asked.exchange(true)) {
    // The quit already runs: this one ends the process now, as it would have without the app.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  const int saved = errno;
  const char number = char(signal);
  const int fd = notifyTo.load();
  if (fd >= 0) (void)!::write(fd, &number, 1);
  errno = saved;
}

}  // namespace

bool installQuitSignalHandlers(int notifyFd) {
  notifyTo = notifyFd;
  asked = false;
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on: the quit is the event loop's to run.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
    if (::sigaction(kQuitSignals[i], &action, &previous[i]) != 0) return false;
  }
  installed = true;
  return true;
}

void restoreQuitSignalHandlers() {
  if (!installed) return;
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &previous[i], nullptr);
  installed = false;
  notifyTo = -1;
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0 || !installQuitSignalHandlers(ends[1])) {
    vqx::log::get("App::main_window")->warn("the quit signals cannot be taken: the system's default ends the app");
    if (ends[0] >= 0) ::close(ends[0]);
    if (ends[1] >= 0) ::close(ends[1]);
    restoreQuitSignalHandlers();
    return;
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { take(); });
}

QuitSignals::~QuitSignals() {
  if (notifier_ == nullptr) return;
  restoreQuitSignalHandlers();
  notifier_->setEnabled(false);
  ::close(readEnd_);
  ::close(writeEnd_);
}

void QuitSignals::take() {
  char number = 0;
  while (::read(readEnd_, &number, 1) == 1) {
    vqx::log::get("App::main_window")->info("signal {} asks the app to quit", int(number));
    Q_EMIT quitAsked(int(number));
  }
}

}  // namespace marovane::app
