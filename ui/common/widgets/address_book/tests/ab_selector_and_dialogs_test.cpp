// The address-book tab's own parts: the book selector's entries, hiding, locking and choice,
// the searchable list it opens, the tag menu's "Sort tags" and "Sync with recent sessions"
// switches, the "Add Tag" and "Add ID" dialogs, and the upright layout.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/view_elements/searchable_dropdown.h"
#include "common/widgets/address_book/ab_add_dialogs.h"
#include "common/widgets/address_book/ab_dropdown.h"
#include "common/widgets/address_book/ab_tag_menu_entries.h"
#include "common/widgets/address_book/address_book.h"
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/address_book/address_book_tag_panel.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "models/ab_model/ab_model.h"
#include "peer_tabs_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

QStringList entryTexts(const QList<SearchableDropdown::Entry>& entries) {
  QStringList texts;
  for (const auto& entry : entries) texts << (entry.divider ? u"-"_s : entry.text);
  return texts;
}

class AbSelectorAndDialogsTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
    QApplication::setActiveWindow(host.get());
  }
  AddressBookDialogServices services() {
    AddressBookDialogServices made = *AddressBookDialogServices::of(*context);
    made.translate = [](const QString& text) { return text; };
    made.showToast = [this](const QString& text) { toasts << text; };
    made.showErrorToast = [this](const QString& text) { toasts << u"red: "_s + text; };
    return made;
  }
  bool dialogOpen() const { return !dialogs->tags().isEmpty(); }
  template <typename T>
  QList<T*> inDialog() {
    return dialogOpen() && shownDialog() != nullptr ? shownDialog()->findChildren<T*>() : QList<T*>();
  }
  QLineEdit* field(const QString& name) {
    for (QLineEdit* edit : inDialog<QLineEdit>()) {
      if (edit->accessibleName() == name) return edit;
    }
    return nullptr;
  }
  QString errorUnderId() {
    for (DialogTextField* text : inDialog<DialogTextField>()) {
      if (text->lineEdit()->accessibleName() == u"ID"_s) return text->errorText();
    }
    return u"<no ID field>"_s;
  }
  void submit() { QTest::keyClick(shownDialog(), Qt::Key_Return); }
  QString stored(const char* key) {
    QString value = u"<unset>"_s;
    for (const auto& call : journalCalls("set_local_ui_option")) {
      if (call.value("k", "") == key) value = QString::fromStdString(call.value("v", ""));
    }
    return value;
  }

  QStringList toasts;
};

TEST_F(AbSelectorAndDialogsTest, TheSelectorListsThePersonalBookFirstThenTheOthersByTheirLowerCaseNames) {
  AbModel& ab = models().ab;
  struct Case {
    QStringList books;
    QStringList shown;
  };
  const Case cases[] = {
      {{kPersonalAbName}, {kPersonalAbName}},
      {{u"Team"_s, kPersonalAbName}, {kPersonalAbName, u"-"_s, u"Team"_s}},
      {{u"team"_s, u"Audit"_s, kPersonalAbName, u"beta"_s}, {kPersonalAbName, u"-"_s, u"Audit"_s, u"beta"_s, u"team"_s}},
      {{u"Zed"_s, u"alpha"_s}, {u"alpha"_s, u"Zed"_s}},
  };
  for (const Case& c : cases) EXPECT_EQ(entryTexts(abDropdownEntries(c.books, ab)), c.shown) << c.books.join(u',').toStdString();
}

