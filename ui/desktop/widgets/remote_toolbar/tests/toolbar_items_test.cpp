// The toolbar's item widgets: the pointer track under menu entries and the monitor buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHoverEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/remote_toolbar/monitor_menu.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

class ToolbarItemsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    usePeer({{"flow", "none"}});
    FfiStartArgs args;
    args.id = QStringLiteral("123");
    startSession(args);
    ffi->ffiModel().pi().setDisplays({Display{.width = 1920, .height = 1080}, Display{.x = 1920, .width = 1920, .height = 1080}});
  }

  Translator translator() const { return Translator(coreTranslate(ffi->bridge()), QStringLiteral("en")); }

  void setUserDefault(const char* key, const char* value) {
    [](bridge::MarovaneImpl& b, QString k, QString v) -> QCoro::Task<void> { co_await b.mainSetUserDefaultOption(k, v); }(
        ffi->bridge(), QString::fromLatin1(key), QString::fromLatin1(value));
    deliverReplies();
  }
};

TEST_F(ToolbarItemsTest, HoverOverATrackedEntryBecomesTheLastLocalPositionInWindowCoordinates) {
  QWidget window;
  window.resize(300, 200);
  auto* item = new QWidget(&window);
  item->setGeometry(40, 30, 100, 20);
  trackPointer(item, ffi);
  QHoverEvent hover(QEvent::HoverMove, QPointF(7, 5), QPointF(7, 5), QPointF(1, 1));
  QApplication::sendEvent(item, &hover);
  EXPECT_EQ(ffi->inputModel().lastLocalPosition(), QPointF(47, 35));

  // An untracked sibling leaves the position alone.
  auto* other = new QWidget(&window);
  other->setGeometry(0, 100, 100, 20);
  QHoverEvent elsewhere(QEvent::HoverMove, QPointF(3, 3), QPointF(3, 3), QPointF(1, 1));
  QApplication::sendEvent(other, &elsewhere);
  EXPECT_EQ(ffi->inputModel().lastLocalPosition(), QPointF(47, 35));
}

TEST_F(ToolbarItemsTest, CheckAndRadioEntriesShowTheirValueInRealBoxes) {
  struct Case {
    std::shared_ptr<MenuEntryBase> entry;
    bool radio;
    bool marked;
    bool enabled;
  };
  const Case cases[] = {
      {ckbMenuButton(ffi, QStringLiteral("a"), true, [](bool) {}), false, true, true},
      {ckbMenuButton(ffi, QStringLiteral("b"), false, {}), false, false, false},
      {rdoMenuButton(ffi, QStringLiteral("c"), true, [] {}), true, true, true},
      {rdoMenuButton(ffi, QStringLiteral("d"), false, [] {}), true, false, true},
  };
  for (const auto& c : cases) {
    auto items = c.entry->build({});
    ASSERT_EQ(items.size(), 1u);
    std::unique_ptr<QWidget> item(items[0]);
    QAbstractButton* box = c.radio ? static_cast<QAbstractButton*>(item->findChild<QRadioButton*>())
                                   : item->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), c.marked);
    EXPECT_EQ(box->isEnabled(), c.enabled);
    EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));  // the row takes the press
  }
}

// The widest entries of the toolbar's menus ("Send clipboard keystrokes", "Lock after session
// end") keep room between their words and the card's right edge.
TEST_F(ToolbarItemsTest, TheWidestEntriesWordsKeepRoomBeforeTheMenusEdge) {
  MenuEntries entries{toolbarMenuButton(ffi, QStringLiteral("Send clipboard keystrokes"), [] {}),
                      ckbMenuButton(ffi, QStringLiteral("Lock after session end"), false, [](bool) {})};
  applyToolbarMenuPadding(entries);
  QWidget window;
  window.resize(600, 300);
  auto* panel = new MenuPanel(buildMenuItems(entries, {.height = 30}), std::nullopt, &window);
  panel->resize(panel->sizeHint());
  window.show();
  for (QLabel* words : panel->findChildren<QLabel*>()) {
    if (words->text().isEmpty()) continue;
    SCOPED_TRACE(words->text().toStdString());
    const int end = words->mapTo(panel, QPoint(words->fontMetrics().horizontalAdvance(words->text()), 0)).x();
    EXPECT_GE(panel->width() - end, 10);
  }
}

