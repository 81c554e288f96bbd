// The macOS permission assistant of an incoming-only build in the connection-manager window: the
// permissions asked for once each, in row order, as the earlier ones are granted; the rows
// following the rechecks; nothing shown when nothing is missing; one assistant at a time.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "cm_test_support.h"
#include "common/orlena_permissions/orlena_permissions.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "testing/fake_platform_plugins.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

const QString kTag = u"orlena-permissions"_s;

class OrlenaPermissionsTest : public CmWindowTest {
 protected:
  void TearDown() override {
    overlay.reset();
    CmWindowTest::TearDown();
  }
  // The cm window of a build with these permissions; `incomingOnly` false makes an ordinary build.
  void start(const Json& permissions, bool incomingOnly = true) {
    useConfiguration({{"build-flags", {{"incoming-only", incomingOnly}}}, {"macos-permissions", permissions}});
    startWindow();
    overlay = std::make_unique<QWidget>();
    overlay->resize(300, 490);
    overlay->show();
    dialogs = &context->services().own(std::make_unique<OverlayDialogManager>(overlay.get()));
    plugins = dynamic_cast<FakePlatformPlugins*>(&context->platformFFI().plugins());
    ASSERT_NE(plugins, nullptr);
  }
  // Shows the assistant as a connection does; the outcome completes once it closed.
  std::shared_ptr<marovane::testing::Outcome<void>> offer() {
    auto outcome = settle(showOrlenaConnectionPermissions(*context, [] { return true; }));
    deliverReplies();
    clock.advance(0ms);  // the dialog's first frame
    deliverReplies();
    return outcome;
  }
  // Time passes for the user in System Settings and for the dialog's rechecks alike.
  void pass(std::chrono::milliseconds by) {
    mvtest_advance_clock(by.count());
    clock.advance(by);
    deliverReplies();
  }
  OrlenaPermissionsDialog* dialog() const { return overlay->findChild<OrlenaPermissionsDialog*>(); }
  QStringList states() const {
    QStringList shown;
    for (QLabel* label : dialog()->findChildren<QLabel*>(u"permissionState"_s)) shown << label->text();
    return shown;
  }
  // The queries that asked the system for its prompt, in order.
  std::vector<std::string> prompts() const {
    std::vector<std::string> asked;
    for (const Json& call : journal()) {
      const std::string op = call["op"];
      const bool permissionQuery = op == "main_is_can_screen_recording" || op == "main_is_process_trusted" ||
                                   op == "main_is_can_input_monitoring";
      if (permissionQuery && call["args"]["prompt"] == true) asked.push_back(op);
    }
    return asked;
  }
  QStringList panes() const {
    QStringList names;
    for (const QString& url : plugins->launchedUrls) names << url.section(u'?', 1);
    return names;
  }

  std::unique_ptr<QWidget> overlay;
  OverlayDialogManager* dialogs = nullptr;
  FakePlatformPlugins* plugins = nullptr;
};

TEST_F(OrlenaPermissionsTest, OnlyInputMonitoringMissingRevealsTheWindowAndAsksForItOnce) {
  start({{"input-monitoring", false}, {"grant-after-prompt-ms", 1000}});
  windows->window(0).minimized = true;
  auto shown = offer();
  EXPECT_FALSE(windows->window(0).minimized);
  EXPECT_EQ(windows->window(0).focused, 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(states(), (QStringList{u"Autorizado"_s, u"Autorizado"_s, u"Pendiente"_s}));
  EXPECT_FALSE(dialog()->continueButton()->isEnabled());
  EXPECT_EQ(prompts(), std::vector<std::string>{"main_is_can_input_monitoring"});
  EXPECT_EQ(plugins->launchedUrls, QStringList{kPrivacyPaneUrl + u"Privacy_ListenEvent"_s});

  pass(1000ms);
  EXPECT_EQ(states(), (QStringList{u"Autorizado"_s, u"Autorizado"_s, u"Autorizado"_s}));
  ASSERT_TRUE(dialog()->continueButton()->isEnabled());
  EXPECT_EQ(prompts().size(), 1u);
  dialog()->continueButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return shown->done; }));
  EXPECT_FALSE(dialogs->existing(kTag));
}

