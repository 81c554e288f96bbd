// Rebuilding a window keeps its views and tells each of them; a rebuild of all windows reaches
// every other sub-window and skips one that is gone.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/view_elements/powered_by.h"
#include "common/widgets/countdown_button.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msgbox_content.h"
#include "common/window_context/window_context.h"
#include "testing/fake_platform_plugins.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {
using namespace Qt::StringLiterals;

// Counts the rebuild events it receives.
class CountingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  int rebuilds = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == RefreshWrapper::rebuildEventType()) ++rebuilds;
    return QLabel::event(e);
  }
};

// Knows a fixed set of sub-windows; window 2 is gone by the time it is called.
class RecordingPlugin : public MultiWindowPlugin {
 public:
  std::vector<std::pair<int, QString>> calls;
  QCoro::Task<int> createWindow(QString) override { co_return 0; }
  std::vector<int> getAllSubWindowIds() const override { return {1, 2, 3}; }
  WindowController& controller(int) override { throw MultiWindowError("no window"); }
  bool exists(int id) const override { return id != 2; }
  QCoro::Task<QJsonValue> invokeMethod(int, int target, QString method, QJsonValue) override {
    if (target == 2) throw MultiWindowError("window 2 not found");
    calls.emplace_back(target, method);
    co_return QJsonValue();
  }
  void setMethodHandler(int, WindowMethodHandler) override {}
  int addEventListener(int, WindowEventListener) override { return 0; }
  void removeEventListener(int) override {}
};

TEST(RefreshWrapper, RebuildTellsEveryViewAndKeepsThem) {
  WindowContext context(std::make_shared<FakePlatformPlugins>());
  auto* inner = new CountingLabel(QStringLiteral("inner"));
  auto* page = new QWidget;
  inner->setParent(page);
  RefreshWrapper wrapper(context, page);
  EXPECT_EQ(context.services().find<RefreshWrapper>(), &wrapper);
  EXPECT_EQ(RefreshWrapper::of(inner), &wrapper);

  reloadCurrentWindow(context);
  reloadCurrentWindow(context);
  EXPECT_EQ(inner->rebuilds, 2);
  EXPECT_EQ(wrapper.child(), page);
  EXPECT_EQ(inner->text(), QStringLiteral("inner"));
}

// A language change reaches the views through the rebuild: each shows its texts translated into
// the new language, and the views themselves stay.
TEST(RefreshWrapper, ViewsShowTheNewLanguageAfterARebuild) {
  WindowContext context(std::make_shared<FakePlatformPlugins>());
  ManualClock clock;
  QString language = QStringLiteral("en");
  const auto translate = [&language](const QString& text) -> QString { return language + QLatin1Char(':') + text; };
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* label = new QLabel;
  showTranslated(label, QStringLiteral("Remote ID"), translate);
  QPushButton* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = [] {}});
  auto* countdown = new CountDownButton(QStringLiteral("Reconnect"), translate, [] {}, 3, false, clock.clock());
  QWidget* box = msgboxContent(QStringLiteral("error"), QStringLiteral("Connection Error"), QStringLiteral("Timeout"),
                               translate, {});
  auto* powered = new PoweredByLink(translate, {});
  for (QWidget* view : {static_cast<QWidget*>(label), static_cast<QWidget*>(ok), static_cast<QWidget*>(countdown), box,
                        static_cast<QWidget*>(powered)}) {
    column->addWidget(view);
  }
  QLabel outside;
  showTranslated(&outside, QStringLiteral("Remote ID"), translate);
  RefreshWrapper wrapper(context, page);
  const auto texts = [&] {
    return QStringList{label->text(),
                       ok->text(),
                       countdown->text(),
                       box->findChild<QLabel*>(QStringLiteral("msgboxTitle"))->text(),
                       box->findChild<QLabel*>(QStringLiteral("msgboxText"))->text(),
                       powered->text()};
  };
  EXPECT_EQ(texts(), (QStringList{u"en:Remote ID"_s, u"en:OK"_s, u"en:Reconnect (3s)"_s, u"en:Connection Error"_s,
                                  u"en:Timeout"_s, u"en:powered_by_me"_s}));

  language = QStringLiteral("fr");
  EXPECT_EQ(label->text(), u"en:Remote ID"_s) << "nothing changes before the rebuild";
  reloadCurrentWindow(context);
  EXPECT_EQ(texts(), (QStringList{u"fr:Remote ID"_s, u"fr:OK"_s, u"fr:Reconnect (3s)"_s, u"fr:Connection Error"_s,
                                  u"fr:Timeout"_s, u"fr:powered_by_me"_s}));
  EXPECT_EQ(outside.text(), u"en:Remote ID"_s) << "a view of no window is not rebuilt";
  EXPECT_EQ(wrapper.child(), page);
}

TEST(RefreshWrapper, MissingWrapperOnlyLogs) {
  WindowContext context(std::make_shared<FakePlatformPlugins>());
  QWidget loose;
  EXPECT_EQ(RefreshWrapper::of(&loose), nullptr);
  reloadCurrentWindow(context);  // nothing to rebuild, nothing thrown
  {
    RefreshWrapper wrapper(context, new QWidget);
  }
  EXPECT_EQ(context.services().find<RefreshWrapper>(), nullptr);
}

TEST(RefreshWrapper, ReloadAllWindowsAsksEveryOtherSubWindow) {
  auto plugin = std::make_shared<RecordingPlugin>();
  WindowContext context(std::make_shared<FakePlatformPlugins>(), bridge::MarovaneWire::processResolver(), plugin);
  context.setCurrentWindowId(3);
  auto* label = new CountingLabel;
  RefreshWrapper wrapper(context, label);

  auto done = settle(reloadAllWindows(context));
  ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  EXPECT_FALSE(done->error);
  EXPECT_EQ(label->rebuilds, 1);
  // Window 3 is this one (already rebuilt) and window 2 is gone.
  ASSERT_EQ(plugin->calls.size(), 1u);
  EXPECT_EQ(plugin->calls[0], std::make_pair(1, QStringLiteral("rebuild")));
}

}  // namespace
}  // namespace marovane::ui::testing
