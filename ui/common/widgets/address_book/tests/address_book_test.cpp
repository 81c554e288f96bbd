// The address-book tab's panel over the window's books: which page it shows, the tag panel's
// chips and permission marks, the tag menu's entries and switch, the chips' filter and menu with
// the rename and colour dialogs, the banners, and the web console's address check.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/view_elements/error_banner.h"
#include "common/widgets/address_book/address_book.h"
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/address_book/address_book_tag_panel.h"
#include "common/widgets/address_book/color_picker_dialog.h"
#include "common/widgets/address_book/tag_names.h"
#include "common/widgets/address_book/web_console.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/peer_card/peer_card_badges.h"
#include "peer_tabs_fixture.h"
#include "testing/task_outcome.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class AddressBookTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  void TearDown() override {
    panel.reset();
    PeerTabsTest::TearDown();
  }
  AddressBook& make(AddressBookSlots slots = {}) {
    AddressBookSetup setup;
    setup.showMenu = recordMenus();
    setup.openUrl = [this](const QString& url) { opened << url; };
    setup.makePeersView = [this](QWidget* parent) -> QWidget* {
      ++viewsMade;
      return new QWidget(parent);
    };
    setup.slots = std::move(slots);
    panel = std::make_unique<AddressBook>(*context, std::move(setup), host.get());
    panel->resize(900, 500);
    panel->show();
    return *panel;
  }
  QStringList chipNames() {
    QStringList names;
    for (const auto& chip : panel->tagPanel()->chips()) names << chip->name();
    return names;
  }
  AddressBookTag* chip(const QString& name) {
    for (const auto& tag : panel->tagPanel()->chips()) {
      if (tag->name() == name) return tag;
    }
    return nullptr;
  }
  QStringList permissionTips() {
    QStringList tips;
    for (QLabel* mark : panel->tagPanel()->permissionRow()->findChildren<QLabel*>()) tips << mark->toolTip();
    return tips;
  }
  void chooseFromChipMenu(const QString& tag, const QString& entry) {
    menus.clear();
    QTest::mouseClick(chip(tag), Qt::RightButton);
    ASSERT_EQ(menus.size(), 1u);
    const MenuItemSpec* item = menus.back().item(entry);
    ASSERT_NE(item, nullptr);
    item->onChosen();
  }
  DialogTextField* nameField() { return shownDialog()->findChild<DialogTextField*>(); }

  std::unique_ptr<AddressBook> panel;
  QStringList opened;
  int viewsMade = 0;
};

TEST_F(AddressBookTest, ThePageFollowsTheLoginAndTheNetwork) {
  putBook(kPersonalAbName, {u"work"_s});
  AddressBook& book = make();
  EXPECT_EQ(book.page(), AddressBook::Page::login);
  EXPECT_EQ(book.loginButton()->text(), u"Login"_s);
  EXPECT_EQ(book.peersView(), nullptr);

  logIn();
  EXPECT_EQ(book.page(), AddressBook::Page::books);
  ASSERT_NE(book.peersView(), nullptr);
  EXPECT_EQ(viewsMade, 1);

  // Cached books do not hide an account that cannot reach its server.
  models().user.networkError.set(u"connection refused"_s);
  EXPECT_EQ(book.page(), AddressBook::Page::networkError);
  EXPECT_EQ(book.peersView(), nullptr);
  models().user.networkError.set(QString());
  EXPECT_EQ(book.page(), AddressBook::Page::books);
  EXPECT_EQ(viewsMade, 2);

  peerViewValues(*context).hideAbTagsPanel.set(true);
  EXPECT_FALSE(book.tagPanel()->isVisible());
  EXPECT_TRUE(book.peersView()->isVisible());
}

