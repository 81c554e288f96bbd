#include "window_test_support.h"

#include <stdlib.h>

#include <QCoreApplication>

#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui::testing {

bool pumpUntil(const std::function<bool()>& done, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    mvtest_wait_idle();
    QCoreApplication::sendPostedEvents();
  }
  return done();
}

void settle() {
  pumpUntil([] { return false; }, 10);
}

nlohmann::ordered_json journal() {
  char* text = mvtest_journal_json();
  auto json = nlohmann::ordered_json::parse(text);
  mvtest_free_text(text);
  return json;
}

std::vector<std::string> journalOperations() {
  std::vector<std::string> operations;
  for (const auto& call : journal()) operations.push_back(call["op"].get<std::string>());
  return operations;
}

void StandinWindowTest::SetUp() {
  if (const char* saved = std::getenv("HOME")) savedHome_ = saved;
  std::string pattern = (std::filesystem::temp_directory_path() / "marovane-window-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  home_ = pattern;
  ::setenv("HOME", home_.c_str(), 1);
  mvtest_reset();
  mvtest_restart_core();
}

void StandinWindowTest::TearDown() {
  settle();
  windows_.clear();
  mvtest_reset();
  if (savedHome_) {
    ::setenv("HOME", savedHome_->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  mvtest_restart_core();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

WindowContext& StandinWindowTest::newWindow(std::optional<DesktopType> desktopType, std::optional<int> windowId,
                                            bridge::MarovaneWire::Resolver resolver) {
  windows_.push_back(std::make_unique<WindowContext>(plugins, std::move(resolver)));
  WindowContext& window = *windows_.back();
  window.setCurrentDesktopType(desktopType);
  window.setCurrentWindowId(windowId);
  return window;
}

WindowContext& StandinWindowTest::openWindow(const QString& appType, std::optional<DesktopType> desktopType,
                                             std::optional<int> windowId) {
  WindowContext& window = newWindow(desktopType, windowId);
  await(window.platformFFI().init(appType));
  return window;
}

}  // namespace marovane::ui::testing
