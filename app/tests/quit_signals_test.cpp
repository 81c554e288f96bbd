// The system's requests to end: the first reaches the app's ordered quit through its event loop,
// a second one while that quit runs ends the process at once, and the dispositions the app found
// come back when it lets go.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QSignalSpy>

#include "quit_signals.h"
#include "shell_test_support.h"

namespace marovane::app::testing {
namespace {

using marovane::ui::testing::pumpUntil;

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// In a child of its own: the first signal is only noted, the second ends the child by the signal.
void signalTwice(int signal) {
  int ends[2];
  if (::pipe(ends) != 0 || !installQuitSignalHandlers(ends[1])) ::_exit(3);
  ::raise(signal);
  char noted = 0;
  if (::read(ends[0], &noted, 1) != 1 || noted != char(signal)) ::_exit(4);
  ::raise(signal);
  ::_exit(0);
}

TEST(QuitSignalsDeathTest, TheFirstSignalIsNotedAndTheSecondEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : kQuitSignals) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EXIT(signalTwice(signal), ::testing::KilledBySignal(signal), "");
  }
}

TEST(QuitSignalsTest, EachSignalReachesTheEventLoopAndTheOldDispositionComesBack) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &before), 0);
  {
    QuitSignals signals;
    QSignalSpy asked(&signals, &QuitSignals::quitAsked);
    ::raise(SIGHUP);
    ASSERT_TRUE(pumpUntil([&] { return asked.count() == 1; }));
    EXPECT_EQ(asked.at(0).at(0).toInt(), SIGHUP);
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace marovane::app::testing