TEST_F(AddressBookTest, UntaggedLeadsTheChipsAndTheRowTellsWhatTheBookAllows) {
  struct Case {
    const char* what;
    QString book;
    int rule;
    bool sortTags;
    bool legacy;
    QStringList chips;
    QStringList permissions;
    bool chipMenus;
  };
  const Case cases[] = {
      {"the personal book keeps its order", kPersonalAbName, 0, false, false, {u"Untagged"_s, u"work"_s, u"home"_s},
       {u"Personal"_s}, true},
      {"sorted tags, Untagged still first", kPersonalAbName, 0, true, false, {u"Untagged"_s, u"home"_s, u"work"_s},
       {u"Personal"_s}, true},
      {"a read-only share", u"Audit"_s, 1, false, false, {u"Untagged"_s, u"work"_s, u"home"_s},
       {u"Read-only"_s, u"Owner: bob"_s}, false},
      {"a share with full control", u"Ops"_s, 3, false, false, {u"Untagged"_s, u"work"_s, u"home"_s},
       {u"Full Control"_s, u"Owner: bob"_s}, true},
      {"a legacy server", kPersonalAbName, 0, false, true, {u"Untagged"_s, u"work"_s, u"home"_s}, {}, true},
  };
  logIn();
  int selectors = 0;
  AddressBookSlots slots;
  slots.bookSelector = [&selectors](QWidget* parent) -> QWidget* {
    ++selectors;
    return new QWidget(parent);
  };
  make(slots);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    models().ab.legacyMode.set(c.legacy);
    models().ab.sortTags.set(c.sortTags);
    putBook(c.book, {u"work"_s, u"home"_s}, {}, c.rule, u"bob"_s);
    EXPECT_EQ(chipNames(), c.chips);
    EXPECT_EQ(permissionTips(), c.permissions);
    EXPECT_EQ(chip(u"work"_s)->menuAllowed(), c.chipMenus);
    EXPECT_FALSE(chip(u"Untagged"_s)->menuAllowed()) << "Untagged never opens a menu";
    EXPECT_EQ(selectors, 1) << "the selector is made once and hides itself where there is no book to choose";
    const QMargins header = panel->tagPanel()->header()->layout()->contentsMargins();
    EXPECT_EQ(header.top() > 0 && header.right() > 0, c.legacy);
  }
}

TEST_F(AddressBookTest, TheTagMenuOffersWhatTheBookAllows) {
  struct Case {
    const char* what;
    int rule;  // 0: the personal book
    bool legacy;
    bool slots;
    QStringList labels;
  };
  const QString console = u"Open the web console of the account server"_s;
  const Case cases[] = {
      {"personal, the other pieces absent", 0, false, false,
       {u"Unselect all tags"_s, u"Filter by intersection"_s, u"-"_s, console}},
      {"personal with every piece", 0, false, true,
       {u"Add ID"_s, u"Add Tag"_s, u"Unselect all tags"_s, u"Sync with recent sessions"_s, u"Filter by intersection"_s,
        u"-"_s, console}},
      {"a read-only share", 1, false, true, {u"Unselect all tags"_s, u"Filter by intersection"_s}},
      {"a legacy server", 0, true, true,
       {u"Add ID"_s, u"Add Tag"_s, u"Unselect all tags"_s, u"Sort tags"_s, u"Sync with recent sessions"_s,
        u"Filter by intersection"_s}},
  };
  logIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddressBookSlots slots;
    if (c.slots) {
      slots.addId = [] {};
      slots.addTag = [] {};
      slots.sortTagsSwitch = [] { return MenuItemSpec::button(u"Sort tags"_s, [] {}); };
      slots.syncSwitch = [] { return MenuItemSpec::button(u"Sync with recent sessions"_s, [] {}); };
    }
    models().ab.legacyMode.set(c.legacy);
    putBook(c.rule == 0 ? kPersonalAbName : u"Audit"_s, {u"work"_s}, {}, c.rule, u"bob"_s);
    AddressBook& book = make(slots);
    menus.clear();
    QTest::mouseClick(book.tagPanel()->menuButton(), Qt::LeftButton);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.back().labels(), c.labels);
  }
}

