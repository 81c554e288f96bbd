// The host channel of a window: the answers to the UI's calls and the relative mouse deltas.

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

#include "fake_host_platform.h"
#include "host_channel.h"
#include "relative_mouse.h"
#include "shell_test_support.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::app::testing {
namespace {

using marovane::ui::HostMessenger;
using marovane::ui::kHostChannelName;
using marovane::ui::MethodCall;
using marovane::ui::testing::pumpUntil;
using marovane::ui::testing::settle;

// One window: its widget, the messenger the UI calls through and the one it is called on.
struct Window {
  explicit Window(HostServices services) : channel(services, &widget, uiSide) {
    channel.serve(hostSide);
    uiSide.setMethodCallHandler(kHostChannelName, [this](MethodCall call) -> QCoro::Task<QVariant> {
      received.push_back(call.arguments.toMap());
      co_return QVariant();
    });
  }
  QVariant call(const QString& method, QVariant arguments = {}) {
    auto answer = settle(hostSide.invoke(kHostChannelName, MethodCall{method, std::move(arguments)}));
    EXPECT_TRUE(pumpUntil([&] { return answer->done; }));
    if (answer->error) std::rethrow_exception(answer->error);
    return *answer->value;
  }
  QWidget widget;
  HostMessenger hostSide;
  HostMessenger uiSide;
  HostChannel channel;
  std::vector<QVariantMap> received;
};

class HostChannelTest : public ::testing::Test {
 protected:
  FakeHostPlatform platform;
  RelativeMouseState relative{platform};
  FullscreenWorkAreas workAreas;
  HostServices services{platform, relative, workAreas};
};

QVariantMap delta(qlonglong dx, qlonglong dy) { return {{QStringLiteral("dx"), dx}, {QStringLiteral("dy"), dy}}; }

TEST_F(HostChannelTest, BumpMouseArgumentShapes) {
  Window window(services);
  struct Case {
    const char* name;
    QVariant arguments;
    QPointF moved;
  };
  const Case cases[] = {
      {"map", QVariantMap{{QStringLiteral("dx"), 5}, {QStringLiteral("dy"), -3}}, QPointF(5, -3)},
      {"list", QVariantList{5, -3}, QPointF(5, -3)},
      {"one element", QVariantList{5}, QPointF(5, 0)},
      {"text value", QVariantMap{{QStringLiteral("dx"), QStringLiteral("5")}}, QPointF(0, 0)},
      {"no arguments", QVariant(), QPointF(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.moves.clear();
    EXPECT_EQ(window.call(QStringLiteral("bumpMouse"), c.arguments), QVariant(true));
    ASSERT_EQ(platform.moves.size(), 1u);
    EXPECT_EQ(platform.moves.front(), c.moved);
  }
  // Off, the bump re-attaches mouse and cursor; on, it leaves them detached.
  EXPECT_EQ(platform.associations.back(), true);
  window.call(QStringLiteral("enableNativeRelativeMouseMode"));
  platform.associations.clear();
  window.call(QStringLiteral("bumpMouse"), QVariantList{1, 1});
  EXPECT_TRUE(platform.associations.empty());
  platform.cursor.reset();
  EXPECT_EQ(window.call(QStringLiteral("bumpMouse"), QVariantList{1, 1}), QVariant(false));
}

TEST_F(HostChannelTest, SetWindowThemeFollowsTheName) {
  Window window(services);
  struct Case {
    QVariant arguments;
    bool dark;
  };
  const Case cases[] = {
      {QVariantMap{{QStringLiteral("themeName"), QStringLiteral("light")}}, false},
      {QVariantMap{{QStringLiteral("themeName"), QStringLiteral("dark")}}, true},
      {QVariantMap{{QStringLiteral("themeName"), QStringLiteral("system")}}, true},
      {QVariantMap{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(window.call(QStringLiteral("setWindowTheme"), c.arguments).isValid());
    EXPECT_EQ(platform.appearance.at(&window.widget), c.dark);
  }
}

TEST_F(HostChannelTest, RelativeDeltasAreSentInWholePoints) {
  Window window(services);
  ASSERT_EQ(window.call(QStringLiteral("enableNativeRelativeMouseMode")), QVariant(true));
  EXPECT_EQ(platform.associations, std::vector<bool>{false});
  struct Step {
    double dx, dy;
    std::size_t sent;
  };
  for (const Step& s : {Step{0.5, 0, 0}, Step{0.25, 0, 0}, Step{0, 0, 0}, Step{0.5, 0, 1}}) {
    platform.monitor(s.dx, s.dy);
    pumpUntil([&] { return window.received.size() >= s.sent; });
    EXPECT_EQ(window.received.size(), s.sent);
  }
  EXPECT_EQ(window.received.front(), delta(1, 0));
  EXPECT_DOUBLE_EQ(relative.accumulatedDeltaX(), 0.25);

  EXPECT_EQ(window.call(QStringLiteral("disableNativeRelativeMouseMode")), QVariant(true));
  EXPECT_EQ(platform.monitor, nullptr);
  EXPECT_EQ(relative.accumulatedDeltaX(), 0.0);
  // Negative movement truncates toward zero.
  window.call(QStringLiteral("enableNativeRelativeMouseMode"));
  platform.monitor(-0.75, 0);
  platform.monitor(-0.75, 0);
  ASSERT_TRUE(pumpUntil([&] { return window.received.size() == 2; }));
  EXPECT_EQ(window.received.back(), delta(-1, 0));
  EXPECT_DOUBLE_EQ(relative.accumulatedDeltaX(), -0.5);
}

TEST_F(HostChannelTest, TheLastWindowToEnableReceivesTheDeltas) {
  Window a(services), b(services);
  EXPECT_EQ(a.call(QStringLiteral("enableNativeRelativeMouseMode")), QVariant(true));
  EXPECT_EQ(b.call(QStringLiteral("enableNativeRelativeMouseMode")), QVariant(true));
  platform.monitor(2, 3);
  ASSERT_TRUE(pumpUntil([&] { return b.received.size() == 1; }));
  EXPECT_EQ(b.received.front(), delta(2, 3));
  EXPECT_TRUE(a.received.empty());
  // One window's disable ends the mode for all.
  a.call(QStringLiteral("disableNativeRelativeMouseMode"));
  EXPECT_FALSE(relative.enabled());
  EXPECT_EQ(a.call(QStringLiteral("disableNativeRelativeMouseMode")), QVariant(true));
}

TEST_F(HostChannelTest, FailuresLeaveTheModeOffAndReassociationIsRetriedOnce) {
  Window window(services);
  platform.associateError = 7;
  EXPECT_EQ(window.call(QStringLiteral("enableNativeRelativeMouseMode")), QVariant(false));
  platform.associateError = 0;
  platform.monitorWorks = false;
  EXPECT_EQ(window.call(QStringLiteral("enableNativeRelativeMouseMode")), QVariant(false));
  EXPECT_FALSE(relative.enabled());
  EXPECT_EQ(relative.deltaChannel(), nullptr);
  platform.monitorWorks = true;
  window.call(QStringLiteral("enableNativeRelativeMouseMode"));
  platform.associateError = 3;
  platform.associations.clear();
  window.call(QStringLiteral("disableNativeRelativeMouseMode"));
  ASSERT_EQ(platform.delayed.size(), 1u);
  platform.delayed.front()();
  EXPECT_EQ(platform.associations, (std::vector<bool>{true, true}));
  EXPECT_EQ(platform.delayed.size(), 1u);
}

TEST_F(HostChannelTest, WorkAreaTerminateAndUnknownMethods) {
  Window window(services);
  EXPECT_FALSE(window.call(QStringLiteral("getMacOSWorkAreaSize")).isValid());
  workAreas.record(&window.widget, QSizeF(1440, 875));
  EXPECT_EQ(window.call(QStringLiteral("getMacOSWorkAreaSize")), QVariant(QVariantList{1440.0, 875.0}));
  EXPECT_EQ(window.call(QStringLiteral("canRecordAudio")), QVariant(0));
  EXPECT_FALSE(window.call(QStringLiteral("terminate")).isValid());
  EXPECT_EQ(platform.terminations, 1);
  EXPECT_THROW(window.call(QStringLiteral("noSuchMethod")), marovane::ui::MissingPluginError);
}

}  // namespace
}  // namespace marovane::app::testing
