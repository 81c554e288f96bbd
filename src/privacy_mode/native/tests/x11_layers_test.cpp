// Privacy mode and the release of held keys over their X layers, against an X server of the
// test's own: Xvfb on a display it picks itself.
//
// Xvfb keeps a CRTC's gamma ramp intact only while the client that last set it stays
// connected: before any client has set one, and once that client is gone, the ramp reads back as
// whatever the server's freed memory holds. The user's ramp is therefore set by a connection
// that stays open for the whole test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "macos/kestrin.h"
#include "macos/x11/xkb_keyboard_layout_source.h"
#include "macos/x11/xtest_key_event_poster.h"
#include "platform/clock.h"
#include "platform/main_queue.h"
#include "privacy_mode/native/native_privacy_mode.h"
#include "privacy_mode/native/x11/randr_display_gamma.h"
#include "privacy_mode/native/x11/xinput_event_tap.h"
#include "server/input_service/input_service.h"
#include "x11/x_connection.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

extern char** environ;

namespace marovane::privacy_mode::native {
namespace {

using std::chrono::steady_clock;

// Long enough for a loaded machine; a passing test never waits for it.
constexpr std::chrono::seconds kLimit{20};

// Xvfb on the first free display, ended with the test program.
class XvfbServer {
 public:
  // The server, or why it could not be started.
  static std::unique_ptr<XvfbServer> start(std::string& why) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
      why = "no pipe for Xvfb";
      return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb writes its display number on descriptor 3 once it takes connections.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    // Without -noreset the server would start afresh each time its last client leaves.
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24",
                          nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
      ::close(ready[0]);
      why = "Xvfb is not installed (Debian package xvfb): the X layers are not tested";
      return nullptr;
    }
    auto server = std::unique_ptr<XvfbServer>(new XvfbServer(pid));
    std::string number;
    const auto deadline = steady_clock::now() + kLimit;
    while (number.empty() || number.back() != '\n') {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      pollfd fd{ready[0], POLLIN, 0};
      char c = 0;
      if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0 || ::read(ready[0], &c, 1) != 1) {
        ::close(ready[0]);
        why = "Xvfb did not start";
        return nullptr;
      }
      number.push_back(c);
    }
    ::close(ready[0]);
    number.pop_back();
    server->display_ = ":" + number;
    return server;
  }

  ~XvfbServer() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  const std::string& display() const { return display_; }

 private:
  explicit XvfbServer(pid_t pid) : pid_(pid) {}

  pid_t pid_;
  std::string display_;
};

class RecordingLog final : public SystemLog {
 public:
  void log(std::string_view message) override { lines.emplace_back(message); }
  std::vector<std::string> lines;
};

struct Ramp {
  std::vector<unsigned short> red, green, blue;
  bool operator==(const Ramp&) const = default;
  bool black() const { return *this == Ramp{zeros(), zeros(), zeros()}; }
  std::vector<unsigned short> zeros() const { return std::vector<unsigned short>(red.size(), 0); }
  // Failures show the ramps' first values.
  friend void PrintTo(const Ramp& ramp, std::ostream* out) {
    for (const auto* channel : {&ramp.red, &ramp.green, &ramp.blue}) {
      *out << (channel == &ramp.red ? "" : " / ");
      for (std::size_t i = 0; i < std::min<std::size_t>(4, channel->size()); ++i) *out << (*channel)[i] << ' ';
      *out << "... (" << channel->size() << ")";
    }
  }
};

struct Device {
  int id = 0;
  int use = 0;
  int attachment = 0;
  bool enabled = false;
};

// The program's services over the server: what the daemon builds over DISPLAY.
struct Layers {
  platform::SerialMainQueue queue;
  x11::RandrDisplayGamma gamma;
  x11::XInputEventTap tap;
  RecordingLog log;
  NativePrivacyMode privacy_mode{{gamma, tap, queue, platform::clock(), log}};
};

class XLayersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = XvfbServer::start(why_).release();
    if (server_ != nullptr) ::setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << why_;
    user_ = vqx::x11::Connection::open();
    ASSERT_NE(user_, nullptr);
    int opcode = 0, event_base = 0, error_base = 0;
    ASSERT_TRUE(XQueryExtension(display(), "XInputExtension", &opcode, &event_base, &error_base));
    int major = 2, minor = 2;
    ASSERT_EQ(XIQueryVersion(display(), &major, &minor), Success);
    // Every change of a device wakes the waits below.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_HierarchyChanged);
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display(), DefaultRootWindow(display()), &mask, 1);
    XSync(display(), False);
    layers_ = std::make_unique<Layers>();
  }

  Display* display() const { return user_->display(); }

  std::vector<RRCrtc> crtcs() {
    std::vector<RRCrtc> shown;
    XRRScreenResources* screen = XRRGetScreenResourcesCurrent(display(), DefaultRootWindow(display()));
    for (int i = 0; screen != nullptr && i < screen->ncrtc; ++i) {
      XRRCrtcInfo* info = XRRGetCrtcInfo(display(), screen, screen->crtcs[i]);
      if (info != nullptr && info->mode != None && info->noutput > 0) shown.push_back(screen->crtcs[i]);
      if (info != nullptr) XRRFreeCrtcInfo(info);
    }
    if (screen != nullptr) XRRFreeScreenResources(screen);
    return shown;
  }
  Ramp ramp(RRCrtc crtc) {
    XRRCrtcGamma* gamma = XRRGetCrtcGamma(display(), crtc);
    Ramp read;
    if (gamma == nullptr) return read;
    read.red.assign(gamma->red, gamma->red + gamma->size);
    read.green.assign(gamma->green, gamma->green + gamma->size);
    read.blue.assign(gamma->blue, gamma->blue + gamma->size);
    XRRFreeGamma(gamma);
    return read;
  }
  void set_ramp(RRCrtc crtc, const Ramp& ramp) {
    XRRCrtcGamma* gamma = XRRAllocGamma(static_cast<int>(ramp.red.size()));
    std::copy(ramp.red.begin(), ramp.red.end(), gamma->red);
    std::copy(ramp.green.begin(), ramp.green.end(), gamma->green);
    std::copy(ramp.blue.begin(), ramp.blue.end(), gamma->blue);
    EXPECT_EQ(user_->checked([&] { XRRSetCrtcGamma(display(), crtc, gamma); }), 0);
    XRRFreeGamma(gamma);
  }

  std::map<std::string, Device> devices() {
    std::map<std::string, Device> found;
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(display(), XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
      found[info[i].name] = Device{info[i].deviceid, info[i].use, info[i].attachment, info[i].enabled != 0};
    }
    XIFreeDeviceInfo(info);
    return found;
  }
  Device device(const std::string& name) {
    const auto all = devices();
    const auto found = all.find(name);
    EXPECT_NE(found, all.end()) << name;
    return found == all.end() ? Device{} : found->second;
  }
  void set_enabled(const std::string& name, bool enabled) {
    const Atom property = XInternAtom(display(), "Device Enabled", False);
    unsigned char value = enabled ? 1 : 0;
    const int id = device(name).id;
    EXPECT_EQ(user_->checked([&] {
      XIChangeProperty(display(), id, property, XA_INTEGER, 8, XIPropModeReplace, &value, 1);
    }), 0);
  }
  void change_hierarchy(XIAnyHierarchyChangeInfo change) {
    EXPECT_EQ(user_->checked([&] { XIChangeHierarchy(display(), &change, 1); }), 0);
  }

  // Waits for the condition, woken by each change of a device.
  bool eventually(const std::function<bool()>& condition) {
    const auto deadline = steady_clock::now() + kLimit;
    while (!condition()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(display()), POLLIN, 0};
      if (XPending(display()) == 0) ::poll(&fd, 1, static_cast<int>(left.count()));
      while (XPending(display()) > 0) {
        XEvent event;
        XNextEvent(display(), &event);
      }
    }
    return true;
  }

  bool on() { return layers_->privacy_mode.set_privacy_mode(true); }
  bool off() { return layers_->privacy_mode.set_privacy_mode(false); }

  static inline XvfbServer* server_ = nullptr;
  static inline std::string why_;
  std::unique_ptr<vqx::x11::Connection> user_;
  std::unique_ptr<Layers> layers_;
};

// Ramps no one would take for the linear ones: a gamma curve, a falling line and a flat one.
Ramp users_ramp(std::size_t size) {
  Ramp ramp;
  for (std::size_t i = 0; i < size; ++i) {
    const double x = size == 1 ? 1.0 : static_cast<double>(i) / static_cast<double>(size - 1);
    ramp.red.push_back(static_cast<unsigned short>(65535 * x * x));
    ramp.green.push_back(static_cast<unsigned short>(65535 * (1 - x)));
    ramp.blue.push_back(30000);
  }
  return ramp;
}

