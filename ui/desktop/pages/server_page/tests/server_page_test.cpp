// The connection-manager window over the stand-in core: the cards its clients get, the buttons
// that answer them, the click check, the side page beside the cards and the window's close.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "cm_test_support.h"
#include "common/audio_input/audio_input_view.h"
#include "common/view_elements/remote_block.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/chat_page/chat_page.h"
#include "desktop/pages/server_page/click_guard.h"
#include "desktop/pages/server_page/cm_control_panel.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/cm_header.h"
#include "desktop/pages/server_page/connection_card.h"
#include "desktop/pages/server_page/connection_manager.h"
#include "desktop/pages/server_page/desktop_server_page.h"
#include "desktop/pages/server_page/file_transfer_log_page.h"
#include "desktop/pages/server_page/privilege_board.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "libmarovane_test_controls.h"
#include "models/chat_model/chat_model.h"
#include "models/cm_file_model/cm_file_model.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

class ServerPageTest : public CmWindowTest {
 protected:
  void TearDown() override {
    page.reset();
    CmWindowTest::TearDown();
  }
  // The window meets these connections at its start, as the core announces them.
  void meet(const Json& clients, const Json& more = Json::object()) {
    Json incoming = Json::array();
    for (const Json& client : clients) incoming.push_back({{"client", client}});
    Json configuration = more;
    configuration["incoming"] = incoming;
    useConfiguration(configuration);
    startWindow();
    page = std::make_unique<DesktopServerPage>(*context);
    page->resize(300, 490);
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return server->clients().size() == int(clients.size()); }));
    clock.advance(0ms);
    deliverReplies();
  }
  void setLocal(const char* key, const char* value) {
    run(bridge.mainSetLocalOption(QString::fromUtf8(key), QString::fromUtf8(value)));
  }
  ConnectionCard* card(int id) const {
    for (ConnectionCard* found : page->findChildren<ConnectionCard*>()) {
      if (found->clientId() == id) return found;
    }
    return nullptr;
  }
  QPushButton* button(int id, const QString& label) const {
    ConnectionCard* shown = card(id);
    if (!shown || !shown->panel()) return nullptr;
    for (QPushButton* found : shown->panel()->findChildren<QPushButton*>()) {
      if (found->text() == label && found->isVisibleTo(shown)) return found;
    }
    return nullptr;
  }
  QStringList buttonLabels(int id) const {
    QStringList labels;
    if (ConnectionCard* shown = card(id); shown && shown->panel()) {
      for (QPushButton* found : shown->panel()->findChildren<QPushButton*>()) labels << found->text();
    }
    return labels;
  }
  // Clicks as the operator: the click check waits 120 ms for the core's remote click time.
  void click(QAbstractButton* target) {
    ASSERT_NE(target, nullptr);
    target->click();
    deliverReplies();
    clock.advance(kRemoteClickWindow);
    deliverReplies();
  }

  std::unique_ptr<DesktopServerPage> page;
};

TEST_F(ServerPageTest, ALoginRequestIsAcceptedThenDisconnectedThenClosed) {
  meet(Json::array({clientJson(7, "Alice", "123456789")}));
  EXPECT_FALSE(page->manager()->showsWaiting());
  ConnectionCard* shown = card(7);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->header()->findChild<QLabel*>(u"cmClientName"_s)->text(), u"Alice"_s);
  EXPECT_EQ(buttonLabels(7), (QStringList{u"Accept"_s, u"Cancel"_s}));
  EXPECT_EQ(page->window()->windowTitle(), u"123456789 - Marovane"_s) << "the first card shown selects its client";
  EXPECT_FALSE(shown->header()->sideButton()->isVisibleTo(shown)) << "no chat before the request is accepted";

  click(button(7, u"Accept"_s));
  ASSERT_TRUE(pumpUntil([&] { return server->clients().byId(7)->authorized; })) << journal().dump();
  EXPECT_EQ(journalCalls("cm_login_res"), (std::vector<Json>{{{"connId", 7}, {"res", true}}}));
  EXPECT_EQ(buttonLabels(7), QStringList{u"Disconnect"_s});
  EXPECT_EQ(steps.minimizes, 1);
  EXPECT_TRUE(shown->header()->sideButton()->isVisibleTo(shown));
  EXPECT_EQ(shown->header()->sideButton()->accessibleName(), u"chat2"_s);
  // The time connected counts while connected.
  clock.advance(2s);
  EXPECT_EQ(shown->header()->elapsedSeconds(), 2);

  click(button(7, u"Disconnect"_s));
  ASSERT_TRUE(pumpUntil([&] { return server->clients().byId(7)->disconnected; }));
  EXPECT_EQ(journalCalls("cm_close_connection"), (std::vector<Json>{{{"connId", 7}}}));
  EXPECT_EQ(buttonLabels(7), QStringList{u"Close"_s});
  EXPECT_EQ(shown->board(), nullptr);
  clock.advance(2s);
  EXPECT_EQ(shown->header()->elapsedSeconds(), 2);

  click(button(7, u"Close"_s));
  ASSERT_TRUE(pumpUntil([&] { return steps.closes == 1; }));
  EXPECT_EQ(journalCalls("cm_remove_disconnected_connection").size(), 1u);
}