// An entry's icon takes the text colour of the menu it shows in, which is built before it is.
TEST_F(ToolbarItemsTest, AnEntrysIconTakesTheTextColourOfItsMenu) {
  auto entry = toolbarMenuButton(ffi, QStringLiteral("OS Password"), [] {}, {}, TrailingIconButton{QStringLiteral("edit"), [] {}, 0.8});
  auto items = entry->build({});
  ASSERT_EQ(items.size(), 1u);
  QWidget menu;
  QPalette dark = menu.palette();
  dark.setColor(QPalette::WindowText, Qt::white);
  menu.setPalette(dark);
  items[0]->setParent(&menu);
  auto* icon = menu.findChild<QToolButton*>(QStringLiteral("TrailingIcon"));
  ASSERT_NE(icon, nullptr);
  const QImage drawn = icon->icon().pixmap(icon->iconSize()).toImage();
  int white = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) white += drawn.pixelColor(x, y).alpha() == 255 && drawn.pixelColor(x, y).lightness() > 240;
  }
  EXPECT_GT(white, 0) << "the icon keeps the colour of the palette it was built in";
}

TEST_F(ToolbarItemsTest, TheEditIconInsideItsEntryRunsItsActionThenTheEntrys) {
  std::vector<QString> ran;
  auto entry = toolbarMenuButton(ffi, QStringLiteral("OS Password"), [&] { ran.push_back(QStringLiteral("entry")); }, {},
                                 TrailingIconButton{QStringLiteral("edit"), [&] { ran.push_back(QStringLiteral("icon")); }, 0.8});
  auto items = entry->build({});
  ASSERT_EQ(items.size(), 1u);
  std::unique_ptr<QWidget> item(items[0]);
  auto* icon = item->findChild<QToolButton*>(QStringLiteral("TrailingIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconSize(), QSize(19, 19));
  icon->click();
  EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("icon"), QStringLiteral("entry")}));
}

TEST_F(ToolbarItemsTest, MonitorMenuIsARowOfButtonsWhenTheUserDefaultAsksForIt) {
  auto* current = findIfPresent<CurrentDisplayState>(context->registry(), QStringLiteral("123"));
  ASSERT_NE(current, nullptr);
  current->set(0);
  MonitorMenu menu(ffi, QStringLiteral("123"), translator());
  menu.refresh(0);
  EXPECT_TRUE(menu.row()->isHidden());
  EXPECT_FALSE(menu.submenuButton()->isHidden());
  EXPECT_GT(menu.submenuButton()->look().width, 0);

  setUserDefault("show_monitors_toolbar", "Y");
  menu.refresh(0);
  EXPECT_FALSE(menu.row()->isHidden());
  EXPECT_TRUE(menu.submenuButton()->isHidden());
  ASSERT_EQ(menu.row()->buttons().size(), 2u);
  EXPECT_EQ(menu.row()->buttons()[0]->look().color, QColor::fromRgba(0xFF007459));
  EXPECT_EQ(menu.row()->buttons()[1]->look().color, QColor::fromRgba(0xFF424242));
  EXPECT_TRUE(menu.row()->buttons()[1]->look().tooltip.isEmpty());

  menu.row()->buttons()[1]->click();
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_switch_display").size() == 1; }));
  EXPECT_EQ(callsOf("session_switch_display")[0]["value"], Json::array({1}));
}