TEST_F(XLayersTest, ScreensGoBlackAndGetTheUsersRampBack) {
  const auto shown = crtcs();
  ASSERT_FALSE(shown.empty());
  std::map<RRCrtc, Ramp> before;
  for (const RRCrtc crtc : shown) {
    const int size = XRRGetCrtcGammaSize(display(), crtc);
    ASSERT_GT(size, 1) << "the server offers no gamma ramp for CRTC " << crtc;
    set_ramp(crtc, users_ramp(static_cast<std::size_t>(size)));
    before[crtc] = ramp(crtc);
    ASSERT_EQ(before[crtc], users_ramp(static_cast<std::size_t>(size)));
  }

  ASSERT_TRUE(on());
  for (const RRCrtc crtc : shown) EXPECT_TRUE(ramp(crtc).black()) << crtc;
  EXPECT_TRUE(off());
  for (const RRCrtc crtc : shown) EXPECT_EQ(ramp(crtc), before[crtc]) << crtc;

  // A second round starts from the ramps as they are then.
  for (const RRCrtc crtc : shown) {
    Ramp flat = before[crtc];
    flat.red.assign(flat.red.size(), 40000);
    set_ramp(crtc, flat);
    before[crtc] = flat;
  }
  ASSERT_TRUE(on());
  EXPECT_TRUE(off());
  for (const RRCrtc crtc : shown) EXPECT_EQ(ramp(crtc), before[crtc]) << crtc;
  EXPECT_TRUE(layers_->log.lines.empty()) << layers_->log.lines.front();
}

TEST_F(XLayersTest, HardwareDevicesAreOffWhileOnAndTestDevicesStayOn) {
  const std::vector<std::string> hardware = {"Xvfb keyboard", "Xvfb mouse"};
  const std::vector<std::string> test = {"Virtual core XTEST keyboard", "Virtual core XTEST pointer"};
  for (const auto& name : hardware) ASSERT_TRUE(device(name).enabled) << name;

  ASSERT_TRUE(on());
  for (const auto& name : hardware) EXPECT_FALSE(device(name).enabled) << name;
  for (const auto& name : test) EXPECT_TRUE(device(name).enabled) << name;
  EXPECT_TRUE(off());
  for (const auto& name : hardware) EXPECT_TRUE(device(name).enabled) << name;
  for (const auto& name : test) EXPECT_TRUE(device(name).enabled) << name;
}

TEST_F(XLayersTest, DevicesAttachedOrEnabledWhileOnAreBlockedToo) {
  const int core_pointer = device("Virtual core pointer").id;
  const int mouse = device("Xvfb mouse").id;
  // A floating device at turn-on, attached while privacy mode is on.
  XIAnyHierarchyChangeInfo detach{};
  detach.detach = XIDetachSlaveInfo{XIDetachSlave, mouse};
  change_hierarchy(detach);
  ASSERT_EQ(device("Xvfb mouse").use, XIFloatingSlave);

  ASSERT_TRUE(on());
  EXPECT_FALSE(device("Xvfb mouse").enabled);
  XIAnyHierarchyChangeInfo attach{};
  attach.attach = XIAttachSlaveInfo{XIAttachSlave, mouse, core_pointer};
  change_hierarchy(attach);
  EXPECT_TRUE(eventually([&] { return !device("Xvfb mouse").enabled; }));
  EXPECT_EQ(device("Xvfb mouse").attachment, core_pointer);

  // Enabled again by another client.
  set_enabled("Xvfb keyboard", true);
  EXPECT_TRUE(eventually([&] { return !device("Xvfb keyboard").enabled; }));

  // A new master brings test devices of its own: injected input through them still passes.
  // The watcher handles changes in order, so once the keyboard enabled after it is off again,
  // the master's arrival has been handled.
  XIAnyHierarchyChangeInfo add{};
  char name[] = "privacy extra";
  add.add = XIAddMasterInfo{XIAddMaster, name, True, True};
  change_hierarchy(add);
  set_enabled("Xvfb keyboard", true);
  EXPECT_TRUE(eventually([&] { return !device("Xvfb keyboard").enabled; }));
  EXPECT_TRUE(device("privacy extra XTEST keyboard").enabled);
  EXPECT_TRUE(device("privacy extra XTEST pointer").enabled);

  EXPECT_TRUE(off());
  for (const char* each : {"Xvfb keyboard", "Xvfb mouse", "privacy extra XTEST keyboard"}) {
    EXPECT_TRUE(device(each).enabled) << each;
  }
  XIAnyHierarchyChangeInfo remove{};
  remove.remove = XIRemoveMasterInfo{XIRemoveMaster, device("privacy extra pointer").id, XIFloating, 0, 0};
  change_hierarchy(remove);
}

