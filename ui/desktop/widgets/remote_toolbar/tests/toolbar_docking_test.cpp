// The docking toolbar: its placement arithmetic, the docking sync against the core's stored
// placement (also when a drag or disposal overlaps it), the drag of the handle and the
// auto-collapse on the window clock.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <limits>

#include "desktop/widgets/remote_toolbar/chat_menu.h"
#include "desktop/widgets/remote_toolbar/draggable_show_hide.h"
#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"
#include "desktop/widgets/remote_toolbar/monitor_menu.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_bar.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/remote_toolbar/toolbar_docking.h"
#include "desktop/widgets/remote_toolbar/toolbar_drag.h"
#include "desktop/widgets/remote_toolbar/toolbar_geometry.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_entry_sub_menu.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "generated_bridge/marovane_impl.h"
#include "models/chat_model/chat_model.h"
#include "models/state_global/state_global.h"
#include "libmarovane_test_controls.h"
#include "models/peer_info/peer_info.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

TEST(ToolbarGeometry, FractionsAlignAndTurnWithTheEdge) {
  EXPECT_EQ(alignmentForEdge(ToolbarEdge::top, 0.5), QPointF(0, -1));
  EXPECT_EQ(alignmentForEdge(ToolbarEdge::right, 0.0), QPointF(1, -1));
  EXPECT_EQ(alignmentForEdge(ToolbarEdge::bottom, 1.0), QPointF(1, 1));
  EXPECT_EQ(alignmentForEdge(ToolbarEdge::left, 0.25), QPointF(-1, -0.5));
  EXPECT_EQ(toolbarSizeForEdge(ToolbarEdge::right, QSizeF(300, 40)), QSizeF(40, 300));
  EXPECT_EQ(toolbarSizeForEdge(ToolbarEdge::top, QSizeF(40, 300)), QSizeF(300, 40));
  EXPECT_EQ(toolbarSizeForEdge(ToolbarEdge::left, std::nullopt), QSizeF(40, 360));
  EXPECT_EQ(toolbarOffsetForEdge(ToolbarEdge::bottom, QSizeF(1000, 800), QSizeF(300, 40), 0.5), QPointF(350, 760));
  EXPECT_EQ(toolbarOffsetForEdge(ToolbarEdge::right, QSizeF(1000, 800), QSizeF(40, 300), 1.0), QPointF(960, 500));
}

TEST(ToolbarGeometry, StoredTextsReadAsTheirValueOrAsMissing) {
  struct Case {
    const char* text;
    ToolbarEdge edge;
  };
  for (const Case& c : {Case{"top", ToolbarEdge::top}, Case{"right", ToolbarEdge::right},
                        Case{"bottom", ToolbarEdge::bottom}, Case{"left", ToolbarEdge::left},
                        Case{"Left", ToolbarEdge::top}, Case{"", ToolbarEdge::top}, Case{"middle", ToolbarEdge::top}})
    EXPECT_EQ(toolbarEdgeFromName(QString::fromUtf8(c.text)), c.edge) << c.text;
  for (ToolbarEdge edge : {ToolbarEdge::top, ToolbarEdge::right, ToolbarEdge::bottom, ToolbarEdge::left})
    EXPECT_EQ(toolbarEdgeFromName(toolbarEdgeName(edge)), edge);

  EXPECT_EQ(fractionText(0.5), QStringLiteral("0.5"));
  EXPECT_EQ(fractionText(1.0), QStringLiteral("1.0"));
  EXPECT_EQ(fractionText(0.0), QStringLiteral("0.0"));
  EXPECT_EQ(fractionText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
  EXPECT_EQ(parseFraction(fractionText(0.1 + 0.2)), 0.1 + 0.2);
  for (const char* unusable : {"", "abc", "nan", "NaN", "inf", "-inf", "1e999"})
    EXPECT_EQ(parseFraction(QString::fromUtf8(unusable)), std::nullopt) << unusable;
  EXPECT_EQ(parseFraction(std::nullopt), std::nullopt);
  EXPECT_EQ(parseFraction(QStringLiteral("0.25")), 0.25);

  using Bounds = std::pair<double, double>;
  EXPECT_EQ(usableDragBounds(0.2, 0.8), Bounds(0.2, 0.8));
  EXPECT_EQ(usableDragBounds(std::nullopt, 0.8), Bounds(0.0, 0.8));
  EXPECT_EQ(usableDragBounds(0.8, 0.2), Bounds(0.0, 1.0));
}

TEST(ToolbarGeometry, RawFractionFollowsTheMultiEdgeSetting) {
  const auto x = std::optional<QString>(QStringLiteral("0.3"));
  const auto f = std::optional<QString>(QStringLiteral("0.7"));
  const std::optional<QString> none;
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::top, x, true, f), QStringLiteral("0.7"));
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::top, x, true, none), QStringLiteral("0.3"));
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::right, x, true, none), QStringLiteral("0.5"));
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::top, none, true, QString()), QStringLiteral("0.5"));
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::top, x, false, f), QStringLiteral("0.3"));
  EXPECT_EQ(toolbarRawFraction(ToolbarEdge::top, QString(), false, f), QStringLiteral("0.5"));
}

