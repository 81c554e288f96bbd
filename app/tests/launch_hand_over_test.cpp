// One app per user and configuration: the first launch listens, a later one hands its arguments
// over and ends, a killed app's socket is taken over, launches at once end with one app, and only
// this user's whole message within its limit is taken.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPointer>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "launch_hand_over.h"
#include "launch_listener.h"
#include "launch_message.h"
#include "shell_test_support.h"

namespace marovane::app::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marovane::ui::testing::pumpUntil;
using Outcome = LaunchClaim::Outcome;

// Long enough for a claim that waits on a listener this test serves; never reached when it works.
constexpr auto kLimit = 10s;

class LaunchHandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    // Deeper than a socket path may be: the place must work whatever its folder's length.
    deep = fs::path(runtime.path().toStdString()) / std::string(60, 'r') / std::string(60, 's');
    fs::create_directories(deep);
    place = {deep / "Marovane", "launch-0123456789abcdef", false};
  }

  // Serves the first claim's socket, keeping what it is handed.
  void serve(const LaunchClaim& first, uid_t acceptedUid = ::geteuid()) {
    listener = std::make_unique<LaunchListener>(first.listeningSocket(), acceptedUid, later());
    QObject::connect(listener.get(), &LaunchListener::launched, [this](const QStringList& args) { taken.push_back(args); });
  }

  // The read limits fall due only when the test says so.
  LaunchListener::Later later() {
    return [this](std::chrono::milliseconds, QObject* context, std::function<void()> step) {
      limits.emplace_back(QPointer<QObject>(context), std::move(step));
    };
  }

  // A later launch from its own thread, as another process would make it.
  std::future<Outcome> launchBeside(QStringList args, std::chrono::milliseconds limit = kLimit) {
    return std::async(std::launch::async, [this, args, limit] { return claimLaunch(place, args, limit).outcome(); });
  }

  static bool ready(const std::future<Outcome>& outcome) { return outcome.wait_for(0s) == std::future_status::ready; }

  // A socket address in the place's folder (whose own path is too long for one).
  sockaddr_un addressOf(const std::string& name) {
    if (folderFd < 0) folderFd = ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
  }

  // A bare connection to the place, as a peer that does not follow the protocol makes it.
  int connectRaw() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(place.name);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  void TearDown() override {
    if (folderFd >= 0) ::close(folderFd);
  }

  QTemporaryDir runtime;
  fs::path deep;
  LaunchMeetingPlace place;
  std::unique_ptr<LaunchListener> listener;
  std::vector<QStringList> taken;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> limits;
  int folderFd = -1;
};

TEST_F(LaunchHandOverTest, TheFirstLaunchListensInAPrivateFolderAndALaterOneHandsItsArgumentsOver) {
  LaunchClaim first = claimLaunch(place, {}, kLimit);
  ASSERT_EQ(first.outcome(), Outcome::first) << first.error();
  struct stat folder {};
  ASSERT_EQ(::stat(place.folder.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  serve(first);

  const QStringList link{QStringLiteral("marovane://connection/new/123?password=secret")};
  std::future<Outcome> later = launchBeside(link);
  ASSERT_TRUE(pumpUntil([&] { return ready(later); }));
  EXPECT_EQ(later.get(), Outcome::handedOver);
  EXPECT_EQ(taken, std::vector<QStringList>{link});

  // Once the app quits it takes nothing more, but its place stays its own until it has ended.
  listener->stop();
  first.stopListening();
  EXPECT_EQ(claimLaunch(place, {}, 100ms).outcome(), Outcome::unanswered);
}

// What a killed app leaves: its socket file, which nothing serves, and its lock, which nothing
// holds any more.
TEST_F(LaunchHandOverTest, TheSocketOfAKilledAppIsTakenOver) {
  fs::create_directories(place.folder);
  fs::permissions(place.folder, fs::perms::owner_all);
  std::ofstream(place.folder / (place.name + ".lock")) << "";
  const int stale = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(place.name);
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  ASSERT_TRUE(fs::exists(place.folder / place.name));

  LaunchClaim next = claimLaunch(place, {}, kLimit);
  ASSERT_EQ(next.outcome(), Outcome::first) << next.error();
  serve(next);
  std::future<Outcome> later = launchBeside({});
  ASSERT_TRUE(pumpUntil([&] { return ready(later); }));
  EXPECT_EQ(later.get(), Outcome::handedOver);
  EXPECT_EQ(taken, std::vector<QStringList>{QStringList()});
}

TEST_F(LaunchHandOverTest, LaunchesAtOnceEndWithOneApp) {
  constexpr int kLaunches = 6;
  std::vector<std::future<LaunchClaim>> launches;
  for (int i = 0; i < kLaunches; ++i) {
    launches.push_back(std::async(std::launch::async, [this, i] {
      return claimLaunch(place, {QStringLiteral("--connect"), QString::number(i)}, kLimit);
    }));
  }
  // The first comes back at once; the others wait for it to listen.
  std::optional<LaunchClaim> first;
  ASSERT_TRUE(pumpUntil([&] {
    for (auto& launch : launches) {
      if (launch.valid() && launch.wait_for(0s) == std::future_status::ready) {
        LaunchClaim claim = launch.get();
        EXPECT_EQ(claim.outcome(), Outcome::first) << "none returns before the first listens";
        first = std::move(claim);
      }
    }
    return first.has_value();
  }));
  serve(*first);
  ASSERT_TRUE(pumpUntil([&] { return int(taken.size()) == kLaunches - 1; }));
  for (auto& launch : launches) {
    if (launch.valid()) {
      EXPECT_EQ(launch.get().outcome(), Outcome::handedOver);
    }
  }
}

// Keyed on the configuration folder: apps of two HOMEs in one runtime folder never meet, and the
// key stays once the folder exists.
TEST_F(LaunchHandOverTest, AppsOfOtherConfigurationsNeverMeet) {
  const QByteArray home = qgetenv("HOME");
  const QByteArray runtimeVariable = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(deep.string()));
  std::vector<LaunchMeetingPlace> places;
  for (const char* folder : {"a", "b"}) {
    const fs::path configurationHome = fs::path(runtime.path().toStdString()) / folder;
    qputenv("HOME", QByteArray::fromStdString(configurationHome.string()));
    places.push_back(LaunchMeetingPlace::forThisUser());
    // A launch after the app has made its configuration folder meets the app that made it.
    fs::create_directories(configurationHome / "Library/Preferences/com.tolbryn.Marovane");
    EXPECT_EQ(LaunchMeetingPlace::forThisUser().name, places.back().name);
  }
  qputenv("HOME", home);
  runtimeVariable.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtimeVariable);
  EXPECT_EQ(places[0].folder, places[1].folder);
  EXPECT_EQ(places[0].folder.parent_path(), deep);
  EXPECT_NE(places[0].name, places[1].name);
  LaunchClaim a = claimLaunch(places[0], {}, kLimit);
  LaunchClaim b = claimLaunch(places[1], {}, kLimit);
  EXPECT_EQ(a.outcome(), Outcome::first);
  EXPECT_EQ(b.outcome(), Outcome::first);
}

