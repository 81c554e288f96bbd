#include "window_links_fixture.h"

#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui::testing {

void WindowLinksTest::SetUp() {
  StandinTest::SetUp();
  qunsetenv("IS_TERMINAL_ADMIN");
  windows = std::make_shared<FakeMultiWindowPlugin>();
  windows->add(0);
  context = startedWindow(UiClock::system(), windows,
                          [](WindowContext& window) { window.setCurrentDesktopType(DesktopType::main); });
  ASSERT_TRUE(context);
  windows->onCreate = [this](int id, const QString& arguments) {
    sessions.push_back({QStringLiteral("new window"), arguments});
    windows->setMethodHandler(id, [this](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
      if (call.method == QLatin1String("active_session")) co_return QJsonValue(held.count(call.arguments.toString()) != 0);
      if (call.method.startsWith(QLatin1String("new_"))) sessions.push_back({call.method, call.arguments.toString()});
      co_return QJsonValue(QJsonValue::Null);
    });
  };
  logs = std::make_unique<vqx::config::testing::LogCapture>(
      std::vector<std::string>{"App::url_links", "App::main_window_methods"});
  deliverReplies();
  mvtest_reset();
}

void WindowLinksTest::TearDown() {
  deliverReplies();
  logs.reset();
  context.reset();
  windows.reset();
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

std::vector<QString> WindowLinksTest::sentArguments() const {
  std::vector<QString> texts;
  for (const SentSession& session : sessions) texts.push_back(session.arguments);
  return texts;
}

}  // namespace marovane::ui::testing