TEST_F(AbSelectorAndDialogsTest, TheSelectorHidesLocksAndChoosesTheCurrentBook) {
  logIn();
  putBook(u"Team"_s, {}, {}, share_rule::kReadWrite, u"bob"_s);
  putBook(u"Audit"_s, {}, {}, share_rule::kRead, u"bob"_s);
  putBook(kPersonalAbName, {});
  AbDropdown selector(models().ab, bridge, [](const QString& text) { return text; }, host.get());
  selector.resize(200, 30);
  EXPECT_TRUE(selector.isVisibleTo(host.get()));
  EXPECT_EQ(selector.selector()->currentText(), kPersonalAbName);

  QTest::mouseClick(selector.selector(), Qt::LeftButton);
  ASSERT_TRUE(selector.selector()->isOpen());
  EXPECT_EQ(selector.selector()->shownTexts(), (QStringList{kPersonalAbName, u"-"_s, u"Audit"_s, u"Team"_s}));
  QTest::keyClicks(selector.selector()->searchField(), u"TE"_s);
  EXPECT_EQ(selector.selector()->shownTexts(), QStringList{u"Team"_s}) << "searching hides the divider too";
  QPushButton* team = nullptr;
  for (QPushButton* row : selector.selector()->panel()->findChildren<QPushButton*>()) {
    if (row->accessibleName() == u"Team"_s) team = row;
  }
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->toolTip(), u"Team"_s);
  QTest::mouseClick(team, Qt::LeftButton);
  EXPECT_FALSE(selector.selector()->isOpen());
  ASSERT_TRUE(pumpUntil([this] { return stored("current-ab-name") == u"Team"_s; }));
  EXPECT_EQ(models().ab.currentName.value(), u"Team"_s);
  EXPECT_EQ(selector.selector()->currentText(), u"Team"_s);

  // Escape closes the list without a choice.
  selector.selector()->open();
  QTest::keyClick(selector.selector()->searchField(), Qt::Key_Escape);
  EXPECT_FALSE(selector.selector()->isOpen());

  // A fixed name cannot be changed here.
  queueAnswer("main_is_option_fixed", true);
  selector.refresh();
  EXPECT_FALSE(selector.selector()->isEnabled());
  selector.selector()->open();
  EXPECT_FALSE(selector.selector()->isOpen());

  // A legacy server, or a current name of no book, has no selector.
  models().ab.currentName.set(u"gone"_s);
  EXPECT_FALSE(selector.isVisibleTo(host.get()));
  models().ab.currentName.set(kPersonalAbName);
  models().ab.legacyMode.set(true);
  EXPECT_FALSE(selector.isVisibleTo(host.get()));
}

TEST_F(AbSelectorAndDialogsTest, AChoiceInTheTabsSelectorIsStoredAndTheSelectorOutlivesIt) {
  logIn();
  putBook(u"Team"_s, {u"ops"_s}, {}, share_rule::kReadWrite, u"bob"_s);
  putBook(kPersonalAbName, {u"work"_s});
  AddressBookSetup setup;
  setup.makePeersView = [](QWidget* parent) -> QWidget* { return new QWidget(parent); };
  setup.slots = addressBookSlots(*context);
  AddressBook book(*context, std::move(setup), host.get());
  book.resize(900, 500);
  book.show();
  QPointer<AbDropdown> selector = book.tagPanel()->findChild<AbDropdown*>();
  ASSERT_NE(selector, nullptr);

  // The choice makes the tag panel follow the new book while the selector's own handler runs.
  for (const QString& choice : {u"Team"_s, kPersonalAbName}) {
    SCOPED_TRACE(choice.toStdString());
    selector->selector()->open();
    QPushButton* row = nullptr;
    for (QPushButton* candidate : selector->selector()->panel()->findChildren<QPushButton*>()) {
      if (candidate->accessibleName() == choice) row = candidate;
    }
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return stored("current-ab-name") == choice; })) << stored("current-ab-name").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(models().ab.currentName.value(), choice);
    ASSERT_FALSE(selector.isNull()) << "the selector was deleted by its own choice";
    EXPECT_EQ(book.tagPanel()->findChild<AbDropdown*>(), selector.data());
    EXPECT_EQ(selector->selector()->currentText(), choice);
  }
  EXPECT_TRUE(book.tagPanel()->chips().size() == 2 && book.tagPanel()->chips().back()->name() == u"work"_s);
}

