// A terminal of a session over the stand-in core: the event readers, routing by terminal ID,
// input held until "opened", output held until the view has a size (8,192 characters at most),
// replayed output whose replies are dropped, restores asked of the window, resizes, closes,
// time-outs on the window's clock and disposal.

#include <gtest/gtest.h>

#include <QStringList>

#include "libmarovane_test_controls.h"
#include "models/terminal_model/terminal_model.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }

class TerminalModelTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
  }
  std::shared_ptr<TerminalModel> makeModel(int terminalId = 1) {
    auto model = std::make_shared<TerminalModel>(ffi, terminalId);
    model->afterNextFrame = [this](std::function<void()> step) { frames.push_back(std::move(step)); };
    ffi->registerTerminalModel(terminalId, model);
    return model;
  }
  void drawFrame() {
    auto due = std::move(frames);
    for (auto& step : due) step();
  }
  // The view lays the terminal out and draws a frame.
  void layOut(TerminalModel& model, int cols = 80, int rows = 24) {
    model.terminal().resize(cols, rows, 8, 16);
    drawFrame();
  }
  void event(int terminalId, Json members) {
    Json e = {{"name", "terminal_response"}, {"terminal_id", terminalId}};
    for (auto& [key, value] : members.items()) e[key] = value;
    post(e);
  }
  void opened(int terminalId, Json more = Json::object()) {
    Json members = {{"type", "opened"}, {"success", true}};
    for (auto& [key, value] : more.items()) members[key] = value;
    event(terminalId, members);
  }
  void data(int terminalId, const QString& text) {
    event(terminalId, {{"type", "data"}, {"data", text.toUtf8().toBase64().toStdString()}});
  }
  QStringList sentInput() {
    deliverReplies();
    QStringList sent;
    for (const Json& call : callsOf("session_send_terminal_input")) sent.append(QString::fromStdString(call["data"]));
    return sent;
  }
  static QString screenText(TerminalModel& model) {
    QStringList rows;
    MarovaneTerminal& t = model.terminal();
    for (int i = 0; i < t.lineCount(); ++i) rows.append(t.lineText(i));
    while (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
    return rows.join(u'\n');
  }

  std::vector<std::function<void()>> frames;
};

TEST(TerminalEventReaders, Table) {
  struct Case {
    Json event;
    int id;
    int exitCode;
    bool success;
  } cases[] = {
      {{{"terminal_id", 7}, {"exit_code", 2}, {"success", true}}, 7, 2, true},
      {{{"terminal_id", "7"}, {"exit_code", "-1"}, {"success", "TRUE"}}, 7, -1, true},
      {{{"terminal_id", "x7"}, {"exit_code", 1.5}, {"success", 1}}, 0, 0, false},
      {Json::object(), 0, 0, false},
      {{{"terminal_id", Json::array({1})}, {"success", "yes"}}, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalModel::getTerminalIdFromEvt(c.event), c.id) << c.event.dump();
    EXPECT_EQ(TerminalModel::getExitCodeFromEvt(c.event), c.exitCode) << c.event.dump();
    EXPECT_EQ(TerminalModel::getSuccessFromEvt(c.event), c.success) << c.event.dump();
  }
}

TEST_F(TerminalModelTest, EventsReachOnlyTheirTerminal) {
  auto one = makeModel(1);
  auto seven = makeModel(7);
  layOut(*one);
  layOut(*seven);
  post({{"name", "terminal_response"}, {"type", "data"}, {"terminal_id", "7"}, {"data", "c2V2ZW4="}});
  post({{"name", "terminal_response"}, {"type", "data"}, {"data", "bm9uZQ=="}});
  EXPECT_EQ(screenText(*seven), u"seven"_s);
  EXPECT_EQ(screenText(*one), QString());
}

TEST_F(TerminalModelTest, InputWaitsForASuccessfulOpenAndKeepsItsOrder) {
  auto model = makeModel();
  layOut(*model);
  model->terminal().charInput(U'l');
  model->terminal().charInput(U's');
  deliverReplies();
  EXPECT_EQ(model->pendingInput(), (QStringList{u"l"_s, u"s"_s}));
  opened(1, {{"success", false}, {"message", "no shell"}});
  EXPECT_TRUE(sentInput().isEmpty());
  EXPECT_FALSE(model->isOpened());
  EXPECT_EQ(screenText(*model), u"Failed to open terminal: no shell"_s);

  opened(1);
  EXPECT_TRUE(model->isOpened());
  model->terminal().keyInput(TerminalKey::enter);
  EXPECT_TRUE(pumpUntil([&] { return sentInput().size() == 3; }));
  EXPECT_EQ(sentInput(), (QStringList{u"l"_s, u"s"_s, u"\r"_s}));
}

