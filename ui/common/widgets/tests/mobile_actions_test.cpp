// The mobile-actions bar: its stored position, where it is placed, its buttons and how the
// dialog manager hides an entry of its own.

#include <gtest/gtest.h>

#include <QToolButton>
#include <map>

#include "common/widgets/draggable_key_position.h"
#include "common/widgets/mobile_actions_overlay.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/marovane_impl.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// UI-only local options in memory, with every write recorded.
struct FakeUiOptions {
  std::map<QString, QString> values;
  std::vector<std::pair<QString, QString>> writes;
  DraggableKeyPosition::Storage storage() {
    return {[this](const QString& key) { return values[key]; },
            [this](const QString& key, const QString& value) {
              values[key] = value;
              writes.emplace_back(key, value);
            }};
  }
};

class DraggableKeyPositionTest : public ::testing::Test {
 protected:
  FakeUiOptions options;
  testing::ManualClock time;
};

TEST_F(DraggableKeyPositionTest, LoadsXYTextAndMarksAnythingElseInvalid) {
  const struct {
    const char* stored;
    std::optional<QPointF> offset;
  } cases[] = {{"10,20", QPointF(10, 20)}, {"-3.5, 7", QPointF(-3.5, 7)}, {"", std::nullopt},
               {"abc", std::nullopt},      {"1,2,3", std::nullopt},        {"1,", std::nullopt}};
  for (const auto& c : cases) {
    options.values[kDraggablePositionMobileKey] = QString::fromLatin1(c.stored);
    DraggableKeyPosition position(kDraggablePositionMobileKey, options.storage(), time.clock());
    position.load();
    EXPECT_EQ(position.isInvalid(), !c.offset) << c.stored;
    if (c.offset) {
      EXPECT_EQ(position.offset(), *c.offset) << c.stored;
    }
  }
}

TEST_F(DraggableKeyPositionTest, UpdatesAreStoredOnceTheyRest) {
  {
    DraggableKeyPosition position(kDraggablePositionMobileKey, options.storage(), time.clock());
    position.update(QPointF(1, 2));
    time.advance(200ms);
    position.update(QPointF(30, 40.5));
    time.advance(499ms);
    EXPECT_TRUE(options.writes.empty());
    time.advance(1ms);
    ASSERT_EQ(options.writes.size(), 1u);
    EXPECT_EQ(options.writes[0], std::make_pair(kDraggablePositionMobileKey, u"30.0,40.5"_s));

    // A window that closes before the delay ends still keeps the last offset.
    position.update(QPointF(5, 6));
  }
  ASSERT_EQ(options.writes.size(), 2u);
  EXPECT_EQ(options.writes[1].second, u"5.0,6.0"_s);
  time.advance(1s);
  EXPECT_EQ(options.writes.size(), 2u);
}

TEST_F(DraggableKeyPositionTest, TryAdjustKeepsTheBoxInsideTheView) {
  const QSizeF view(800, 600);  // 572 usable in height: 28 stay free at the bottom
  const struct {
    const char* name;
    QPointF from;
    QPointF to;
  } cases[] = {
      {"inside stays", QPointF(100, 100), QPointF(100, 100)},
      {"too far right", QPointF(700, 100), QPointF(600, 100)},
      {"into the bottom reserve", QPointF(100, 540), QPointF(100, 527)},
      {"both", QPointF(790, 590), QPointF(600, 527)},
      {"left of the view", QPointF(-30, 100), QPointF(0, 100)},
      {"above the view", QPointF(100, -0.5), QPointF(100, 0)},
  };
  for (const auto& c : cases) {
    FakeUiOptions local;
    DraggableKeyPosition position(kDraggablePositionMobileKey, local.storage(), time.clock());
    position.update(c.from);
    time.advance(1s);
    local.writes.clear();
    position.tryAdjust(200, 45, 1.0, view);  // box 200 x 45
    EXPECT_EQ(position.offset(), c.to) << c.name;
    time.advance(1s);
    EXPECT_EQ(local.writes.size(), c.from == c.to ? 0u : 1u) << c.name << ": stored only when it moved";
  }
  // Never below 0, even when the box is larger than the view.
  DraggableKeyPosition position(kDraggablePositionMobileKey, options.storage(), time.clock());
  position.update(QPointF(50, 50));
  position.tryAdjust(200, 45, 2.0, QSizeF(300, 100));
  EXPECT_EQ(position.offset(), QPointF(0, 0));
}

