// A window's teardown: its phases run once and in order, the views are cut from the sources
// before the sessions close while the sources' own wiring stays, the window's timers stop and its
// popups hide, a widget made in a going window is counted, and a page going alone keeps the
// same order for itself.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/observable_values.h"
#include "common/window_context/pending_sleeps.h"
#include "common/window_context/window_teardown.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

struct TeardownTest : ::testing::Test {
  TeardownTest() { teardown.setWindow(&window); }

  QWidget window;
  WindowTeardown teardown;
  std::vector<TeardownHandle> handles;
  std::vector<std::string> seen;

  void note(TeardownPhase phase, std::string what) {
    handles.push_back(teardown.add(phase, [this, what] { seen.push_back(what); }));
  }
};

TEST_F(TeardownTest, PhasesRunOnceInOrderAndAStepAddedDuringItsPhaseRunsWithIt) {
  note(TeardownPhase::widgets, "widgets");
  note(TeardownPhase::sessions, "sessions");
  note(TeardownPhase::connections, "connections");
  note(TeardownPhase::overlays, "overlays");
  handles.push_back(teardown.add(TeardownPhase::timers, [this] {
    seen.push_back("timers");
    note(TeardownPhase::timers, "timers, added");
  }));
  EXPECT_FALSE(teardown.going());
  teardown.runThrough(TeardownPhase::connections);
  EXPECT_TRUE(teardown.going());
  EXPECT_TRUE(windowIsGoing(&window));
  EXPECT_EQ(seen, (std::vector<std::string>{"timers", "timers, added", "overlays", "connections"}));
  teardown.run();
  teardown.run();
  EXPECT_EQ(seen, (std::vector<std::string>{"timers", "timers, added", "overlays", "connections", "sessions", "widgets"}));
}

TEST_F(TeardownTest, ADroppedStepNeverRuns) {
  note(TeardownPhase::sessions, "kept");
  { TeardownHandle dropped = teardown.add(TeardownPhase::sessions, [this] { seen.push_back("dropped"); }); }
  teardown.run();
  EXPECT_EQ(seen, std::vector<std::string>{"kept"});
}

TEST_F(TeardownTest, ViewsAreCutFromTheSourcesBeforeTheSessionsCloseWhileTheSourcesStayWired) {
  auto* view = new QLabel(&window);
  auto* nested = new QLabel(view);
  ObservableFlag model;
  ObservableText childValue(QString(), &model);
  QObject listener;  // another model, outside the window
  int viewHeard = 0;
  int listenerHeard = 0;
  QObject::connect(&model, &ObservableFlag::changed, view, [&] { ++viewHeard; });
  QObject::connect(&childValue, &ObservableText::changed, nested, [&] { ++viewHeard; });
  QObject::connect(&model, &ObservableFlag::changed, &listener, [&] { ++listenerHeard; });
  teardown.addSource(&model);
  handles.push_back(teardown.add(TeardownPhase::sessions, [&] {
    model.set(true);
    childValue.set(QStringLiteral("closed"));
  }));
  model.set(false);
  model.set(true);
  model.set(false);
  EXPECT_EQ(viewHeard, 2);
  teardown.run();
  EXPECT_EQ(viewHeard, 2) << "a view heard a model while the sessions closed";
  EXPECT_EQ(listenerHeard, 3) << "the model's own wiring was cut";
}

TEST_F(TeardownTest, ListedSourcesAreLookedUpWhenTheViewsAreCut) {
  auto* view = new QLabel(&window);
  std::unique_ptr<ObservableFlag> later;
  handles.push_back(teardown.addSources([&]() -> std::vector<QObject*> { return {later.get()}; }));
  later = std::make_unique<ObservableFlag>();
  int heard = 0;
  QObject::connect(later.get(), &ObservableFlag::changed, view, [&] { ++heard; });
  teardown.runThrough(TeardownPhase::connections);
  later->set(true);
  EXPECT_EQ(heard, 0);
}

