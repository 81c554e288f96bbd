// The dialogs that a session's peer opens with its messages: each is announced by its title alone,
// as a screen reader and the step driver name it, whether the title is drawn in the dialog's
// title area or at the top of its content.

#include <QAccessible>

#include "session_dialogs_fixture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

Json msgbox(const char* type, const char* title, const char* text) {
  return {{"name", "msgbox"}, {"type", type}, {"title", title}, {"text", text}, {"link", ""}, {"hasRetry", "false"}};
}

TEST_F(SessionDialogsTest, EverySessionDialogIsNamedByItsTranslatedTitle) {
  start();
  struct Case {
    Json event;
    QString title;
  };
  const Case cases[] = {
      {{{"name", "set_multiple_windows_session"},
        {"windows_sessions", R"([{"sid":"s-1","name":"Alice"},{"sid":"s-2","name":"Bob"}])"}},
       u"Multiple Windows sessions found"_s},
      {msgbox("re-input-password", "Wrong Password", "Do you want to enter again?"), u"Wrong Password"_s},
      {msgbox("input-password", "", ""), u"Password Required"_s},
      {msgbox("wait-remote-accept-nook", "Prompt", "Please wait for the remote side to accept your session request..."),
       u"Prompt"_s},
      {msgbox("on-uac", "Prompt", "Please wait for confirmation of UAC..."), u"Prompt"_s},
      {msgbox("wait-uac", "", ""), u"Wait"_s},
      {msgbox("elevation-error", "Elevation Error", "Failed"), u"Elevation Error"_s},
      {msgbox("error", "Connection Error", "Reset by the peer"), u"Connection Error"_s},
  };
  const auto translate = ffi->dialogManager().services().translate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event.dump());
    ffi->dialogManager().dismissAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    post(c.event);
    ASSERT_TRUE(pumpUntil([&] { return dialog() != nullptr; }));
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(dialog());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::Dialog);
    EXPECT_EQ(shown->text(QAccessible::Name), translate(c.title));
  }
}

}  // namespace
}  // namespace marovane::ui::testing
