// A terminal tab's page over the stand-in core: the padding that fits whole rows, one session
// shared by the peer's pages and closed with the last of them, the "Connecting..." dialog only for
// the first, right-click copy and paste; and the pointer handling around the view: drags reported
// to a program that asks for them, a selection that scrolls the history past the view's edge, and
// no scrolling by hand on the alternate screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"
#include "desktop/pages/terminal_page/terminal_mouse_interaction.h"
#include "desktop/pages/terminal_page/terminal_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/terminal_model/terminal_model.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/session_registry.h"
#include "session_test_support.h"
#include "testing/fake_terminal_clipboard.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }

TEST(TerminalPadding, WholeRowsAreCentred) {
  struct Case {
    double height;
    std::optional<double> cell;
    QMarginsF expected;
  } cases[] = {
      {500, 17, QMarginsF(5, 3.5, 5, 3.5)},
      {500, std::nullopt, QMarginsF(5, 2, 5, 2)},
      {510, 17, QMarginsF(5, 0, 5, 0)},
      {10, 17, QMarginsF(5, 2, 5, 2)},
      {0, 17, QMarginsF(5, 2, 5, 2)},
      {500, 0, QMarginsF(5, 2, 5, 2)},
      {std::numeric_limits<double>::infinity(), 17, QMarginsF(5, 2, 5, 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calculateTerminalPadding(c.height, c.cell), c.expected) << c.height;
  }
}

// The view inside its pointer handling, over a terminal of its own on a held clock.
class MouseInteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal.onOutput = [this](const QString& text) { sent.append(text); };
    TerminalMouseInteraction::Params params;
    params.terminal = &terminal;
    params.controller = &controller;
    params.clock = clock.clock();
    params.view.font.setFamilies({u"monospace"_s});
    params.view.font.setPixelSize(13);
    params.reporter.modifiers = [this] { return held; };
    interaction = std::make_unique<TerminalMouseInteraction>(std::move(params));
    view = interaction->view();
    interaction->resize(40 * view->cellWidth(), 10 * view->cellHeight());
    interaction->show();
  }
  QPointF cell(int x, int y) const { return QPointF((x + 0.5) * view->cellWidth(), (y + 0.5) * view->cellHeight()); }
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void fillHistory(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) text += u"line %1\r\n"_s.arg(i);
    terminal.write(text);
  }

  ManualClock clock;
  MarovaneTerminal terminal;
  TerminalController controller;
  std::unique_ptr<TerminalMouseInteraction> interaction;
  TerminalView* view = nullptr;
  QStringList sent;
  TerminalModifiers held;
};

TEST_F(MouseInteractionTest, ADragIsReportedAndTheViewSelectsNothingMeanwhile) {
  terminal.write(esc(u"[?1002h"_s) + esc(u"[?1006h"_s));
  held.ctrl = true;
  mouse(QEvent::MouseButtonPress, cell(4, 2), Qt::LeftButton);
  mouse(QEvent::MouseMove, cell(6, 2), Qt::LeftButton);
  held.ctrl = false;
  mouse(QEvent::MouseButtonRelease, cell(6, 2), Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(sent, (QStringList{esc(u"[<16;5;3M"_s), esc(u"[<48;7;3M"_s), esc(u"[<0;7;3m"_s)}));
  EXPECT_FALSE(controller.selection().has_value());
  EXPECT_FALSE(controller.suspendedPointerInputs());

  // Without drag reports a drag selects and nothing goes out.
  terminal.write(esc(u"[?1002l"_s) + u"hello"_s);
  sent.clear();
  mouse(QEvent::MouseButtonPress, cell(0, 0), Qt::LeftButton);
  mouse(QEvent::MouseMove, cell(3, 0), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, cell(3, 0), Qt::NoButton);
  EXPECT_TRUE(sent.isEmpty());
  ASSERT_TRUE(controller.selection().has_value());
}

TEST_F(MouseInteractionTest, ASelectionDraggedBelowTheViewScrollsALineEvery50Ms) {
  fillHistory(40);
  TerminalScrollController& scroll = interaction->scrollController();
  const double bottom = scroll.maxOffset();
  scroll.jumpTo(bottom - 4 * view->cellHeight());  // four lines above the end
  mouse(QEvent::MouseButtonPress, cell(2, 1), Qt::LeftButton);
  const CellOffset start = view->cellAt(cell(2, 1));
  mouse(QEvent::MouseMove, QPointF(cell(5, 0).x(), view->height() + 5), Qt::LeftButton);
  EXPECT_EQ(interaction->autoScrollDirection(), 1);
  EXPECT_EQ(scroll.offset(), bottom - 3 * view->cellHeight()) << "one step at once";
  clock.advance(50ms);
  EXPECT_EQ(scroll.offset(), bottom - 2 * view->cellHeight());
  clock.advance(200ms);
  EXPECT_EQ(scroll.offset(), bottom);
  EXPECT_EQ(interaction->autoScrollDirection(), 0) << "the end of the history stops it";
  const auto selection = controller.selection();
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->begin, start) << "the selection keeps its starting cell";
  mouse(QEvent::MouseButtonRelease, QPointF(cell(5, 0).x(), view->height() + 5), Qt::NoButton);
  EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(MouseInteractionTest, TheAlternateScreenKeepsTheHistoryStill) {
  fillHistory(40);
  TerminalScrollController& scroll = interaction->scrollController();
  terminal.write(esc(u"[?1049h"_s));
  const double offset = scroll.offset();
  const QPointF at = cell(2, 2);
  QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  mouse(QEvent::MouseButtonPress, cell(2, 2), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPointF(cell(2, 0).x(), -10), Qt::LeftButton);
  clock.advance(200ms);
  EXPECT_EQ(scroll.offset(), offset);
  EXPECT_FALSE(scroll.userScrollTo(0));
}

TEST_F(MouseInteractionTest, TheWheelIsReportedAtTheCellUnderThePointer) {
  terminal.write(esc(u"[?1049h"_s) + esc(u"[?1000h"_s) + esc(u"[?1006h"_s));
  const QPointF at = cell(7, 3);
  QMouseEvent hover(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &hover);
  QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_EQ(sent, QStringList{esc(u"[<64;8;4M"_s)});
}

// Pages of terminal tabs in a window over the stand-in core; their sessions meet a silent peer.
class TerminalPageTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    auto fake = std::make_unique<FakeTerminalClipboard>();
    clipboard = fake.get();
    context->services().own<TerminalClipboard>(std::move(fake));
    tabs = std::make_unique<DesktopTabController>(DesktopTabType::terminal, false, clock.clock());
  }
  void TearDown() override {
    pages.clear();
    tabs.reset();
    SessionTest::TearDown();
  }
  TerminalPage& addPage(int terminalId, const QString& peer = u"123"_s) {
    TerminalPageArgs args;
    args.id = peer;
    args.terminalId = terminalId;
    args.tabKey = peer + u"_"_s + QString::number(terminalId);
    auto page = std::make_unique<TerminalPage>(*context, *tabs, std::move(args));
    page->resize(600, 400);
    page->show();
    QApplication::processEvents();
    deliverReplies();
    pages.push_back(std::move(page));
    return *pages.back();
  }
  TerminalConnectionManager& connections() { return TerminalConnectionManager::of(*context); }
  void opened(TerminalPage& page) {
    Json event = {{"name", "terminal_response"}, {"type", "opened"}, {"terminal_id", page.args().terminalId},
                  {"success", true}};
    EXPECT_GE(mvtest_post_session_event(page.ffi()->sessionId().toString(QUuid::WithoutBraces).toStdString().c_str(),
                                        event.dump().c_str()),
              1);
    deliverReplies();
  }

  FakeTerminalClipboard* clipboard = nullptr;
  std::unique_ptr<DesktopTabController> tabs;
  std::vector<std::unique_ptr<TerminalPage>> pages;
};