TEST_F(AbSelectorAndDialogsTest, TheSwitchesReadTheirOptionsAndChangeTheModel) {
  AbModel& ab = models().ab;
  auto set = settle(bridge.mainSetLocalOption(u"sync-ab-tags"_s, u"Y"_s));
  ASSERT_TRUE(pumpUntil([&] { return set->done; }));
  const auto translate = [](const QString& text) { return text; };
  MenuItemSpec sort = sortMenuItem(bridge, ab, translate);
  EXPECT_EQ(sort.label, u"Sort tags"_s);
  EXPECT_TRUE(sort.checked());
  EXPECT_TRUE(sort.enabled);
  auto off = settle(sort.onToggled(false));
  ASSERT_TRUE(pumpUntil([&] { return off->done; }));
  EXPECT_FALSE(ab.sortTags.value()) << "the chips sort at once";
  EXPECT_FALSE(sort.checked());
  ASSERT_TRUE(pumpUntil([] {
    const auto calls = journalCalls("main_set_local_option");
    return !calls.empty() && calls.back().value("key", "") == "sync-ab-tags" && calls.back().value("value", "?").empty();
  }));

  MenuItemSpec sync = syncMenuItem(bridge, ab, translate);
  EXPECT_FALSE(sync.checked());
  auto on = settle(sync.onToggled(true));
  ASSERT_TRUE(pumpUntil([&] { return on->done; }));
  EXPECT_TRUE(ab.syncAllFromRecent()) << "the next sync takes every recent session";
  EXPECT_TRUE(syncMenuItem(bridge, ab, translate).checked());
  queueAnswer("main_is_option_fixed", true);
  EXPECT_FALSE(syncMenuItem(bridge, ab, translate).enabled);
}

TEST_F(AbSelectorAndDialogsTest, AddTagSplitsTheNamesAndRefusesUntagged) {
  EXPECT_EQ(splitTagNames(u" a, b;c\nd  e,,"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
  EXPECT_EQ(reservedTagName({u"x"_s, u"Untagged"_s}, {}), u"Untagged"_s);
  EXPECT_EQ(reservedTagName({u"x"_s, u"Ohne"_s}, [](const QString&) { return u"Ohne"_s; }), u"Ohne"_s);
  EXPECT_FALSE(reservedTagName({u"x"_s}, {}));

  auto book = putBook(kPersonalAbName, {});
  abAddTag(services());
  ASSERT_TRUE(dialogOpen());
  QLineEdit* names = field(u"Add Tag"_s);
  ASSERT_NE(names, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return names->hasFocus(); }));
  names->setText(u"Untagged x"_s);
  submit();
  EXPECT_EQ(toasts, QStringList{u"red: Tag name cannot be \"Untagged\""_s});
  EXPECT_TRUE(dialogOpen());
  for (QProgressBar* bar : inDialog<QProgressBar>()) EXPECT_FALSE(bar->isVisibleTo(shownDialog()));
  names->setText(u"a, b;c"_s);
  submit();
  ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
  ASSERT_TRUE(pumpUntil([&] { return book->calls.contains(u"add tags a,b,c"_s); }));

  abAddTag(services());
  submit();
  EXPECT_FALSE(dialogOpen()) << "an empty text just closes";
}