TEST(ToolbarGeometry, AlignedDragFractionStaysWithinItsBounds) {
  struct Case {
    double pointer, grab, low, extent, high, toolbar, expected;
  };
  // Grabbed 100 px in, window 1000, toolbar 300.
  for (const Case& c : {Case{100, 100, 0, 1000, 1, 300, 0}, Case{900, 100, 0, 1000, 1, 300, 1},
                        Case{450, 100, 0, 1000, 1, 300, 0.5}, Case{100, 100, 0.2, 1000, 0.8, 300, 0.2},
                        Case{900, 100, 0.2, 1000, 0.8, 300, 0.8},
                        // The toolbar does not fit: the middle, raised or lowered to a bound.
                        Case{10, 0, 0, 200, 1, 300, 0.5}, Case{10, 0, 0.6, 200, 1, 300, 0.6},
                        Case{10, 0, 0, 200, 0.4, 300, 0.4}, Case{10, 0, 0, 300, 1, 300, 0.5},
                        // Crossed bounds: the high one wins.
                        Case{100, 100, 0.8, 1000, 0.2, 300, 0.2}})
    EXPECT_DOUBLE_EQ(fractionForAlignedDrag(c.pointer, c.grab, c.low, c.extent, c.high, c.toolbar), c.expected)
        << c.pointer << " " << c.low << "/" << c.high << " extent " << c.extent;
}

TEST(ToolbarGeometry, ANewEdgeWinsOnlyWhenMoreThanFiftyPixelsNearer) {
  const QSizeF view(1000, 800);
  struct Case {
    QPointF pointer;
    ToolbarEdge current, expected;
  };
  for (const Case& c : {Case{{960, 100}, ToolbarEdge::top, ToolbarEdge::right},   // 40 against 100
                        Case{{950, 100}, ToolbarEdge::top, ToolbarEdge::top},     // exactly 50 nearer
                        Case{{920, 120}, ToolbarEdge::top, ToolbarEdge::top},
                        Case{{920, 120}, ToolbarEdge::right, ToolbarEdge::right},
                        Case{{500, 780}, ToolbarEdge::top, ToolbarEdge::bottom},
                        Case{{10, 10}, ToolbarEdge::top, ToolbarEdge::top},       // a tie keeps the earlier
                        Case{{10, 400}, ToolbarEdge::bottom, ToolbarEdge::left}})
    EXPECT_EQ(nearestToolbarEdge(c.pointer, view, c.current), c.expected)
        << c.pointer.x() << "," << c.pointer.y() << " from " << toolbarEdgeName(c.current).toStdString();
}

TEST(ToolbarGeometry, EdgeThicknessThumbShowsRoundedPixels) {
  EdgeThicknessControl control(100, {});
  struct Case {
    double pos;
    const char* text;
  };
  for (const Case& c : {Case{0.5, "85px"}, Case{0.0, "20px"}, Case{(84.5 - 20) / 130, "85px"}, Case{1.0, "150px"}}) {
    control.slider()->setExactPosition(c.pos);
    EXPECT_EQ(control.slider()->thumbText(), QString::fromUtf8(c.text)) << c.pos;
  }
}

class ToolbarDockingTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
    ffi->ffiModel().pi().setIsSet(true);
  }

  void setLocal(const char* key, const QString& value) {
    EXPECT_TRUE(pumpTask(bridge.mainSetLocalOption(QString::fromLatin1(key), value)));
  }
  void setPeer(const char* key, const QString& value) {
    EXPECT_TRUE(pumpTask(ffi->bridge().sessionPeerOption(ffi->sessionId(), QString::fromLatin1(key), value)));
  }
  static bool pumpTask(QCoro::Task<void> task) {
    bool done = false;
    [](QCoro::Task<void> t, bool& flag) -> QCoro::Task<void> {
      co_await std::move(t);
      flag = true;
    }(std::move(task), done);
    return pumpUntil([&] { return done; });
  }
  // Starts the calls counted below afresh (a reset would also forget the registered session).
  void mark() {
    deliverReplies();
    mark_ = journal().size();
  }
  std::vector<Json> since(const std::string& operation) const {
    std::vector<Json> found;
    const Json all = journal();
    for (std::size_t i = mark_; i < all.size(); ++i)
      if (all[i]["op"] == operation) found.push_back(all[i]["args"]);
    return found;
  }
  // The placement writes since the mark, as "key=value".
  std::vector<std::string> placementWrites() const {
    std::vector<std::string> writes;
    for (const auto& args : since("session_peer_option"))
      writes.push_back(args["name"].get<std::string>() + "=" + args["value"].get<std::string>());
    return writes;
  }
  std::size_t mark_ = 0;
  void sync(ToolbarDocking& docking, bool force) { EXPECT_TRUE(pumpTask(docking.syncDockingOptions(force))); }
};