TEST_F(TerminalModelTest, OutputWaitsForTheViewAndKeepsTheNewest8192Characters) {
  struct Case {
    QStringList chunks;
    int kept;
    QString tail;
  } cases[] = {
      {{QString(10000, u'a')}, 8192, u"a"_s},
      {{QString(5000, u'a'), QString(5000, u'b')}, 5000, u"b"_s},
      {{QString(3000, u'a'), QString(3000, u'b')}, 6000, u"b"_s},
  };
  for (const Case& c : cases) {
    auto model = makeModel(9);
    for (const QString& chunk : c.chunks) data(9, chunk);
    EXPECT_EQ(model->pendingOutputLength(), c.kept);
    layOut(*model, 100, 100);
    QString shown = screenText(*model).remove(u'\n');
    EXPECT_EQ(shown.size(), c.kept);
    EXPECT_TRUE(shown.endsWith(c.tail));
    if (c.kept == 5000) {
      EXPECT_FALSE(shown.contains(u'a'));
    }
    ffi->unregisterTerminalModel(9);
  }

  // The cut never splits a surrogate pair: a character beyond the first plane stays whole or goes.
  auto model = makeModel(10);
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  QString text = QString(100, u'x') + smile + QString(8191, u'y');
  data(10, text);
  EXPECT_EQ(model->pendingOutputLength(), 8191);
}

TEST_F(TerminalModelTest, RepliesToReplayedOutputAreDropped) {
  auto model = makeModel();
  layOut(*model);
  opened(1, {{"replay_terminal_output", true}});
  data(1, QStringLiteral("kept") + esc(u"[6n"_s));
  EXPECT_TRUE(sentInput().isEmpty());
  EXPECT_EQ(screenText(*model), u"kept"_s);
  data(1, esc(u"[6n"_s));
  EXPECT_EQ(sentInput(), QStringList{esc(u"[1;5R"_s)});

  // The peer's message for a reattached terminal means a replay too.
  opened(1, {{"message", "Reconnected to existing terminal with pending output"}});
  data(1, esc(u"[6n"_s));
  EXPECT_EQ(sentInput().size(), 1);
}

TEST_F(TerminalModelTest, KeptTerminalsTheWindowDoesNotShowAreRestored) {
  auto model = makeModel(1);
  makeModel(4);
  opened(1, {{"persistent_sessions", Json::array({1, 2, "x", 3, 4})}});
  const auto calls = windows->callsOf(u"restore_terminal_sessions"_s);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].target, 1);
  EXPECT_EQ(calls[0].arguments.toString(), uR"({"peer_id":"123","persistent_sessions":[2,3]})"_s);
}

TEST_F(TerminalModelTest, ResizesAreSentOnlyWhenValidAndOpen) {
  auto model = makeModel();
  model->terminal().resize(90, 30, 8, 0);
  drawFrame();
  EXPECT_FALSE(model->isViewReady());
  std::vector<int> told;
  model->onViewResized = [&](int cols, int rows, int, int) { told = {cols, rows}; };
  layOut(*model, 90, 30);
  EXPECT_TRUE(model->isViewReady());
  EXPECT_EQ(told, (std::vector<int>{90, 30}));
  opened(1);
  model->terminal().resize(100, 40, 8, 16);
  deliverReplies();
  const auto resizes = callsOf("session_resize_terminal");
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0]["rows"], 40);
  EXPECT_EQ(resizes[0]["cols"], 100);

  // The open request carries the size of its moment.
  settle(model->openTerminal(true));
  deliverReplies();
  const auto opens = callsOf("session_open_terminal");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0]["cols"], 100);
}

TEST_F(TerminalModelTest, ClosedWritesTheExitCodeAndTellsThePage) {
  auto model = makeModel();
  layOut(*model);
  opened(1);
  int closed = 0;
  model->onClosed = [&] { ++closed; };
  event(1, {{"type", "closed"}});
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(model->isOpened());
  EXPECT_EQ(screenText(*model), u"\nTerminal closed with exit code: 0"_s);
  event(1, {{"type", "error"}});
  EXPECT_TRUE(screenText(*model).endsWith(u"Terminal error: Unknown error"_s));
}

TEST_F(TerminalModelTest, OpenAndCloseGiveUpOnTheWindowsClock) {
  auto model = makeModel();
  layOut(*model);
  mvtest_hold("session_open_terminal");
  auto opening = settle(model->openTerminal());
  deliverReplies();
  clock.advance(4999ms);
  EXPECT_FALSE(opening->done);
  clock.advance(1ms);
  EXPECT_TRUE(opening->done);
  EXPECT_EQ(screenText(*model), u"Failed to open terminal: Connection timeout"_s);
  mvtest_release("session_open_terminal");

  opened(1);
  mvtest_hold("session_close_terminal");
  auto closing = settle(model->closeTerminal());
  deliverReplies();
  clock.advance(3s);
  EXPECT_TRUE(closing->done);
  EXPECT_FALSE(model->isOpened());
  mvtest_release("session_close_terminal");
}

TEST_F(TerminalModelTest, DisposalIsFinalAndLeavesTheRemoteTerminal) {
  auto model = makeModel();
  layOut(*model);
  opened(1);
  model->dispose();
  model->dispose();
  model->terminal().charInput(U'x');
  deliverReplies();
  EXPECT_TRUE(sentInput().isEmpty());
  EXPECT_TRUE(model->pendingInput().isEmpty());
  EXPECT_TRUE(callsOf("session_close_terminal").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
