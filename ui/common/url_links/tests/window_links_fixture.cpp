#include "window_links_fixture.h"

#include "common/url_links/url_link_env.h"
#include "libmarovane_test_controls.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui::testing {

void WindowLinksTest::SetUp() {
  StandinTest::SetUp();
  qunsetenv("IS_TERMINAL_ADMIN");
  context = std::make_unique<WindowContext>(std::make_shared<FakePlatformPlugins>());
  context->setCurrentDesktopType(DesktopType::main);
  auto started = settle(context->platformFFI().init(QStringLiteral("main")));
  ASSERT_TRUE(pumpUntil([&] { return started->done; }));
  requests = std::make_shared<RecordingRequests>();
  urlLinkEnv(*context).setRequests(requests);
  logs = std::make_unique<vqx::config::testing::LogCapture>(
      std::vector<std::string>{"App::url_links", "App::main_window_methods"});
  deliverReplies();
  mvtest_reset();
}

void WindowLinksTest::TearDown() {
  deliverReplies();
  logs.reset();
  context.reset();
  qunsetenv("IS_TERMINAL_ADMIN");
  StandinTest::TearDown();
}

std::vector<std::string> WindowLinksTest::logLinesWith(const std::string& text) const {
  std::vector<std::string> found;
  for (const auto& line : logs->texts()) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::vector<nlohmann::ordered_json> WindowLinksTest::calls(const std::string& op) const {
  std::vector<nlohmann::ordered_json> found;
  for (const auto& call : journal()) {
    if (call["op"] == op) found.push_back(call["args"]);
  }
  return found;
}

}  // namespace marovane::ui::testing
