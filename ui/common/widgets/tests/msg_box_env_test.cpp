// A window's message boxes end its connection the way the window closes connections.

#include <gtest/gtest.h>

#include <QPushButton>

#include "common/widgets/msg_box_env.h"
#include "common/window_context/window_context.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {
using namespace Qt::StringLiterals;

class MsgBoxEnvTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    for (const char* key : {"111", "222"}) {
      TabInfo info;
      info.key = QString::fromLatin1(key);
      tabs.add(info);
    }
    context->services().track(&tabs);
    overlay.resize(800, 600);
  }
  void TearDown() override {
    context.reset();
    StandinTest::TearDown();
  }

  ManualClock time;
  QWidget overlay;
  OverlayDialogManager dialogs{&overlay};
  DesktopTabController tabs{DesktopTabType::remoteScreen};
  std::unique_ptr<WindowContext> context;
};

TEST_F(MsgBoxEnvTest, DisconnectStoresTheAnswerAndClosesTheSelectedTab) {
  context->setCurrentDesktopType(DesktopType::remote);
  const MsgBoxEnv env = msgBoxEnvFor(*context, dialogs);
  EXPECT_FALSE(env.isPortForwardWindow);
  const QString session = u"{6f1c2a4e-8d0b-4c1e-9a5f-0c7e2b3d4a51}"_s;
  msgBox({.sessionId = session, .type = u"insecure-connection"_s, .title = u"Warning"_s, .text = u"x"_s}, env);
  QWidget* box = dialogs.viewOf(dialogs.tags().value(0));
  ASSERT_NE(box, nullptr);
  const QString selected = tabs.state().tabs[tabs.state().selected].key;
  box->findChild<QPushButton*>(u"Disconnect"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return tabs.length() == 1; }));
  EXPECT_FALSE(tabs.state().tabs[0].key == selected);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  const auto calls = journal();
  bool stored = false;
  for (const auto& call : calls) {
    if (call["op"] == "session_set_common") stored = call["args"]["value"] == "N";
  }
  EXPECT_TRUE(stored) << calls.dump();
}

TEST_F(MsgBoxEnvTest, PortForwardWindowKeepsItsConnectionOnOk) {
  context->setCurrentDesktopType(DesktopType::portForward);
  const MsgBoxEnv env = msgBoxEnvFor(*context, dialogs);
  EXPECT_TRUE(env.isPortForwardWindow);
  msgBox({.sessionId = u"s"_s, .type = u"error"_s, .title = u"Error"_s, .text = u"lost"_s}, env);
  dialogs.viewOf(dialogs.tags().value(0))->findChild<QPushButton*>(u"OK"_s)->click();
  EXPECT_EQ(tabs.length(), 2);
}

}  // namespace
}  // namespace marovane::ui::testing