TEST_F(ServerPageTest, CancellingARequestClosesTheConnectionWithoutALoginAnswer) {
  meet(Json::array({clientJson(7, "Alice", "123456789"), clientJson(8, "Bob", "222")}));
  server->jumpTo(7);
  click(button(7, u"Cancel"_s));
  ASSERT_TRUE(pumpUntil([&] { return server->clients().byId(7) == nullptr; }));
  EXPECT_EQ(journalCalls("cm_close_connection"), (std::vector<Json>{{{"connId", 7}}}));
  EXPECT_TRUE(journalCalls("cm_login_res").empty());
  EXPECT_EQ(server->tabController().length(), 1);
  // Approval by password leaves no way to accept.
  run(server->setApproveMode(u"password"_s));
  run(server->updatePasswordModel());
  EXPECT_EQ(buttonLabels(8), QStringList{u"Cancel"_s});
}

TEST_F(ServerPageTest, ACameraClientsBoardHasAudioAndRecordingAndAFileClientsCardNone) {
  meet(Json::array({clientJson(7, "Cam", "111", {{"authorized", true}, {"is_view_camera", true}}),
                    clientJson(8, "Files", "222", {{"authorized", true}, {"is_file_transfer", true}})}));
  ASSERT_NE(card(7)->board(), nullptr);
  QStringList tooltips;
  for (PrivilegeTileButton* tile : card(7)->board()->tiles()) tooltips << tile->toolTip();
  EXPECT_EQ(tooltips, (QStringList{u"Enable audio: ON"_s, u"Enable recording session: ON"_s}));
  EXPECT_EQ(card(8)->board(), nullptr);
  EXPECT_EQ(card(8)->header()->sideButton()->accessibleName(), u"file_transfer"_s);

  // A tap switches the permission in the core and on the tile.
  server->jumpTo(7);
  click(card(7)->board()->tiles().at(0));
  ASSERT_TRUE(pumpUntil([&] { return !server->clients().byId(7)->audio; }));
  EXPECT_EQ(journalCalls("cm_switch_permission"),
            (std::vector<Json>{{{"connId", 7}, {"name", "audio"}, {"enabled", false}}}));
  ASSERT_TRUE(pumpUntil([&] { return card(7)->board()->tiles().at(0)->toolTip() == u"Enable audio: OFF"_s; }));
}

