#include "windows_test_support.h"

#include "main/ui_main.h"
#include "testing/fake_platform_plugins.h"

namespace marovane::ui::testing {

void WindowsTest::SetUp() {
  StandinTest::SetUp();
  owners_.push_back(std::make_unique<QObject>());
  QObject* owner = owners_.back().get();
  windows = std::make_shared<InProcessMultiWindowHost>([this, owner](int windowId, const QString& argumentsJson) {
    const QStringList args{QStringLiteral("multi_window"), QString::number(windowId), argumentsJson};
    subWindows[windowId] = uiMain(args, host(), owner);
  });
}

void WindowsTest::TearDown() {
  subWindows.clear();
  owners_.clear();
  windows.reset();
  StandinTest::TearDown();
}

UiHost WindowsTest::host() {
  UiHost host;
  host.plugins = [] { return std::make_shared<FakePlatformPlugins>(); };
  host.clock = [this] { return clock.clock(); };
  host.exitProcess = [this](int code) { exitCodes.push_back(code); };
  host.multiWindowPlugin = windows;
  return host;
}

UiWindow* WindowsTest::launch(const QStringList& args) {
  owners_.push_back(std::make_unique<QObject>());
  UiWindow* window = uiMain(args, host(), owners_.back().get());
  if (window == nullptr) return nullptr;
  bool done = window->started();
  QObject::connect(window, &UiWindow::startUpFinished, [&done] { done = true; });
  EXPECT_TRUE(pumpUntil([&] { return done || window->started(); })) << "start-up never ended";
  deliverReplies();
  return window;
}

}  // namespace marovane::ui::testing
