#include "utils/platform_channel/mv_platform_channel.h"

#include <gtest/gtest.h>

#include "shell_test_support.h"
#include "utils/platform_channel/host_standin.h"

namespace marovane::ui {
namespace {

using testing::settle;

// A host that records each call and answers what the test says.
class RecordingHost {
 public:
  explicit RecordingHost(HostMessenger& messenger) {
    messenger.setMethodCallHandler(kHostChannelName, [this](MethodCall call) -> QCoro::Task<QVariant> {
      calls.push_back(call);
      co_return answer;
    });
  }
  std::vector<MethodCall> calls;
  QVariant answer;
};

TEST(MvPlatformChannelTest, SendsTheHostMethodsWithTheirArguments) {
  HostMessenger messenger;
  RecordingHost host(messenger);
  MvPlatformChannel channel(messenger);
  settle(channel.changeSystemWindowTheme(SystemWindowTheme::dark));
  settle(channel.changeSystemWindowTheme(SystemWindowTheme::light));
  settle(channel.bumpMouse(0, 0));
  settle(channel.terminate());
  settle(channel.terminate());
  ASSERT_EQ(host.calls.size(), 5u);
  EXPECT_EQ(host.calls[0].method, QStringLiteral("setWindowTheme"));
  EXPECT_EQ(host.calls[0].arguments, QVariant(QVariantMap{{QStringLiteral("themeName"), QStringLiteral("dark")}}));
  EXPECT_EQ(host.calls[1].arguments, QVariant(QVariantMap{{QStringLiteral("themeName"), QStringLiteral("light")}}));
  EXPECT_EQ(host.calls[2].method, QStringLiteral("bumpMouse"));
  EXPECT_EQ(host.calls[2].arguments, QVariant(QVariantMap{{QStringLiteral("dx"), 0}, {QStringLiteral("dy"), 0}}));
  EXPECT_EQ(host.calls[3].method, QStringLiteral("terminate"));
  EXPECT_FALSE(host.calls[3].arguments.isValid());
  EXPECT_EQ(host.calls[4].method, QStringLiteral("terminate")) << "repeated calls reach the host";
}

TEST(MvPlatformChannelTest, BumpMouseAnswersTheHostsBoolAndFalseForNoAnswer) {
  HostMessenger messenger;
  RecordingHost host(messenger);
  MvPlatformChannel channel(messenger);
  const std::pair<QVariant, bool> cases[] = {{QVariant(true), true}, {QVariant(false), false}, {QVariant(), false}};
  for (const auto& [answer, moved] : cases) {
    host.answer = answer;
    auto result = settle(channel.bumpMouse(3, -4));
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value, moved) << answer.toString().toStdString();
  }
}

TEST(MvPlatformChannelTest, AChannelThatNoHostServesFailsTheCall) {
  HostMessenger messenger;
  MvPlatformChannel channel(messenger);
  auto result = settle(channel.bumpMouse(1, 1));
  ASSERT_TRUE(result->done);
  ASSERT_TRUE(result->error);
  EXPECT_EQ(result->errorText(), "No implementation found for method bumpMouse on channel org.marovane.marovane/host");
}

TEST(HostStandInTest, AnswersTheThreeWindowMethods) {
  std::vector<std::pair<int, int>> moves;
  std::vector<SystemWindowTheme> appearances;
  int terminations = 0;
  bool screenAvailable = true;
  HostStandIn host({
      [&](int dx, int dy) {
        moves.emplace_back(dx, dy);
        return screenAvailable;
      },
      [&](SystemWindowTheme theme) { appearances.push_back(theme); },
      [&] { ++terminations; },
  });
  HostMessenger messenger;
  host.serve(messenger);
  MvPlatformChannel channel(messenger);

  settle(channel.changeSystemWindowTheme(SystemWindowTheme::dark));
  EXPECT_EQ(host.appearance(), SystemWindowTheme::dark);
  MethodChannel raw(messenger, kHostChannelName);
  settle(raw.invokeMethod(QStringLiteral("setWindowTheme"), QVariantMap{}));
  EXPECT_EQ(host.appearance(), SystemWindowTheme::light) << "a missing name gives the light appearance";
  settle(raw.invokeMethod(QStringLiteral("setWindowTheme"),
                          QVariantMap{{QStringLiteral("themeName"), QStringLiteral("x")}}));
  EXPECT_EQ(host.appearance(), SystemWindowTheme::dark) << "any other name is dark";

  EXPECT_EQ(settle(channel.bumpMouse(5, -2))->value, true);
  auto asList = settle(raw.invokeMethod(QStringLiteral("bumpMouse"), QVariantList{7, 8}));
  EXPECT_EQ(asList->value, QVariant(true));
  screenAvailable = false;
  EXPECT_EQ(settle(channel.bumpMouse(1, 1))->value, false);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{5, -2}, {7, 8}, {1, 1}}));

  settle(channel.terminate());
  settle(channel.terminate());
  EXPECT_EQ(terminations, 2);

  auto unknown = settle(raw.invokeMethod(QStringLiteral("getMacOSWorkAreaSize")));
  EXPECT_TRUE(unknown->error);
  EXPECT_EQ(appearances.size(), 3u);
}

}  // namespace
}  // namespace marovane::ui