TEST_F(ServerPageTest, AClickRightAfterTheRemoteSidesClickDoesNothing) {
  meet(Json::array({clientJson(7, "Alice", "111")}));
  struct Case {
    const char* what;
    const char* allowRemote;
    std::int64_t remoteClickAgoMs;
    bool runs;
    const char* failing = nullptr;  // an operation of the guard that fails
  };
  const Case cases[] = {
      {"100 ms after the remote click", "", 100, false},
      {"121 ms after it", "", 121, true},
      {"no remote click", "", -1, true},
      {"remote changes allowed", "Y", 0, true},
      // The guard fails closed.
      {"the remote click's time cannot be read", "", -1, false, "cm_get_click_time"},
      {"the remote click cannot be noted", "", -1, false, "cm_check_click_time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setLocal("allow-remote-cm-modification", c.allowRemote);
    mvtest_reset();
    bool ran = false;
    const std::int64_t now = clock.now();
    if (c.remoteClickAgoMs >= 0) queueAnswer("cm_get_click_time", double(now - c.remoteClickAgoMs));
    if (c.failing) mvtest_fail_next(c.failing, "CM", "no connection manager");
    auto done = settle(checkClickTime(bridge, clock.clock(), 7, [&ran] { ran = true; }));
    deliverReplies();
    clock.advance(kRemoteClickWindow - 1ms);
    deliverReplies();
    EXPECT_EQ(ran, std::string(c.allowRemote) == "Y") << "nothing before 120 ms unless remote changes are allowed";
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(journalCalls("cm_check_click_time").size(), std::string(c.allowRemote) == "Y" ? 0u : 1u);
  }
}

TEST_F(ServerPageTest, AClickWhosePageClosesDuringTheCheckGoesNoFurther) {
  meet(Json::array({clientJson(7, "Alice", "111")}));
  QPushButton* accept = button(7, u"Accept"_s);
  ASSERT_NE(accept, nullptr);
  accept->click();
  deliverReplies();
  page.reset();
  clock.advance(kRemoteClickWindow);
  deliverReplies();
  EXPECT_EQ(callCount("cm_check_click_time"), 1u);
  EXPECT_EQ(callCount("cm_get_click_time"), 0u);
  EXPECT_EQ(callCount("cm_login_res"), 0u);
}

TEST_F(ServerPageTest, RemoteInputBlocksTheWindowOnlyWhileRemoteChangesAreNotAllowed) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}})}));
  ConnectionManager* manager = page->manager();
  ASSERT_NE(manager->cardsBlocked(), nullptr);
  EXPECT_EQ(card(7)->panel()->findChild<QPushButton*>()->focusPolicy(), Qt::NoFocus);
  auto* block = qobject_cast<RemoteBlock*>(manager->pageArea()->cards());
  ASSERT_NE(block, nullptr);
  // The checks that the window's activation ran end first (no remote input then).
  clock.advance(kRemoteClickWindow);
  deliverReplies();
  ASSERT_FALSE(manager->cardsBlocked()->value());
  // Mouse input the core saw arrive from the remote side 50 ms before the pointer came in.
  queueAnswer("main_get_mouse_time", double(clock.now() - 50));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(block, &enter);
  deliverReplies();
  clock.advance(kRemoteClickWindow);
  deliverReplies();
  ASSERT_TRUE(pumpUntil([&] { return manager->cardsBlocked()->value(); }));
  EXPECT_TRUE(block->isBlocked());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(block, &leave);
  EXPECT_FALSE(block->isBlocked());

  page.reset();
  setLocal("allow-remote-cm-modification", "Y");
  page = std::make_unique<DesktopServerPage>(*context);
  page->show();
  deliverReplies();
  EXPECT_EQ(page->manager()->cardsBlocked(), nullptr);
  EXPECT_EQ(qobject_cast<RemoteBlock*>(page->manager()->pageArea()->cards()), nullptr);
}

TEST_F(ServerPageTest, TheSidePageShowsTheSelectedClientsChatOrFileLog) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}}),
                    clientJson(8, "Files", "222", {{"authorized", true}, {"is_file_transfer", true}})}),
       {{"sound_inputs", Json::array()}});
  page->resize(700, 490);
  server->jumpTo(8);
  deliverReplies();
  clock.advance(0ms);
  ConnectionManager* manager = page->manager();
  EXPECT_TRUE(qobject_cast<FileTransferLogPage*>(manager->sidePageContent()));
  EXPECT_TRUE(manager->pageArea()->sidePage()->isVisibleTo(manager));
  EXPECT_EQ(global->cmFileModel().currentJobTable(), global->cmFileModel().jobTable(8));
  auto* log = qobject_cast<FileTransferLogPage*>(manager->sidePageContent());
  EXPECT_TRUE(log->showsEmptyNotice());
  global->cmFileModel().onFileTransferLog(
      {{"name", "cm_file_transfer_log"},
       {"transfer", Json{{"connId", 8}, {"id", "1"}, {"dataSource", "/srv/report.pdf"}, {"totalSize", 2048},
                         {"finishedSize", 1024}, {"transferred", 1024}}
                        .dump()}});
  ASSERT_EQ(log->cards().size(), 1);
  QStringList texts;
  for (QLabel* label : log->cards().at(0)->findChildren<QLabel*>()) {
    if (label->isVisibleTo(log) && !label->text().isEmpty()) texts << label->text();
  }
  EXPECT_EQ(texts, (QStringList{u"Receive"_s, u"/srv/report.pdf"_s, u"Total 2.00 KB"_s, u"Speed 0.00 B/s"_s}));

  server->jumpTo(7);
  EXPECT_TRUE(qobject_cast<ChatPage*>(manager->sidePageContent()));
  EXPECT_EQ(global->chatModel().currentKey().peerId, u"111"_s);
  EXPECT_EQ(page->window()->windowTitle(), u"111 - Marovane"_s);
  page->resize(300, 490);
  EXPECT_FALSE(manager->pageArea()->sidePage()->isVisibleTo(manager));
}