TEST_F(ToolbarDockingTest, SyncPlacesTheToolbarFromTheStoredOptions) {
  struct Case {
    const char* multiEdge;
    const char* edge;
    const char* frac;
    const char* dragX;
    const char* left;
    const char* right;
    ToolbarEdge expectedEdge;
    double expectedFraction;
    bool written;
  };
  const Case cases[] = {
      {"", "", "", "", "", "", ToolbarEdge::top, 0.5, true},
      {"N", "left", "0.1", "0.3", "0.4", "0.8", ToolbarEdge::top, 0.4, true},
      {"Y", "bottom", "1.7", "", "0.2", "0.8", ToolbarEdge::bottom, 0.8, false},
      {"Y", "left", "1.7", "", "0.2", "0.8", ToolbarEdge::left, 1.0, false},
      {"Y", "Left", "", "0.3", "", "", ToolbarEdge::top, 0.3, false},
      {"Y", "", "0.25", "", "", "", ToolbarEdge::top, 0.25, false},
      {"Y", "right", "", "0.3", "", "", ToolbarEdge::right, 0.5, false},
      // A fraction that reads as NaN counts as missing.
      {"Y", "left", "nan", "", "", "", ToolbarEdge::left, 0.5, false},
      // Crossed bounds count as 0 and 1.
      {"N", "", "", "0.9", "0.8", "0.2", ToolbarEdge::top, 0.9, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n);
    mark();
    setLocal(toolbar_keys::kMultiEdge, QString::fromUtf8(c.multiEdge));
    setLocal(toolbar_keys::kDragLeft, QString::fromUtf8(c.left));
    setLocal(toolbar_keys::kDragRight, QString::fromUtf8(c.right));
    setPeer(toolbar_keys::kEdge, QString::fromUtf8(c.edge));
    setPeer(toolbar_keys::kFrac, QString::fromUtf8(c.frac));
    setPeer(toolbar_keys::kDragX, QString::fromUtf8(c.dragX));
    mark();
    // Each case is a window of its own: the cache lives as long as the window.
    context->services().forget<ToolbarDockingCache>();
    ToolbarDocking docking(*context, ffi);
    EXPECT_TRUE(docking.applyCachedAtStart());
    sync(docking, true);
    EXPECT_TRUE(docking.loaded());
    EXPECT_EQ(docking.edge(), c.expectedEdge);
    EXPECT_DOUBLE_EQ(docking.fraction(), c.expectedFraction);
    const std::vector<std::string> expected =
        c.written ? std::vector<std::string>{std::string("remote-menubar-edge=") + toolbarEdgeName(c.expectedEdge).toStdString(),
                                             "remote-menubar-frac=" + fractionText(c.expectedFraction).toStdString()}
                  : std::vector<std::string>{};
    EXPECT_EQ(placementWrites(), expected);
    const auto cached = toolbarDockingOptionsBySession(*context).cached(ffi->sessionId().toString());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->edge, c.expectedEdge);
    ++n;
  }
  // The stored bounds stay as they were.
  EXPECT_EQ(bridge.mainGetLocalOption(QString::fromLatin1(toolbar_keys::kDragLeft)).value_or(QString()),
            QStringLiteral("0.8"));
}

TEST_F(ToolbarDockingTest, MultiEdgeSwitchedOnOverACachedPlacementAppliesAndStoresIt) {
  const QString session = ffi->sessionId().toString();
  toolbarDockingOptionsBySession(*context).cache(ToolbarEdge::top, false, session, 0.3);
  setLocal(toolbar_keys::kMultiEdge, QStringLiteral("Y"));
  setPeer(toolbar_keys::kEdge, QStringLiteral("left"));
  mark();
  ToolbarDocking docking(*context, ffi);
  EXPECT_FALSE(docking.applyCachedAtStart());
  EXPECT_TRUE(docking.loaded()) << "shown at once";
  sync(docking, false);
  EXPECT_EQ(docking.edge(), ToolbarEdge::top);
  EXPECT_DOUBLE_EQ(docking.fraction(), 0.3);
  EXPECT_EQ(placementWrites(), (std::vector<std::string>{"remote-menubar-edge=top", "remote-menubar-frac=0.3"}));
  // In line with the setting now: a later sync without force reads nothing.
  mark();
  sync(docking, false);
  EXPECT_TRUE(since("session_get_option").empty());

  // Switched off again over a placement made with it on: a new toolbar loads at once.
  toolbarDockingOptionsBySession(*context).cache(ToolbarEdge::left, true, session, 0.3);
  setLocal(toolbar_keys::kMultiEdge, QStringLiteral("N"));
  ToolbarDocking again(*context, ffi);
  EXPECT_TRUE(again.applyCachedAtStart());
  EXPECT_FALSE(again.loaded());
  sync(again, true);
  EXPECT_EQ(again.edge(), ToolbarEdge::top);
}