TEST_F(TeardownTest, TheWindowsTimersStopAndItsPopupsHide) {
  window.show();
  auto* timer = new QTimer(&window);
  timer->start(10s);
  auto* popup = new QWidget(&window, Qt::Popup);
  popup->show();
  auto* dialog = new QWidget(&window, Qt::Dialog);
  dialog->show();
  handles.push_back(teardown.add(TeardownPhase::overlays, [&] { EXPECT_FALSE(timer->isActive()); }));
  teardown.runThrough(TeardownPhase::overlays);
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TeardownTest, AWidgetMadeInAGoingWindowIsCountedAndOneMadeElsewhereIsNot) {
  auto* pane = new QWidget(&window);
  QWidget elsewhere;
  handles.push_back(teardown.add(TeardownPhase::sessions, [&] {
    new QLabel(pane);
    new QLabel(&elsewhere);
  }));
  teardown.run();
  EXPECT_EQ(teardown.widgetsBuiltWhileGoing(), 1);
  EXPECT_FALSE(windowIsGoing(&elsewhere));
}

TEST_F(TeardownTest, APageGoingAloneCutsItsViewsBeforeItsSessionCloses) {
  auto* page = new QWidget(&window);
  auto* chat = new QLabel(page);
  auto* other = new QLabel(&window);
  ObservableFlag chatModel;
  teardown.addSource(&chatModel);
  int chatHeard = 0;
  int otherHeard = 0;
  QObject::connect(&chatModel, &ObservableFlag::changed, chat, [&] { ++chatHeard; });
  QObject::connect(&chatModel, &ObservableFlag::changed, other, [&] { ++otherHeard; });
  auto* pageTimer = new QTimer(page);
  pageTimer->start(10s);
  {
    PageTeardown pageTeardown(teardown, *page);
    pageTeardown.add(TeardownPhase::sessions, [&] {
      seen.push_back("page session");
      chatModel.set(true);
    });
    pageTeardown.run();
    pageTeardown.run();
  }
  EXPECT_EQ(seen, std::vector<std::string>{"page session"});
  EXPECT_EQ(chatHeard, 0);
  EXPECT_EQ(otherHeard, 1) << "the rest of the window still watches its models";
  EXPECT_FALSE(pageTimer->isActive());
  EXPECT_FALSE(teardown.going());
  teardown.run();
  EXPECT_EQ(seen, std::vector<std::string>{"page session"});
}

TEST_F(TeardownTest, APagesStepsRunWithTheWindowsPhasesAndNotAgainWhenThePageGoes) {
  auto* page = new QWidget(&window);
  auto pageTeardown = std::make_unique<PageTeardown>(teardown, *page);
  pageTeardown->add(TeardownPhase::sessions, [&] { seen.push_back("page session"); });
  note(TeardownPhase::connections, "window connections");
  note(TeardownPhase::widgets, "window widgets");
  teardown.run();
  pageTeardown->run();
  EXPECT_EQ(seen, (std::vector<std::string>{"window connections", "page session", "window widgets"}));
}

TEST_F(TeardownTest, AStepsAsynchronousEndIsCountedUntilItEnds) {
  ManualClock time;
  teardown.keepUntilDone([](UiClock clock) -> QCoro::Task<void> { co_await clock.sleep(1s); }(time.clock()));
  // A failed end is counted out as well.
  teardown.keepUntilDone([](bool refuse) -> QCoro::Task<void> {
    if (refuse) throw std::runtime_error("refused");
    co_return;
  }(true));
  EXPECT_EQ(teardown.pendingEnds(), 1u);
  time.advance(1s);
  EXPECT_EQ(teardown.pendingEnds(), 0u);
}

TEST(PendingSleepsTest, DelayedStepsStopWhileSleepsStillEnd) {
  ManualClock time;
  PendingSleeps sleeps;
  const UiClock clock = sleeps.gate(time.clock());
  int steps = 0;
  bool woke = false;
  clock.later(1s, [&] { ++steps; });
  auto sleeper = [](UiClock clock, bool& woke) -> QCoro::Task<void> {
    co_await clock.sleep(2s);
    woke = true;
  }(clock, woke);
  time.advance(1s);
  EXPECT_EQ(steps, 1);
  clock.later(1s, [&] { ++steps; });
  sleeps.stopDelayedSteps();
  time.advance(1s);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace marovane::ui::testing