TEST_F(ServerPageTest, TabsShowTheUnreadCountAndPressingOnThemKeepsTheWindowUp) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}}), clientJson(8, "Bob", "222")}));
  server->clients().setUnreadCount(7, 3);
  EXPECT_EQ(page->manager()->unreadOf(7)->value(), std::optional<int>(3));
  // Selecting the client clears its count and opens its chat.
  server->tabController().jumpTo(0);
  clock.advance(0ms);
  deliverReplies();
  EXPECT_EQ(server->clients().byId(7)->unreadCount, 0);
  EXPECT_EQ(page->manager()->unreadOf(7)->value(), std::nullopt);

  addConnection(clientJson(9, "Carol", "333", {{"authorized", true}}));
  ASSERT_TRUE(server->cmHiddenTimerActive());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(page->manager()->tabView(), &press);
  EXPECT_FALSE(server->cmHiddenTimerActive());
}

TEST_F(ServerPageTest, TheWindowAsksBeforeClosingSeveralConnectionsThenEndsThemAndTheProcess) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}}), clientJson(8, "Bob", "222")}));
  int terminates = 0;
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [&terminates](MethodCall call) -> QCoro::Task<QVariant> {
    if (call.method == QLatin1String("terminate")) ++terminates;
    co_return QVariant();
  });
  int asked = 0;
  bool confirm = false;
  page->confirmClose = [&]() -> QCoro::Task<bool> {
    ++asked;
    co_return confirm;
  };
  windows->raise(0, WindowEvent::close);
  deliverReplies();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(terminates, 0);
  EXPECT_TRUE(windows->window(0).visible);

  setLocal("enable-confirm-closing-tabs", "N");
  windows->raise(0, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return terminates == 1; }));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(windows->window(0).visible);
  EXPECT_EQ(journalCalls("cm_close_connection").size(), 2u);
  EXPECT_EQ(server->clients().size(), 0);
}

TEST_F(ServerPageTest, OneTabClosesAtOnceAndTheLastTabGoingClosesTheWindow) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}})}));
  int asked = 0;
  page->confirmClose = [&]() -> QCoro::Task<bool> {
    ++asked;
    co_return false;
  };
  bool closes = false;
  run([](DesktopServerPage& shown, bool& out) -> QCoro::Task<void> {
    out = co_await shown.handleWindowCloseButton();
  }(*page, closes));
  EXPECT_TRUE(closes);
  EXPECT_EQ(asked, 0);
  removeClient(7, true);
  EXPECT_EQ(steps.closes, 1);
  EXPECT_TRUE(page->manager()->showsWaiting());
}

TEST_F(ServerPageTest, TheAudioInputMenuListsTheDevicesOrTellsThatThereIsNone) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}, {"in_voice_call", true}})}),
       {{"sound_inputs", Json::array({"Built-in Microphone", "USB Headset"})}});
  EXPECT_EQ(buttonLabels(7), (QStringList{u"Audio input"_s, u"Stop voice call"_s, u"Disconnect"_s}));
  run(showAudioInputMenu(page->env(), card(7), QPoint(10, 10)));
  auto* menu = card(7)->findChild<QMenu*>(u"audioInputMenu"_s);
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text() + (action->isChecked() ? u" *"_s : QString());
  EXPECT_EQ(entries, (QStringList{u"Built-in Microphone"_s, u"USB Headset"_s}));
  menu->actions().at(1)->trigger();
  deliverReplies();
  EXPECT_EQ(journalCalls("set_voice_call_input_device"), (std::vector<Json>{{{"isCm", true}, {"device", "USB Headset"}}}));
  menu->close();

  queueAnswer("main_get_sound_inputs", Json::array());
  run(showAudioInputMenu(page->env(), card(7), QPoint(10, 10)));
  const QStringList tags = global->dialogManager().tags();
  ASSERT_EQ(tags.size(), 1);
  QWidget* box = global->dialogManager().viewOf(tags.at(0));
  ASSERT_NE(box, nullptr);
  bool tip = false;
  for (QLabel* label : box->findChildren<QLabel*>()) tip = tip || label->text() == u"No audio input device was found."_s;
  EXPECT_TRUE(tip);
}