// The place's folder must be this user's: a link in its stead gives no place to meet.
TEST_F(LaunchHandOverTest, AFolderThatIsNotPrivateIsClosedAndALinkIsNoPlace) {
  fs::create_directories(place.folder);
  fs::permissions(place.folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
  EXPECT_EQ(claimLaunch(place, {}, kLimit).outcome(), Outcome::first);
  EXPECT_EQ(fs::status(place.folder).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::create_directories(deep / "elsewhere");
  LaunchMeetingPlace linked{deep / "linked", place.name, false};
  fs::create_directory_symlink(deep / "elsewhere", linked.folder);
  LaunchClaim claim = claimLaunch(linked, {}, kLimit);
  EXPECT_EQ(claim.outcome(), Outcome::alone);
  EXPECT_FALSE(claim.error().empty());
}

// Only this user's launches are taken: the listener told of another user refuses this one's.
TEST_F(LaunchHandOverTest, ALaunchOfAnotherUserIsNotTaken) {
  LaunchClaim first = claimLaunch(place, {}, kLimit);
  ASSERT_EQ(first.outcome(), Outcome::first);
  serve(first, ::geteuid() + 1);
  std::future<Outcome> later = launchBeside({QStringLiteral("marovane://")}, 300ms);
  ASSERT_TRUE(pumpUntil([&] { return ready(later); }));
  EXPECT_EQ(later.get(), Outcome::unanswered);
  EXPECT_TRUE(taken.empty());
}

// A peer that does not send one whole message in time, or sends one that is not a launch, has
// its connection ended without an answer.
TEST_F(LaunchHandOverTest, APeerWithoutOneWholeMessageIsCutOff) {
  LaunchClaim first = claimLaunch(place, {}, kLimit);
  ASSERT_EQ(first.outcome(), Outcome::first);
  serve(first);
  const QByteArray whole = encodeLaunch({QStringLiteral("marovane://")});
  struct Case {
    const char* name;
    QByteArray sent;
    bool limitFallsDue;
  };
  const Case cases[] = {
      {"half a message, then silence", whole.first(whole.size() / 2), true},
      {"a length past the limit", QByteArray::fromHex("00100000") + "{}", false},
      {"more than its message", whole + "x", false},
      {"a body that is no launch", QByteArray::fromHex("00000002") + "[]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    limits.clear();
    const int fd = connectRaw();
    ASSERT_EQ(::send(fd, c.sent.constData(), std::size_t(c.sent.size()), MSG_NOSIGNAL), c.sent.size());
    ASSERT_TRUE(pumpUntil([&] { return !limits.empty(); }));
    if (c.limitFallsDue) {
      for (auto& [context, step] : limits) {
        if (context) step();
      }
    }
    char answer = 0;
    ASSERT_TRUE(pumpUntil([&] { return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 0; }));
    ::close(fd);
  }
  EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace marovane::app::testing