TEST_F(ToolbarDockingTest, NoPlacementBeforeThePeerInformation) {
  ffi->ffiModel().pi().setIsSet(false);
  ToolbarDocking docking(*context, ffi);
  sync(docking, true);
  EXPECT_FALSE(docking.loaded());
  EXPECT_TRUE(since("session_get_option").empty());
  ffi->ffiModel().pi().setIsSet(true);
  sync(docking, true);
  EXPECT_TRUE(docking.loaded());
}

TEST_F(ToolbarDockingTest, ADragDuringASyncDropsItsResultAndOneSyncFollowsTheDrop) {
  ToolbarDocking docking(*context, ffi);
  docking.setToolbarSize(QSizeF(300, 40));
  ToolbarDragTracker drag(docking, false);
  mark();
  mvtest_hold("session_get_option");
  bool done = false;
  [](ToolbarDocking& d, bool& flag) -> QCoro::Task<void> {
    co_await d.syncDockingOptions(true);
    flag = true;
  }(docking, done);
  deliverReplies();
  ASSERT_EQ(since("session_get_option").size(), 1u) << "waits on the fraction";
  const QSizeF view(1000, 800);
  drag.start(view);
  drag.update(QPointF(100, 20), view);
  mvtest_release("session_get_option");
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_FALSE(docking.loaded()) << "the sync's result is dropped";
  EXPECT_TRUE(docking.pendingSync());
  EXPECT_TRUE(placementWrites().empty());

  drag.commit();
  EXPECT_TRUE(docking.loaded() || docking.edge() == ToolbarEdge::top);
  const double dropped = docking.fraction();
  EXPECT_LT(dropped, 0.5);
  EXPECT_EQ(placementWrites(), (std::vector<std::string>{"remote-menubar-edge=top",
                                                         "remote-menubar-frac=" + fractionText(dropped).toStdString(),
                                                         "remote-menubar-drag-x=" + fractionText(dropped).toStdString()}));
  const std::size_t reads = since("session_get_option").size();
  clock.advance(std::chrono::milliseconds(0));
  ASSERT_TRUE(pumpUntil([&] { return !docking.pendingSync(); }));
  // The sync after the drop finds the cache in line with the setting and keeps the drop.
  EXPECT_EQ(since("session_get_option").size(), reads);
  EXPECT_DOUBLE_EQ(docking.fraction(), dropped);
  clock.advance(std::chrono::milliseconds(0));
  EXPECT_EQ(clock.pending(), 0u) << "only one sync follows";
}

TEST_F(ToolbarDockingTest, DisposalDuringASyncAppliesAndWritesNothing) {
  auto docking = std::make_unique<ToolbarDocking>(*context, ffi);
  mark();
  mvtest_hold("session_get_option");
  bool done = false;
  [](ToolbarDocking& d, bool& flag) -> QCoro::Task<void> {
    co_await d.syncDockingOptions(true);
    flag = true;
  }(*docking, done);
  deliverReplies();
  docking->dispose();
  mvtest_release("session_get_option");
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_FALSE(docking->loaded());
  EXPECT_TRUE(placementWrites().empty());
  EXPECT_FALSE(toolbarDockingOptionsBySession(*context).cached(ffi->sessionId().toString()));
}