TEST_F(XLayersTest, HeldKeysAreReleasedThroughInjectionWhilePrivacyModeIsOn) {
  using server::input_service::HeldKey;
  using server::input_service::KeyCode;
  struct Case {
    HeldKey held;
    KeySym symbol;
  };
  const std::vector<Case> cases = {
      {KeyCode{server::input_service::kFirstCharacterCode + 'a'}, XK_a},
      {KeyCode{9}, XK_F1},      // a control key's code
      {KeyCode{29}, XK_Shift_L},  // a modifier
  };
  kestrin::macos::x11::XTestKeyEventPoster poster;
  kestrin::macos::x11::XkbKeyboardLayoutSource layouts;
  server::input_service::UnplacedRawKeyInjector raw_keys;
  platform::SerialMainQueue queue;
  server::input_service::InputService service(
      [&] { return std::make_unique<kestrin::macos::Kestrin>(poster, layouts); }, raw_keys, queue, platform::clock());
  const auto is_down = [this](KeySym symbol) {
    char keys[32];
    XQueryKeymap(display(), keys);
    const ::KeyCode code = XKeysymToKeycode(display(), symbol);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
  };

  ASSERT_TRUE(on());
  // The peer pressed the keys, and their key-ups never came.
  for (const Case& c : cases) {
    const ::KeyCode code = XKeysymToKeycode(display(), c.symbol);
    ASSERT_NE(code, 0);
    ASSERT_EQ(user_->checked([&] { XTestFakeKeyEvent(display(), code, True, CurrentTime); }), 0);
    service.set_key_held(c.held, true);
    ASSERT_TRUE(is_down(c.symbol)) << XKeysymToString(c.symbol);
  }
  service.release_pressed_keys(true);
  ASSERT_TRUE(service.wait_for_queued_key_ups(std::chrono::duration_cast<std::chrono::milliseconds>(kLimit)));
  for (const Case& c : cases) EXPECT_FALSE(is_down(c.symbol)) << XKeysymToString(c.symbol);
  EXPECT_TRUE(service.held_keys().empty());
  EXPECT_TRUE(off());
}

// The privacy-mode tool, its standard input and output piped to the test, on a display of its own.
class ToolProcess {
 public:
  ToolProcess(const std::string& display, std::vector<std::string> args) {
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    args.insert(args.begin(), PRIVACY_MODE_TOOL_BINARY);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"DISPLAY=" + display, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ~ToolProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
  }

  bool started() const { return pid_ > 0; }
  void write_line() { (void)!::write(input_, "\n", 1); }
  // Its output up to and with the first line holding `text`, or until it ends or kLimit passes.
  std::string read_until(const std::string& text) {
    const auto deadline = steady_clock::now() + kLimit;
    while (output_text_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      pollfd readable{output_, POLLIN, 0};
      char bytes[512];
      if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t read = ::read(output_, bytes, sizeof bytes);
      if (read <= 0) {
        closed_ = true;
        break;
      }
      output_text_.append(bytes, static_cast<std::size_t>(read));
    }
    return output_text_;
  }
  // Its exit status once it has ended by itself within kLimit; nothing when it had to be killed.
  std::optional<int> wait_for_exit() {
    read_until(std::string(1, '\0'));  // all of its output, until it closes
    if (!closed_) return std::nullopt;  // a process closes its output only as it ends
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string output_text_;
  bool closed_ = false;
};

// The X server goes away while privacy mode is on: turning it off then finds no display to give
// a ramp back to and succeeds, the loss is logged, and the tool ends by itself.
TEST_F(XLayersTest, AServerThatGoesAwayWhilePrivacyModeIsOnEndsItWithoutAHang) {
  std::string why;
  auto doomed = XvfbServer::start(why);
  ASSERT_NE(doomed, nullptr) << why;
  ToolProcess tool(doomed->display(), {"--hold", "20000"});
  ASSERT_TRUE(tool.started());
  ASSERT_THAT(tool.read_until("on: "), ::testing::HasSubstr("on: true"));

  doomed.reset();
  tool.write_line();
  tool.write_line();

  const auto status = tool.wait_for_exit();
  const std::string output = tool.read_until("off: ");
  EXPECT_EQ(status, std::optional<int>(0)) << output;
  EXPECT_THAT(output, ::testing::HasSubstr("off: true"));
  EXPECT_THAT(output, ::testing::HasSubstr("Lost the connection to the X server"));
}

}  // namespace
}  // namespace marovane::privacy_mode::native