TEST_F(OrlenaPermissionsTest, EachMissingPermissionIsAskedForOnlyOnceTheOnesBeforeItAreGranted) {
  start({{"screen-recording", false}, {"accessibility", false}, {"grant-after-prompt-ms", 1000}});
  offer();
  EXPECT_EQ(prompts(), std::vector<std::string>{"main_is_can_screen_recording"});
  pass(1000ms);  // screen recording is granted by now: accessibility is asked for on this recheck
  EXPECT_EQ(prompts(), (std::vector<std::string>{"main_is_can_screen_recording", "main_is_process_trusted"}));
  EXPECT_EQ(states(), (QStringList{u"Autorizado"_s, u"Pendiente"_s, u"Autorizado"_s}));
  pass(1000ms);
  EXPECT_EQ(states(), (QStringList{u"Autorizado"_s, u"Autorizado"_s, u"Autorizado"_s}));
  EXPECT_EQ(prompts().size(), 2u);
  EXPECT_EQ(panes(), (QStringList{u"Privacy_ScreenCapture"_s, u"Privacy_Accessibility"_s}));
}

TEST_F(OrlenaPermissionsTest, APermissionThatStaysMissingIsAskedForAgainOnlyByPermitir) {
  start({{"accessibility", false}});
  auto shown = offer();
  for (int i = 0; i < 3; ++i) pass(1000ms);
  EXPECT_EQ(prompts(), std::vector<std::string>{"main_is_process_trusted"});
  QPushButton* allow = nullptr;
  for (QPushButton* button : dialog()->findChildren<QPushButton*>()) {
    if (button->text() == u"Permitir"_s && button->isVisibleTo(dialog())) allow = button;
  }
  ASSERT_NE(allow, nullptr);
  allow->click();
  EXPECT_EQ(prompts().size(), 2u);
  EXPECT_FALSE(dialog()->continueButton()->isEnabled());
  dialog()->laterButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return shown->done; }));
}

TEST_F(OrlenaPermissionsTest, BothButtonsStayInSightInTheConnectionManagersWindow) {
  start({{"screen-recording", false}, {"accessibility", false}, {"input-monitoring", false}});
  offer();
  ASSERT_NE(dialog(), nullptr);
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QPushButton* button : {dialog()->laterButton(), dialog()->continueButton()}) {
    SCOPED_TRACE(button->text().toStdString());
    const QRect shown(button->mapTo(overlay.get(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(overlay->rect().contains(shown)) << shown.x() << "," << shown.y() << " in 300 x 490";
    bool scrolled = false;
    for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget()) {
      scrolled = scrolled || qobject_cast<QScrollArea*>(up) != nullptr;
    }
    EXPECT_FALSE(scrolled) << "the button scrolls away with the rows";
  }
}

TEST_F(OrlenaPermissionsTest, NothingIsShownWhenNothingIsMissingOrTheBuildAcceptsOutgoingConnections) {
  struct Case {
    const char* what;
    Json permissions;
    bool incomingOnly;
  };
  const Case cases[] = {
      {"every permission granted", Json::object(), true},
      {"an ordinary build", {{"screen-recording", false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.permissions, c.incomingOnly);
    auto shown = offer();
    EXPECT_TRUE(shown->done);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(windows->window(0).focused, 0);
    EXPECT_TRUE(plugins->launchedUrls.isEmpty());
  }
}

TEST_F(OrlenaPermissionsTest, ASecondConnectionWhileTheAssistantIsOpenShowsNoSecondOne) {
  start({{"screen-recording", false}});
  auto first = offer();
  ASSERT_NE(dialog(), nullptr);
  auto second = offer();
  EXPECT_TRUE(second->done);
  EXPECT_EQ(overlay->findChildren<OrlenaPermissionsDialog*>().size(), 1);
  dialog()->laterButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return first->done; }));
  // Closed, the assistant comes again for a later connection while a permission is missing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  offer();
  EXPECT_TRUE(dialogs->existing(kTag));
}

}  // namespace
}  // namespace marovane::ui::testing