TEST_F(AbSelectorAndDialogsTest, AddIdAddsTheIdWithoutBlanksOnceAndShowsWhatFails) {
  auto book = putBook(kPersonalAbName, {u"work"_s}, {Peer::withId(u"111"_s)});
  addIdToCurrentAb(services());
  ASSERT_TRUE(dialogOpen());
  QLineEdit* id = field(u"ID"_s);
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return id->hasFocus(); })) << "the first field has the focus";
  EXPECT_EQ(field(u"Password"_s), nullptr) << "a personal book keeps no shared password";
  QStringList texts;
  for (QLabel* label : inDialog<QLabel>()) texts << label->text();
  EXPECT_FALSE(texts.contains(u"share_warning_tip"_s));

  QTest::keyClicks(id, u"111"_s);
  submit();
  EXPECT_EQ(errorUnderId(), u"ID already exists"_s);
  EXPECT_TRUE(book->calls.isEmpty());

  id->clear();
  QTest::keyClicks(id, u"555 666 777"_s);
  field(u"Alias"_s)->setText(u"  Desk "_s);
  inDialog<QPlainTextEdit>().front()->setPlainText(u"by the window"_s);
  for (AddressBookTag* chip : inDialog<AddressBookTag>()) QTest::mouseClick(chip, Qt::LeftButton);
  submit();
  ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
  ASSERT_EQ(book->calls.size(), 2);
  EXPECT_EQ(book->calls[0].toStdString(), R"(add {"id":"555666777","alias":"Desk","note":"by the window","tags":["work"]})");

  // A refusal shows under the ID and keeps the dialog.
  book->refuseAdd = u"no write permission"_s;
  addIdToCurrentAb(services());
  QTest::keyClicks(field(u"ID"_s), u"888"_s);
  submit();
  ASSERT_TRUE(pumpUntil([this] { return errorUnderId() == u"no write permission"_s; }));
  EXPECT_TRUE(dialogOpen());
  field(u"ID"_s)->clear();
  submit();
  EXPECT_FALSE(dialogOpen()) << "an empty ID just closes";
}

TEST_F(AbSelectorAndDialogsTest, ASharedBookAsksForThePasswordAndWarnsAndAFullOneOpensNothing) {
  auto team = putBook(u"Team"_s, {}, {}, share_rule::kReadWrite, u"bob"_s);
  addIdToCurrentAb(services(), true);
  ASSERT_TRUE(dialogOpen());
  ASSERT_NE(field(u"Password"_s), nullptr);
  EXPECT_EQ(field(u"Password"_s)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(field(u"Password"_s)->placeholderText(), u"Password"_s) << "upright the label is inside the field";
  QStringList texts;
  for (QLabel* label : inDialog<QLabel>()) texts << label->text();
  EXPECT_TRUE(texts.contains(u"share_warning_tip"_s));
  for (QLabel* label : inDialog<QLabel>()) {
    // A field's own title names it; no label stands beside a field.
    if (label->buddy() != nullptr) {
      EXPECT_NE(qobject_cast<DialogTextField*>(label->parentWidget()), nullptr);
    }
  }
  QTest::keyClicks(field(u"ID"_s), u"9"_s);
  field(u"Password"_s)->setText(u"s3cret"_s);
  submit();
  ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
  EXPECT_EQ(team->calls.front().toStdString(), R"(add {"id":"9","alias":"","password":"s3cret","tags":[]})");

  models().ab.environment().maxPeerOneAb = [] { return 1; };
  team->setPeers({Peer::withId(u"9"_s)});
  addIdToCurrentAb(services());
  EXPECT_FALSE(dialogOpen());
}

TEST_F(AbSelectorAndDialogsTest, UprightThePanelSpansTheTabAboveThePeers) {
  logIn();
  putBook(kPersonalAbName, {u"work"_s});
  AddressBookSetup setup;
  setup.portrait = true;
  setup.makePeersView = [](QWidget* parent) -> QWidget* { return new QWidget(parent); };
  AddressBook book(*context, std::move(setup), host.get());
  book.resize(600, 500);
  book.show();
  ASSERT_NE(book.peersView(), nullptr);
  EXPECT_GT(book.tagPanel()->width(), AddressBookTagPanel::kWidth);
  EXPECT_LT(book.tagPanel()->geometry().bottom(), book.peersView()->geometry().top());
  peerViewValues(*context).hideAbTagsPanel.set(true);
  EXPECT_FALSE(book.tagPanel()->isVisible());
}

}  // namespace
}  // namespace marovane::ui::testing