TEST_F(AddressBookTest, UnselectAndTheIntersectionSwitchChangeTheModel) {
  logIn();
  putBook(kPersonalAbName, {u"work"_s, u"home"_s});
  AddressBook& book = make();
  QTest::mouseClick(chip(u"work"_s), Qt::LeftButton);
  QTest::mouseClick(chip(u"home"_s), Qt::LeftButton);
  EXPECT_EQ(models().ab.current().selectedTags(), (QStringList{u"work"_s, u"home"_s}));
  QTest::mouseClick(chip(u"work"_s), Qt::LeftButton);
  EXPECT_EQ(models().ab.current().selectedTags(), QStringList{u"home"_s});
  EXPECT_TRUE(chip(u"home"_s)->isSelected());

  std::vector<MenuItemSpec> items = book.tagMenuItems();
  auto find = [&items](const QString& label) {
    return *std::find_if(items.begin(), items.end(), [&](const MenuItemSpec& item) { return item.label == label; });
  };
  find(u"Unselect all tags"_s).onChosen();
  EXPECT_TRUE(models().ab.current().selectedTags().isEmpty());

  MenuItemSpec filter = find(u"Filter by intersection"_s);
  EXPECT_TRUE(filter.enabled);
  EXPECT_FALSE(filter.checked());
  auto on = settle(filter.onToggled(true));
  ASSERT_TRUE(pumpUntil([&] { return on->done; }));
  EXPECT_TRUE(models().ab.filterByIntersection.value());
  EXPECT_TRUE(filter.checked());
  auto off = settle(filter.onToggled(false));
  ASSERT_TRUE(pumpUntil([&] { return off->done; }));
  EXPECT_FALSE(models().ab.filterByIntersection.value());
  QStringList stored;
  for (const auto& call : journalCalls("main_set_local_option")) {
    if (call.value("key", "") == "filter-ab-by-intersection") stored << QString::fromStdString(call.value("value", "?"));
  }
  EXPECT_EQ(stored, (QStringList{u"Y"_s, QString()}));

  queueAnswer("main_is_option_fixed", true);
  items = book.tagMenuItems();
  EXPECT_FALSE(find(u"Filter by intersection"_s).enabled) << "a switch the build fixes cannot be turned";
}

TEST_F(AddressBookTest, RenameRefusesAnEmptyOrTakenNameAndSendsOnlyAChange) {
  const TranslateText same = [](const QString& text) { return text; };
  const QStringList tags{u"work"_s, u"home"_s};
  EXPECT_EQ(checkTagRename(u"  "_s, u"work"_s, tags, same), u"Can not be empty"_s);
  EXPECT_EQ(checkTagRename(u"home"_s, u"work"_s, tags, same), u"Already exists"_s);
  EXPECT_EQ(checkTagRename(u" work "_s, u"work"_s, tags, same), std::nullopt);
  EXPECT_EQ(checkTagRename(u"job"_s, u"work"_s, tags, same), std::nullopt);

  logIn();
  auto book = putBook(kPersonalAbName, tags);
  make();
  chooseFromChipMenu(u"work"_s, u"Rename"_s);
  ASSERT_NE(nameField(), nullptr);
  EXPECT_EQ(nameField()->text(), u"work"_s);
  nameField()->lineEdit()->setText(u"home"_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_EQ(nameField()->errorText(), u"Already exists"_s);
  nameField()->lineEdit()->setText(u" work"_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_TRUE(dialogs->tags().isEmpty()) << "its own name closes the dialog";

  chooseFromChipMenu(u"work"_s, u"Rename"_s);
  nameField()->lineEdit()->setText(u" job "_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return !book->calls.isEmpty(); }));
  EXPECT_EQ(book->calls.first(), u"rename work>job"_s);
  EXPECT_TRUE(dialogs->tags().isEmpty());
}

TEST_F(AddressBookTest, ColourAndDeleteChangeTheTagThroughTheModel) {
  logIn();
  auto book = putBook(kPersonalAbName, {u"work"_s});
  make();
  chooseFromChipMenu(u"work"_s, u"Change Color"_s);
  ASSERT_NE(shownDialog(), nullptr);
  QTest::keyClick(shownDialog(), Qt::Key_Escape);
  deliverReplies();
  EXPECT_TRUE(book->calls.isEmpty()) << "a cancelled choice changes nothing";

  chooseFromChipMenu(u"work"_s, u"Change Color"_s);
  QList<QAbstractButton*> swatches;
  for (QAbstractButton* button : shownDialog()->findChildren<QAbstractButton*>()) {
    if (button->accessibleName() == u"#f44336"_s) swatches << button;
  }
  ASSERT_EQ(swatches.size(), 1);
  QTest::mouseClick(swatches.first(), Qt::LeftButton);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return !book->calls.isEmpty(); }));
  EXPECT_EQ(book->calls.first(), u"colour work fff44336"_s);

  book->calls.clear();
  chooseFromChipMenu(u"work"_s, u"Delete"_s);
  ASSERT_TRUE(pumpUntil([&] { return !book->calls.isEmpty(); }));
  EXPECT_EQ(book->calls.first(), u"delete tag work"_s);
}

