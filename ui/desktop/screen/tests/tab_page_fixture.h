#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <vector>

#include "common/window_context/window_context.h"
#include "desktop/screen/session_tab_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "testing/fake_multi_window.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

// A started sub-window (id 5) over the stand-in core, with a fake window system and hooks
// that record what the tab page asked of the window around it.
class TabPageTest : public StandinTest {
 protected:
  static constexpr int kWindowId = 5;

  void SetUp() override {
    StandinTest::SetUp();
    window = &windows->add(kWindowId);
    context = startedWindow(clock.clock(), windows, [](WindowContext& w) { w.setCurrentWindowId(kWindowId); });
    ASSERT_TRUE(context);
  }
  void TearDown() override {
    context.reset();
    StandinTest::TearDown();
  }

  SessionTabPageHooks hooks() {
    SessionTabPageHooks hooks;
    hooks.windowOnTop = [this](int id) -> QCoro::Task<void> {
      raised.push_back(id);
      co_return;
    };
    hooks.closeConfirmDialog = [this]() -> QCoro::Task<bool> {
      ++confirmAsked;
      co_return confirmAnswer;
    };
    hooks.reload = [this] { ++reloads; };
    return hooks;
  }

  static std::vector<nlohmann::ordered_json> callsOf(const std::string& operation) { return journalCalls(operation); }
  // A closed tab's page goes on the next turn of the loop.
  static void disposeClosedPages() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deliverReplies();
  }

  static QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
  static QJsonValue jsonText(const char* text) { return QJsonValue(QString::fromUtf8(text)); }

  // Runs a window method as another window would; an error comes back as the exception.
  QJsonValue call(const char* method, const QJsonValue& arguments = QJsonValue(QJsonValue::Undefined)) {
    return call(QString::fromUtf8(method), arguments);
  }
  QJsonValue call(const QString& method, const QJsonValue& arguments = QJsonValue(QJsonValue::Undefined)) {
    WindowMethodCall request{method, arguments, 0};
    auto outcome = settle(context->windowMethods().dispatch(std::move(request)));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    if (outcome->error) std::rethrow_exception(outcome->error);
    return *outcome->value;
  }

  void setConfirmOption(const char* value) {
    auto stored = settle(context->platformFFI().ffiBind().mainSetLocalOption(
        QStringLiteral("enable-confirm-closing-tabs"), QString::fromUtf8(value)));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  }

  bool closeWindow(SessionTabPage& page) {
    auto outcome = settle(page.onWindowCloseButton());
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    return outcome->value.value_or(false);
  }

  ManualClock clock;
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  FakeWindow* window = nullptr;
  std::unique_ptr<WindowContext> context;
  std::vector<int> raised;
  int confirmAsked = 0;
  bool confirmAnswer = true;
  int reloads = 0;
};

}  // namespace marovane::ui::testing