// A monitor chosen in the submenu closes the menu with the choice, as the other menus' entries do.
TEST_F(ToolbarItemsTest, ChoosingAMonitorInTheSubmenuClosesIt) {
  auto* current = findIfPresent<CurrentDisplayState>(context->registry(), QStringLiteral("123"));
  ASSERT_NE(current, nullptr);
  current->set(0);
  QWidget window;
  window.resize(600, 400);
  auto* menu = new MonitorMenu(ffi, QStringLiteral("123"), translator(), ToolbarEdge::top, &window);
  menu->refresh(0);
  window.show();
  IconSubmenuButton* button = menu->submenuButton();
  button->open();
  ASSERT_TRUE(pumpUntil([&] { return button->shownMenu() != nullptr; }));
  QPointer<QWidget> shown = button->shownMenu();
  auto* list = shown->findChild<MonitorList*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->buttons().size(), 2u);
  list->buttons()[1]->click();
  ASSERT_TRUE(pumpUntil([&] { return !button->menuOpen(); }, std::chrono::seconds(10),
                        [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }));
  EXPECT_TRUE(shown.isNull());
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_switch_display").size() == 1; }));
  EXPECT_EQ(callsOf("session_switch_display")[0]["value"], Json::array({1}));
}

TEST_F(ToolbarItemsTest, SubmenuListHasTooltipsAndMenuMarginsAndAnAllDisplaysButtonForMultiUiPeers) {
  ffi->ffiModel().pi().isSupportMultiUiSession = true;
  MonitorList list(ffi, QStringLiteral("123"), false, translator());
  list.refresh(-1);
  ASSERT_EQ(list.buttons().size(), 3u);
  EXPECT_EQ(list.buttons()[0]->look().tooltip, QStringLiteral("Monitor 1"));
  EXPECT_EQ(list.buttons()[0]->look().hMargin, 6);
  EXPECT_EQ(list.buttons()[0]->look().vMargin, 12);
  EXPECT_EQ(list.buttons()[2]->look().color, QColor::fromRgba(0xFF007459));  // all displays shown
  EXPECT_GT(list.buttons()[2]->look().width, 0);
}

TEST_F(ToolbarItemsTest, EachMonitorButtonShowsItsOwnNumber) {
  ffi->ffiModel().pi().setDisplays({Display{}, Display{.x = 1920}, Display{.x = 3840}});
  // The picture of a button, shown as current or not.
  auto picture = [&](int index, int current) {
    MonitorList list(ffi, QStringLiteral("123"), false, translator());
    list.refresh(current);
    list.adjustSize();
    return list.buttons().at(static_cast<std::size_t>(index))->grab().toImage();
  };
  // Where two pictures tell their numbers apart: a readable number is a whole glyph of pixels
  // that stand out, not a few where it happens to cross a line of the screen.
  auto differing = [](const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
  };
  const int others = differing(picture(1, 0), picture(2, 0));
  const int currents = differing(picture(0, 0), picture(1, 1));
  // A digit on a face of its own differs in about 70 pixels; one lost in the button's colour in
  // about 25, where it crosses the screen's frame.
  EXPECT_GE(others, 50) << "two other displays";
  EXPECT_GE(currents, 50) << "the current display, one or the other";
}

TEST_F(ToolbarItemsTest, MonitorRowRunsAlongTheDockingEdge) {
  setUserDefault("show_monitors_toolbar", "Y");
  MonitorMenu menu(ffi, QStringLiteral("123"), translator(), ToolbarEdge::left);
  menu.refresh(0);
  auto* layout = static_cast<QBoxLayout*>(menu.row()->layout());
  EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
  menu.setEdge(ToolbarEdge::right);
  EXPECT_EQ(layout->direction(), QBoxLayout::BottomToTop);
  menu.setEdge(ToolbarEdge::bottom);
  EXPECT_EQ(layout->direction(), QBoxLayout::LeftToRight);
}

}  // namespace
}  // namespace marovane::ui::testing