TEST_F(TerminalPageTest, ThePeersPagesShareOneSessionClosedWithTheLastOfThem) {
  TerminalPage& first = addPage(1);
  EXPECT_EQ(connections().getTerminalCount(u"123"_s), 1);
  EXPECT_EQ(findFFI(*context, u"terminal_123"_s), first.ffi());
  EXPECT_EQ(first.ffi()->dialogManager().tags().size(), 1) << "Connecting...";
  EXPECT_TRUE(callsOf("session_open_terminal").empty()) << "the first terminal waits for the peer";

  TerminalPage& second = addPage(2);
  EXPECT_EQ(second.ffi(), first.ffi());
  EXPECT_EQ(connections().getTerminalCount(u"123"_s), 2);
  const auto opens = callsOf("session_open_terminal");
  ASSERT_EQ(opens.size(), 1u) << "a later terminal opens at once";
  EXPECT_EQ(opens[0]["terminalId"], 2);
  EXPECT_EQ(callsOf("session_add_sync").size(), 1u);
  EXPECT_EQ(first.ffi()->dialogManager().tags().size(), 1) << "no second loading dialog";

  pages.erase(pages.begin());
  EXPECT_EQ(connections().getTerminalCount(u"123"_s), 1);
  EXPECT_TRUE(connections().hasConnection(u"123"_s));
  pages.clear();
  deliverReplies();
  EXPECT_FALSE(connections().hasConnection(u"123"_s));
  EXPECT_EQ(findFFI(*context, u"terminal_123"_s), nullptr);
  EXPECT_EQ(callsOf("session_close").size(), 1u);
  EXPECT_TRUE(callsOf("session_close_terminal").empty()) << "a page never closes its remote terminal";
}

TEST_F(TerminalPageTest, RightClickCopiesTheSelectionOrPastes) {
  TerminalPage& page = addPage(1);
  opened(page);
  MarovaneTerminal& terminal = page.terminalModel()->terminal();
  TerminalController& controller = page.terminalModel()->terminalController();
  terminal.write(u"hello world"_s);
  controller.setSelection(terminal.createAnchor({6, terminal.historyCount()}),
                          terminal.createAnchor({10, terminal.historyCount()}));
  page.onSecondaryTapDown();
  EXPECT_EQ(clipboard->stored, u"world"_s);
  EXPECT_FALSE(controller.selection().has_value());

  terminal.write(esc(u"[?2004h"_s));
  clipboard->stored = u"ls"_s;
  page.onSecondaryTapDown();
  deliverReplies();
  const auto sent = callsOf("session_send_terminal_input");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(QString::fromStdString(sent[0]["data"]), QString(esc(u"[200~ls"_s) + esc(u"[201~"_s)));
}

}  // namespace
}  // namespace marovane::ui::testing