TEST_F(AddressBookTest, TheColourDialogStartsAtTheTagsColourAndCancelKeepsIt) {
  const QColor start(0x12, 0x34, 0x56);
  auto cancelled = settle(colorPickerDialog(*dialogs, start));
  ASSERT_NE(shownDialog(), nullptr);
  auto* wheel = shownDialog()->findChild<HsvColorWheel*>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->color().rgb(), start.rgb());
  wheel->show();
  wheel->resize(220, 250);
  QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->pointOf(0.5, 1.0).toPoint());
  EXPECT_NEAR(wheel->color().hsvHueF(), 0.5, 0.02);
  QTest::keyClick(shownDialog(), Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil([&] { return cancelled->done; }));
  EXPECT_EQ(cancelled->value->rgb(), start.rgb());
}

TEST_F(AddressBookTest, TheBannersAndTheProgressFollowTheCurrentBook) {
  logIn();
  auto book = putBook(kPersonalAbName, {});
  AddressBook& panelView = make();
  book->loading.set(true);
  EXPECT_TRUE(panelView.progress()->isVisibleTo(&panelView)) << "an empty book shows its loading";
  book->pullError.set(u"pull_ab_failed_tip"_s);
  EXPECT_FALSE(panelView.pullErrorBanner()->isShown()) << "no error while it loads";
  book->loading.set(false);
  EXPECT_FALSE(panelView.progress()->isVisibleTo(&panelView));
  EXPECT_TRUE(panelView.pullErrorBanner()->isShown());
  QTest::mouseClick(panelView.pullErrorBanner()->closeMark(), Qt::LeftButton);
  EXPECT_TRUE(book->pullError.value().isEmpty());
  EXPECT_FALSE(panelView.pullErrorBanner()->isShown());

  book->setPeers({Peer::withId(u"1"_s)});
  book->loading.set(true);
  EXPECT_FALSE(panelView.progress()->isVisibleTo(&panelView)) << "a book with peers keeps them on screen";
  book->pushError.set(u"push_ab_failed_tip"_s);
  EXPECT_TRUE(panelView.pushErrorBanner()->isShown()) << "a push error shows while loading";
  QTest::mouseClick(panelView.pushErrorBanner()->closeMark(), Qt::LeftButton);
  EXPECT_TRUE(book->pushError.value().isEmpty());
}

TEST_F(AddressBookTest, TheWebConsoleIsOfferedForAWritableBookAndOpensOnlyAWebAddress) {
  struct Address {
    const char* text;
    bool web;
  };
  const Address addresses[] = {{"http://ab.example:21114", true}, {"HTTPS://ab.example", true},
                               {"https://", false},               {"file:///etc/passwd", false},
                               {"javascript:alert(1)", false},    {"ftp://ab.example", false},
                               {"", false},                       {"ab.example", false}};
  for (const Address& a : addresses) EXPECT_EQ(isWebConsoleAddress(QString::fromUtf8(a.text)), a.web) << a.text;

  EXPECT_FALSE(webConsoleOffered(models().ab, models().user)) << "nobody logged in";
  logIn();
  EXPECT_FALSE(webConsoleOffered(models().ab, models().user)) << "no book yet";
  putBook(u"Audit"_s, {}, {}, 1, u"bob"_s);
  EXPECT_FALSE(webConsoleOffered(models().ab, models().user)) << "a read-only share";
  putBook(u"Team"_s, {}, {}, 2, u"bob"_s);
  EXPECT_TRUE(webConsoleOffered(models().ab, models().user));
  models().ab.legacyMode.set(true);
  EXPECT_FALSE(webConsoleOffered(models().ab, models().user)) << "a legacy server";

  for (const Address& a : {addresses[3], addresses[0]}) {
    SCOPED_TRACE(a.text);
    auto set = settle(bridge.mainSetOption(u"api-server"_s, QString::fromUtf8(a.text)));
    ASSERT_TRUE(pumpUntil([&] { return set->done; }));
    opened.clear();
    auto open = settle(openWebConsole(bridge, [this](const QString& url) { opened << url; }));
    ASSERT_TRUE(pumpUntil([&] { return open->done; }));
    EXPECT_EQ(opened, a.web ? QStringList{QString::fromUtf8(a.text)} : QStringList());
  }
}

}  // namespace
}  // namespace marovane::ui::testing