TEST_F(ServerPageTest, ItsMessageBoxAndCloseConfirmationFitThe300PxWindow) {
  meet(Json::array({clientJson(7, "Alice", "111", {{"authorized", true}, {"in_voice_call", true}}),
                    clientJson(8, "Bob", "222")}));
  // The window's own dialogs, over its page as in the app.
  OverlayDialogManager& windowDialogs = context->services().own(std::make_unique<OverlayDialogManager>(page.get()));
  const struct {
    const char* what;
    OverlayDialogManager& dialogs;
    std::function<void()> open;
  } cases[] = {
      {"no audio input device", global->dialogManager(),
       [&] { run(showAudioInputMenu(page->env(), card(7), QPoint(10, 10))); }},
      {"disconnect all devices", windowDialogs,
       [&] {
         windows->raise(0, WindowEvent::close);
         deliverReplies();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    const QStringList tags = c.dialogs.tags();
    ASSERT_EQ(tags.size(), 1);
    QWidget* box = c.dialogs.viewOf(tags.at(0));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect shown(box->mapTo(page.get(), QPoint(0, 0)), box->size());
    EXPECT_TRUE(page->rect().contains(shown)) << shown.x() << " to " << shown.right() << " in " << page->width();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      const QRect text(label->mapTo(page.get(), QPoint(0, 0)), label->size());
      EXPECT_LE(text.right(), page->rect().right()) << label->text().toStdString();
    }
    // A check box's words are whole too: it is as wide as it needs at least, and as high as its
    // words take at its width.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || button->text().isEmpty()) continue;
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_LE(QRect(button->mapTo(page.get(), QPoint(0, 0)), button->size()).right(), page->rect().right());
      EXPECT_GE(button->width(), button->minimumSizeHint().width()) << "its words are cut off";
      if (button->hasHeightForWidth()) {
        EXPECT_GE(button->height(), button->heightForWidth(button->width()));
      }
    }
    c.dialogs.dismissAll();
  }
}

TEST_F(ServerPageTest, TheDeviceViewIsEmptyWhileLoadingAndHiddenWithoutDevices) {
  struct Case {
    Json devices;
    bool shown;
  };
  for (const Case& c : {Case{Json::array({"Mic"}), true}, Case{Json::array(), false}}) {
    queueAnswer("main_get_sound_inputs", c.devices);
    QStringList built;
    auto input = std::make_shared<AudioInput>(bridge, [](const QString& text) { return text; }, true, true);
    AudioInputView view(input, [&built](const QStringList& devices, const QString&, AudioInputView::SetDevice) {
      built = devices;
      return new QLabel(u"devices"_s);
    });
    view.show();
    EXPECT_EQ(view.content(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view.loaded(); }));
    EXPECT_EQ(view.isVisible(), c.shown);
    EXPECT_EQ(view.content() != nullptr, c.shown);
  }
  mvtest_fail_next("main_get_sound_inputs", "AUDIO", "no sound system");
  auto input = std::make_shared<AudioInput>(bridge, [](const QString& text) { return text; }, true, true);
  bool settled = false;
  AudioInputView failed(input, [](const QStringList&, const QString&, AudioInputView::SetDevice) { return new QLabel; });
  QObject::connect(&failed, &AudioInputView::settled, [&settled] { settled = true; });
  ASSERT_TRUE(pumpUntil([&] { return settled; }));
  EXPECT_EQ(failed.content(), nullptr);
  EXPECT_FALSE(failed.loaded());
}

}  // namespace
}  // namespace marovane::ui::testing