TEST(DraggableKeyPositionFormat, EveryDigitOfTheDoubleReadsBack) {
  const struct {
    QPointF offset;
    const char* text;
  } cases[] = {
      {QPointF(20, 80), "20.0,80.0"},
      {QPointF(1234.5678, 0.1), "1234.5678,0.1"},
      {QPointF(15.5, 40), "15.5,40.0"},
      {QPointF(-3.25, 1.0 / 3), "-3.25,0.3333333333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DraggableKeyPosition::format(c.offset), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(DraggableKeyPosition::parse(DraggableKeyPosition::format(c.offset)), c.offset) << c.text;
  }
}

class DraggablePositionsCoreTest : public testing::StandinTest {};

TEST_F(DraggablePositionsCoreTest, MobilePositionRoundTripsThroughTheUiOptions) {
  testing::ManualClock time;
  {
    DraggablePositions positions(uiOptionStorage(bridge), time.clock());
    positions.load();
    EXPECT_TRUE(positions.mobileActions.isInvalid());
    positions.mobileActions.update(QPointF(12, 34.5));
    time.advance(DraggableKeyPosition::kStoreDelay);
  }
  testing::deliverReplies();
  DraggablePositions again(uiOptionStorage(bridge), time.clock());
  again.load();
  EXPECT_EQ(again.mobileActions.offset(), QPointF(12, 34.5));
  EXPECT_EQ(bridge.getLocalUiOption(u"draggablePositionMobile"_s).value(), u"12.0,34.5"_s);
}

TEST(MobileActionsOverlayTest, ScaleNeverBelowPoint85AndFirstPlaceIsBottomCentre) {
  EXPECT_DOUBLE_EQ(mobileActionsScale(0.1), 0.85);
  EXPECT_DOUBLE_EQ(mobileActionsScale(0.425), 0.85);
  EXPECT_DOUBLE_EQ(mobileActionsScale(1.0), 2.0);

  testing::ManualClock time;
  FakeUiOptions options;
  DraggableKeyPosition position(kDraggablePositionMobileKey, options.storage(), time.clock());
  position.load();
  placeMobileActions(position, QSizeF(1000, 700), 1.0);
  EXPECT_EQ(position.offset(), QPointF(400, 575));
  // A stored position is kept inside instead.
  placeMobileActions(position, QSizeF(500, 500), 1.0);
  EXPECT_EQ(position.offset(), QPointF(300, 427));
}

TEST(MobileActionsOverlayTest, EntryShowsTheBarWithTheSessionActions) {
  testing::ManualClock time;
  FakeUiOptions options;
  DraggableKeyPosition position(kDraggablePositionMobileKey, options.storage(), time.clock());
  position.load();
  QWidget overlay;
  overlay.resize(800, 600);
  overlay.show();
  QStringList pressed;
  MobileActionsSession session{.canvasScale = [] { return 0.2; },
                               .input = {.onMobileBack = [&] { pressed << u"back"_s; },
                                         .onMobileHome = [&] { pressed << u"home"_s; },
                                         .onMobileApps = [&] { pressed << u"apps"_s; }}};
  int hides = 0;
  DraggableMobileActions* bar = makeMobileActionsOverlayEntry(&overlay, [&] { ++hides; }, session, position);
  EXPECT_EQ(bar->parentWidget(), &overlay);
  EXPECT_DOUBLE_EQ(bar->scale(), 0.85);
  EXPECT_EQ(bar->size(), QSize(170, 38));
  EXPECT_EQ(bar->pos(), QPoint(315, 494));  // ((800 - 170) / 2, 600 - 106.25)

  for (QToolButton* button : {bar->backButton(), bar->homeButton(), bar->recentButton(), bar->hideButton()}) {
    button->click();
  }
  EXPECT_EQ(pressed, (QStringList{u"back"_s, u"home"_s, u"apps"_s}));
  EXPECT_EQ(hides, 1);

  // A smaller window keeps the bar inside it.
  overlay.resize(400, 300);
  QCoreApplication::processEvents();
  EXPECT_LE(bar->geometry().right(), 400);
  EXPECT_LE(bar->geometry().bottom(), 300 - 28);

  // No hide action: no hide button.
  DraggableMobileActions* bare = makeMobileActionsOverlayEntry(&overlay, {}, session, position);
  EXPECT_TRUE(bare->hideButton()->isHidden());
}

TEST(MobileActionsOverlayTest, ManagerHidesOnlyAnEntryOfItsOwn) {
  QWidget host;
  std::vector<std::pair<QString, QString>> writes;
  DialogServices services;
  services.setLocalUiOption = [&](const QString& key, const QString& value) { writes.emplace_back(key, value); };
  OverlayDialogManager dialogs(&host, services);

  dialogs.hideMobileActionsOverlay();
  EXPECT_TRUE(dialogs.mobileActionsOverlayVisible()) << "without an entry of its own nothing changes";
  EXPECT_TRUE(writes.empty());

  QPointer<QWidget> entry = new QWidget(&host);
  dialogs.setMobileActionsOverlayEntry(entry);
  dialogs.hideMobileActionsOverlay(false);
  EXPECT_FALSE(dialogs.mobileActionsOverlayVisible());
  EXPECT_EQ(dialogs.mobileActionsOverlayEntry(), nullptr);
  EXPECT_TRUE(writes.empty()) << "store false changes only the flag";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(entry.isNull());

  dialogs.setMobileActionsOverlayVisible(true, false);
  dialogs.setMobileActionsOverlayEntry(new QWidget(&host));
  dialogs.hideMobileActionsOverlay();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], std::make_pair(u"showMobileActions"_s, u"N"_s));
}

}  // namespace
}  // namespace marovane::ui