TEST_F(ToolbarDockingTest, DragFollowsTheGrabPointWithinTheBounds) {
  struct Case {
    const char* left;
    const char* right;
    double x;
    double expected;
  };
  for (const Case& c : {Case{"", "", 100, 0}, Case{"", "", 900, 1}, Case{"0.2", "0.8", 100, 0.2},
                        Case{"0.2", "0.8", 900, 0.8}, Case{"0.8", "0.2", 900, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.left << "/" << c.right << " x=" << c.x);
    setLocal(toolbar_keys::kDragLeft, QString::fromUtf8(c.left));
    setLocal(toolbar_keys::kDragRight, QString::fromUtf8(c.right));
    ToolbarDocking docking(*context, ffi);
    docking.setToolbarSize(QSizeF(300, 40));
    ToolbarDragTracker drag(docking, false);
    drag.readBounds();
    const QSizeF view(1000, 800);
    // The toolbar lies at 350..650; grabbed 100 px from its left end.
    drag.pointerDown(QPointF(450, 10));
    drag.start(view);
    EXPECT_EQ(drag.grabOffset(), QPointF(100, 10));
    drag.update(QPointF(c.x, 300), view);
    EXPECT_EQ(docking.previewEdge(), ToolbarEdge::top) << "stays on top without multi-edge docking";
    EXPECT_DOUBLE_EQ(docking.previewFraction().value_or(-1), c.expected);
  }
}

TEST_F(ToolbarDockingTest, UnusableBoundsAreWrittenAsDefaultsAndCrossedOnesKept) {
  struct Case {
    const char* left;
    const char* right;
    std::vector<std::string> writes;
    double low, high;
  };
  const Case cases[] = {
      {"", "", {"remote-menubar-drag-left=0.0", "remote-menubar-drag-right=1.0"}, 0, 1},
      {"nan", "0.7", {"remote-menubar-drag-left=0.0"}, 0, 0.7},
      {"0.2", "inf", {"remote-menubar-drag-right=1.0"}, 0.2, 1},
      {"0.8", "0.2", {}, 0, 1},
      {"0.0", "1.0", {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << "/" << c.right);
    setLocal(toolbar_keys::kDragLeft, QString::fromUtf8(c.left));
    setLocal(toolbar_keys::kDragRight, QString::fromUtf8(c.right));
    mark();
    ToolbarDocking docking(*context, ffi);
    ToolbarDragTracker drag(docking, true);
    drag.readBounds();
    std::vector<std::string> writes;
    for (const auto& args : since("main_set_local_option"))
      writes.push_back(args["key"].get<std::string>() + "=" + args["value"].get<std::string>());
    EXPECT_EQ(writes, c.writes);
    EXPECT_DOUBLE_EQ(drag.leftBound(), c.low);
    EXPECT_DOUBLE_EQ(drag.rightBound(), c.high);
    deliverReplies();
  }
  EXPECT_EQ(bridge.mainGetLocalOption(QString::fromLatin1(toolbar_keys::kDragLeft)).value_or(QString()),
            QStringLiteral("0.0"));
}

TEST_F(ToolbarDockingTest, MultiEdgeDragTurnsTheToolbarOntoTheNearerEdgeAndStoresIt) {
  ToolbarDocking docking(*context, ffi);
  docking.setToolbarSize(QSizeF(300, 40));
  ToolbarDragTracker drag(docking, true);
  const QSizeF view(1000, 800);
  drag.pointerDown(QPointF(500, 20));
  drag.start(view);
  drag.update(QPointF(940, 100), view);
  EXPECT_EQ(docking.previewEdge(), ToolbarEdge::top) << "60 px nearer the right edge is not enough from 100";
  drag.update(QPointF(960, 400), view);
  EXPECT_EQ(docking.previewEdge(), ToolbarEdge::right);
  // Turned on the side the toolbar is 40 x 300; the grab along it is its 150 px, held within.
  EXPECT_DOUBLE_EQ(docking.previewFraction().value_or(-1), (400.0 - 150) / 500);
  mark();
  drag.commit();
  EXPECT_FALSE(docking.dragging());
  EXPECT_FALSE(docking.previewEdge());
  EXPECT_EQ(docking.edge(), ToolbarEdge::right);
  EXPECT_EQ(placementWrites(), (std::vector<std::string>{"remote-menubar-edge=right", "remote-menubar-frac=0.5"}));
  const auto cached = toolbarDockingOptionsBySession(*context).cached(ffi->sessionId().toString());
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, (ToolbarDockingOptions{ToolbarEdge::right, 0.5, true}));
}

TEST_F(ToolbarDockingTest, ChatOffersTextAndVoiceAndOpensBelowTheButton) {
  const Translator translate(coreTranslate(ffi->bridge()), QStringLiteral("en"));
  std::vector<QString> labels;
  std::vector<std::unique_ptr<QWidget>> items;
  for (QWidget* item : buildMenuItems(chatMenuEntries(ffi, translate, nullptr), {})) {
    items.emplace_back(item);
    if (auto* label = item->findChild<QLabel*>()) labels.push_back(label->text());
  }
  EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Text chat"), QStringLiteral("Voice call")}));

  QWidget window;
  window.resize(400, 300);
  auto* button = new QWidget(&window);
  button->setGeometry(100, 50, 32, 32);
  EXPECT_EQ(chatStartPosition(button), std::nullopt) << "not laid out on screen yet";
  window.show();
  EXPECT_EQ(chatStartPosition(button), QPointF(100, 94)) << "12 px below the button, not over it";
}

TEST_F(ToolbarDockingTest, AnOpenSubmenuRebuildsItsEntriesInPlace) {
  QWidget window;
  window.resize(600, 400);
  int state = 0;
  int builds = 0;
  auto* button = new IconSubmenuButton(
      ffi,
      [&]() -> QCoro::Task<MenuEntries> {
        ++builds;
        co_return MenuEntries{toolbarMenuButton(ffi, QStringLiteral("state %1").arg(state), [] {})};
      },
      QStringLiteral("Menu"), QStringLiteral("assets/actions.svg"), nullptr, 32, &window);
  button->move(100, 10);
  window.show();
  button->rebuild([&] { ++state; });
  EXPECT_EQ(state, 1) << "the update runs even with no menu open";
  EXPECT_EQ(builds, 0);

  button->open();
  ASSERT_TRUE(pumpUntil([&] { return button->shownMenu() != nullptr; }));
  QPointer<QWidget> first = button->shownMenu();
  EXPECT_EQ(first->findChild<QLabel*>()->text(), QStringLiteral("state 1"));
  const QPoint where = first->findChild<QLabel*>()->mapTo(&window, QPoint(0, 0));
  button->rebuild([&] { ++state; });
  // The closed card goes with the deferred deletions of the loop's turn.
  ASSERT_TRUE(pumpUntil([&] { return button->shownMenu() != nullptr && first.isNull(); }, std::chrono::seconds(10),
                        [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }));
  EXPECT_TRUE(button->menuOpen());
  EXPECT_EQ(builds, 2);
  auto* label = button->shownMenu()->findChild<QLabel*>();
  EXPECT_EQ(label->text(), QStringLiteral("state 2"));
  EXPECT_EQ(label->mapTo(&window, QPoint(0, 0)), where) << "at the same place";
}

TEST_F(ToolbarDockingTest, AToolbarMenusEntriesAreAButtonHighWithTheirSubmenus) {
  QWidget window;
  window.resize(600, 400);
  auto* button = new IconSubmenuButton(
      ffi,
      [&]() -> QCoro::Task<MenuEntries> {
        co_return MenuEntries{
            toolbarMenuButton(ffi, QStringLiteral("Text chat"), [] {}), std::make_shared<MenuEntryDivider>(),
            std::make_shared<MenuEntrySubMenu>(QStringLiteral("More"),
                                               MenuEntries{toolbarMenuButton(ffi, QStringLiteral("Inner"), [] {})})};
      },
      QStringLiteral("Menu"), QStringLiteral("assets/actions.svg"), nullptr, 32, &window);
  window.show();
  button->open();
  ASSERT_TRUE(pumpUntil([&] { return button->shownMenu() != nullptr; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QList<PopupMenuItem*> items = button->shownMenu()->findChildren<PopupMenuItem*>();
  ASSERT_EQ(items.size(), 2);
  for (PopupMenuItem* item : items) EXPECT_GE(item->height(), toolbar_theme::menuButtonHeight);
  for (PopupMenuDivider* divider : button->shownMenu()->findChildren<PopupMenuDivider*>()) {
    EXPECT_LT(divider->height(), toolbar_theme::menuButtonHeight);
  }
}

TEST_F(ToolbarDockingTest, AFailedFirstReadStillShowsTheToolbarAtTheTopMiddle) {
  page->resize(1000, 800);
  ToolbarState state(ffi->bridge());
  RemoteToolbarInputs inputs;
  inputs.peerId = QStringLiteral("123");
  inputs.ffi = ffi;
  inputs.toolbarState = &state;
  mark();
  mvtest_fail_next("session_get_option", "1", "broken");
  RemoteToolbar toolbar(*context, std::move(inputs), page.get());
  clock.advance(std::chrono::milliseconds(0));
  ASSERT_TRUE(pumpUntil([&] { return toolbar.shown(); }));
  EXPECT_EQ(toolbar.docking().edge(), ToolbarEdge::top);
  EXPECT_DOUBLE_EQ(toolbar.docking().fraction(), 0.5);
  deliverReplies();
  EXPECT_TRUE(placementWrites().empty()) << "nothing read, nothing stored";
  EXPECT_FALSE(toolbarDockingOptionsBySession(*context).cached(ffi->sessionId().toString()));
}

class RemoteToolbarTest : public ToolbarDockingTest {
 protected:
  void SetUp() override {
    ToolbarDockingTest::SetUp();
    page->resize(1000, 800);
    state = new ToolbarState(ffi->bridge(), page.get());
    RemoteToolbarInputs inputs;
    inputs.peerId = QStringLiteral("123");
    inputs.ffi = ffi;
    inputs.toolbarState = state;
    inputs.setOnEnterOrLeaveImage = [this](std::uintptr_t, std::function<void(bool)> l) { listener = std::move(l); };
    inputs.removeOnEnterOrLeaveImage = [this](std::uintptr_t) { listener = nullptr; };
    toolbar = new RemoteToolbar(*context, std::move(inputs), page.get());
    page->show();
    clock.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(pumpUntil([&] { return toolbar->shown(); }));
  }
  ToolbarState* state = nullptr;
  RemoteToolbar* toolbar = nullptr;
  std::function<void(bool)> listener;
};

TEST_F(RemoteToolbarTest, ShowsExpandedAtTheTopCentreAndCollapsesFiveSecondsAfterThePointerEntered) {
  EXPECT_EQ(toolbar->docking().edge(), ToolbarEdge::top);
  EXPECT_EQ(toolbar->y(), 0);
  EXPECT_NEAR(toolbar->x() + toolbar->width() / 2.0, 500, 1);
  EXPECT_FALSE(toolbar->barFrame()->isHidden());
  ASSERT_TRUE(listener);
  listener(true);
  clock.advance(std::chrono::milliseconds(4999));
  EXPECT_FALSE(toolbar->collapseState().collapse());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(toolbar->collapseState().collapse());
  EXPECT_TRUE(toolbar->barFrame()->isHidden()) << "only the handle is left";
  deliverReplies();
  for (const auto& args : since("session_toggle_option"))
    EXPECT_NE(args["value"], "collapse_toolbar") << "the auto-collapse is not stored";

  // Expanded again by the handle; the pointer left the image: no collapse.
  toolbar->strip()->showHideButton()->click();
  EXPECT_FALSE(toolbar->collapseState().collapse());
  listener(false);
  clock.advance(std::chrono::seconds(6));
  EXPECT_FALSE(toolbar->collapseState().collapse());
}

TEST_F(RemoteToolbarTest, TheChatWindowOpensBesideTheToolbarAtAnyEdgeNeverOverIt) {
  setLocal(toolbar_keys::kMultiEdge, QStringLiteral("Y"));
  for (const char* edge : {"top", "left", "bottom", "right"}) {
    SCOPED_TRACE(edge);
    setPeer(toolbar_keys::kEdge, QString::fromLatin1(edge));
    pumpTask(toolbar->docking().syncDockingOptions(true));
    clock.advance(std::chrono::milliseconds(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::optional<QPointF> at = chatStartPosition(toolbar->bar()->chatMenu());
    ASSERT_TRUE(at.has_value());
    const QRect chat(at->toPoint(), ChatModel::kChatWindowSize);
    EXPECT_FALSE(chat.intersects(toolbar->geometry()))
        << "chat at " << chat.x() << "," << chat.y() << ", toolbar at " << toolbar->x() << "," << toolbar->y() << " "
        << toolbar->width() << "x" << toolbar->height();
  }
}

TEST_F(RemoteToolbarTest, ABarLongerThanThePageScrollsAlongItsEdge) {
  page->resize(150, 800);
  EXPECT_LE(toolbar->width(), 150);
  auto* scroll = toolbar->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(toolbar->bar()->width(), toolbar->bar()->sizeHint().width()) << "the buttons keep their size";
}

TEST_F(RemoteToolbarTest, AButtonThatAppearsPlacesTheToolbarAnew) {
  const int before = toolbar->width();
  ffi->ffiModel().pi().setDisplays({Display{}, Display{.x = 1920}});
  toolbar->bar()->refresh();
  EXPECT_FALSE(toolbar->bar()->monitorMenu()->isHidden());
  EXPECT_GT(toolbar->width(), before);
  EXPECT_NEAR(toolbar->x() + toolbar->width() / 2.0, 500, 1) << "still centred";
  clock.advance(std::chrono::milliseconds(0));
  EXPECT_EQ(toolbar->docking().toolbarSize(), QSizeF(toolbar->size()));
}

TEST_F(RemoteToolbarTest, NewInputsFromThePageSyncThePlacementAfterTheNextFrame) {
  // Placed on the left with multi-edge docking on; then the setting goes off.
  setLocal(toolbar_keys::kMultiEdge, QStringLiteral("Y"));
  setPeer(toolbar_keys::kEdge, QStringLiteral("left"));
  pumpTask(toolbar->docking().syncDockingOptions(true));
  ASSERT_EQ(toolbar->docking().edge(), ToolbarEdge::left);
  setLocal(toolbar_keys::kMultiEdge, QStringLiteral("N"));
  mark();
  toolbar->updateInputs();
  EXPECT_TRUE(since("session_get_option").empty()) << "not before the next frame";
  clock.advance(std::chrono::milliseconds(0));
  ASSERT_TRUE(pumpUntil([&] { return toolbar->docking().edge() == ToolbarEdge::top; }));
  EXPECT_EQ(toolbar->y(), 0);
}

TEST_F(RemoteToolbarTest, APinnedToolbarNeverCollapsesByItself) {
  if (!state->pin()) pumpTask(state->switchPin());
  listener(true);
  clock.advance(std::chrono::seconds(6));
  EXPECT_FALSE(toolbar->collapseState().collapse());
}

TEST_F(RemoteToolbarTest, TheMeasuredSizeIsStoredOnlyWhenItChanged) {
  clock.advance(std::chrono::milliseconds(0));
  ASSERT_TRUE(toolbar->docking().toolbarSize());
  EXPECT_EQ(*toolbar->docking().toolbarSize(), QSizeF(toolbar->size()));
  EXPECT_FALSE(toolbar->docking().setToolbarSize(QSizeF(toolbar->size())));
}

TEST_F(RemoteToolbarTest, DraggingTheGripMovesAPictureAndPlacesTheToolbarOnRelease) {
  auto* strip = toolbar->strip();
  const QPointF grip = QPointF(strip->grip()->mapTo(page.get(), QPoint(5, 5)));
  strip->gripPressed(grip);
  strip->gripMoved(grip + QPointF(-300, 200));
  ASSERT_TRUE(strip->dragImage());
  EXPECT_EQ(strip->dragImage()->y(), strip->mapTo(page.get(), QPoint(0, 0)).y()) << "moves only horizontally";
  EXPECT_FALSE(toolbar->preview()->isHidden());
  EXPECT_TRUE(strip->isHidden());
  strip->gripReleased();
  EXPECT_TRUE(toolbar->preview()->isHidden());
  EXPECT_LT(toolbar->docking().fraction(), 0.5);
  EXPECT_EQ(toolbar->docking().edge(), ToolbarEdge::top);
}

TEST_F(RemoteToolbarTest, TheHandleArrowPointsToTheEdgeWhenAPressWouldCollapse) {
  struct Case {
    ToolbarEdge edge;
    bool collapsed;
    const char* picture;
    const char* tooltip;
  };
  for (const Case& c : {Case{ToolbarEdge::top, false, "assets/chevron_up.svg", "Hide Toolbar"},
                        Case{ToolbarEdge::top, true, "assets/chevron_down.svg", "Show Toolbar"},
                        Case{ToolbarEdge::right, false, "assets/chevron_right.svg", "Hide Toolbar"},
                        Case{ToolbarEdge::right, true, "assets/chevron_left.svg", "Show Toolbar"},
                        Case{ToolbarEdge::bottom, false, "assets/chevron_down.svg", "Hide Toolbar"},
                        Case{ToolbarEdge::bottom, true, "assets/chevron_up.svg", "Show Toolbar"},
                        Case{ToolbarEdge::left, false, "assets/chevron_left.svg", "Hide Toolbar"},
                        Case{ToolbarEdge::left, true, "assets/chevron_right.svg", "Show Toolbar"}}) {
    SCOPED_TRACE(::testing::Message() << toolbarEdgeName(c.edge).toStdString() << (c.collapsed ? " collapsed" : ""));
    toolbar->docking().setPlacement(c.edge, 0.5);
    toolbar->collapseState().setCollapse(c.collapsed);
    auto* button = toolbar->strip()->showHideButton();
    EXPECT_EQ(button->property("picture").toString(), QString::fromUtf8(c.picture));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tooltip));
    const QSize strip = toolbar->strip()->size();
    EXPECT_EQ(isHorizontalEdge(c.edge) ? strip.height() : strip.width(), 20);
    // The handle faces the middle of the page: after the bar on top and left, before it otherwise.
    if (!c.collapsed) {
      const QPoint bar = toolbar->barFrame()->pos();
      const QPoint handle = toolbar->strip()->pos();
      const bool barFirst = c.edge == ToolbarEdge::top || c.edge == ToolbarEdge::left;
      const int barAt = isHorizontalEdge(c.edge) ? bar.y() : bar.x();
      const int handleAt = isHorizontalEdge(c.edge) ? handle.y() : handle.x();
      EXPECT_EQ(barAt < handleAt, barFirst);
    }
  }
}

TEST_F(RemoteToolbarTest, TheFullScreenButtonFollowsTheWindow) {
  auto* button = toolbar->strip()->fullscreenButton();
  EXPECT_EQ(button->toolTip(), QStringLiteral("Fullscreen"));
  button->click();
  EXPECT_TRUE(context->stateGlobal().isFullscreen());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Exit Fullscreen"));
  EXPECT_EQ(button->property("picture").toString(), QStringLiteral("assets/fullscreen_exit.svg"));
  button->click();
  EXPECT_FALSE(context->stateGlobal().isFullscreen());
}

}  // namespace
}  // namespace marovane::ui::testing
