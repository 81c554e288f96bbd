// The address-book dialogs over the window's books: the tag choice, the books peers are added
// to (and what they carry), the confirmation of a deletion, a peer's note and its shared
// password.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/dialog/address_book_dialogs.h"
#include "common/widgets/dialog/address_book_fields.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "manual_gate.h"
#include "peer_tabs_fixture.h"
#include "testing/task_outcome.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

Peer secretPeer(const QString& id) {
  Peer peer = Peer::withId(id);
  peer.password = u"pw"_s;
  peer.hash = u"hh"_s;
  peer.alias = u"Desk "_s + id;
  return peer;
}

class AddressBookDialogsTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  AddressBookDialogServices services() {
    AddressBookDialogServices made = *AddressBookDialogServices::of(*context);
    made.showToast = [this](const QString& text) { toasts << text; };
    made.showErrorToast = [this](const QString& text) { toasts << u"red: "_s + text; };
    return made;
  }
  template <typename T>
  T* inDialog(const QString& name = {}) {
    CustomAlertDialog* dialog = shownDialog();
    if (dialog == nullptr || dialogs->tags().isEmpty()) return nullptr;
    for (T* widget : dialog->findChildren<T*>()) {
      if (name.isEmpty() || widget->objectName() == name) return widget;
    }
    return nullptr;
  }
  AddressBookTag* chip(const QString& name) {
    for (AddressBookTag* tag : shownDialog()->findChildren<AddressBookTag*>()) {
      if (tag->name() == name) return tag;
    }
    return nullptr;
  }
  QStringList toasts;
};

TEST_F(AddressBookDialogsTest, TheTagDialogChoosesAmongTheBooksTagsAndAwaitsItsAction) {
  putBook(kPersonalAbName, {u"work"_s, u"home"_s, u"lab"_s});
  ManualGate gate;
  QStringList submitted;
  editAbTagDialog(services(), {u"home"_s}, [&](QStringList tags) -> QCoro::Task<void> {
    submitted = tags;
    co_await gate;
  });
  ASSERT_NE(chip(u"work"_s), nullptr);
  EXPECT_EQ(shownDialog()->findChildren<AddressBookTag*>().size(), 3);
  EXPECT_TRUE(chip(u"home"_s)->isSelected());
  EXPECT_FALSE(chip(u"home"_s)->menuAllowed());
  QTest::mouseClick(chip(u"work"_s), Qt::LeftButton);
  QTest::mouseClick(chip(u"work"_s), Qt::LeftButton);
  QTest::mouseClick(chip(u"lab"_s), Qt::LeftButton);
  EXPECT_FALSE(chip(u"work"_s)->isSelected()) << "a chip tapped twice is as it was";
  EXPECT_TRUE(chip(u"lab"_s)->isSelected());
  EXPECT_TRUE(models().ab.current().selectedTags().isEmpty()) << "the dialog's choice is not the book's filter";

  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_EQ(submitted, (QStringList{u"home"_s, u"lab"_s}));
  EXPECT_FALSE(dialogs->tags().isEmpty()) << "open while the action runs";
  EXPECT_TRUE(inDialog<QProgressBar>(u"dialogBusy"_s)->isVisibleTo(shownDialog()));
  gate.open();
  EXPECT_TRUE(dialogs->tags().isEmpty());
}

TEST_F(AddressBookDialogsTest, PeersGoToABookWithoutTheirSecrets) {
  const auto maps = peersForAddressBook({secretPeer(u"1"_s)});
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_FALSE(maps[0].contains("password"));
  EXPECT_FALSE(maps[0].contains("hash"));
  EXPECT_EQ(maps[0].value("alias", ""), "Desk 1");

  // With the personal book alone no dialog asks.
  auto personal = putBook(kPersonalAbName, {});
  auto done = settle(addPeersToAbDialog(services(), {secretPeer(u"1"_s)}));
  ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  EXPECT_TRUE(dialogs->tags().isEmpty());
  ASSERT_FALSE(personal->calls.isEmpty());
  EXPECT_TRUE(personal->calls.first().startsWith(u"add {\"id\":\"1\""_s));
  EXPECT_FALSE(personal->calls.first().contains(u"pw"_s));
  EXPECT_EQ(toasts, QStringList{u"Successful"_s});
}

TEST_F(AddressBookDialogsTest, TheAddressBookTabNeverOffersTheBookItShows) {
  struct Case {
    const char* what;
    int teamRule;
    int tab;
    QStringList offered;  // empty: no dialog
  };
  const Case cases[] = {
      {"another tab offers every writable book", 2, 0, {u"Team"_s, u"My address book"_s}},
      {"the address-book tab leaves its book out", 2, 3, {u"Team"_s}},
      {"nothing left to offer", 1, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putBook(u"Team"_s, {}, {}, c.teamRule, u"bob"_s);
    putBook(kPersonalAbName, {});
    models().peerTab.setCurrentTab(c.tab);
    auto done = settle(addPeersToAbDialog(services(), {Peer::withId(u"7"_s)}));
    auto* books = inDialog<QComboBox>(u"addressBookChoice"_s);
    if (c.offered.isEmpty()) {
      EXPECT_EQ(books, nullptr);
      EXPECT_TRUE(done->done);
      continue;
    }
    ASSERT_NE(books, nullptr);
    QStringList shown;
    for (int i = 0; i < books->count(); ++i) shown << books->itemText(i);
    EXPECT_EQ(shown, c.offered);
    dialogs->dismissAll();
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
}

TEST_F(AddressBookDialogsTest, AnUnknownBookNameOrARefusalKeepsTheDialogOpen) {
  auto team = putBook(u"Team"_s, {}, {}, 2, u"bob"_s);
  putBook(kPersonalAbName, {});
  auto done = settle(addPeersToAbDialog(services(), {Peer::withId(u"7"_s)}));
  auto* books = inDialog<QComboBox>(u"addressBookChoice"_s);
  ASSERT_NE(books, nullptr);
  books->lineEdit()->setText(u"Nope"_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_EQ(toasts, QStringList{u"red: illegal address book name: Nope"_s});
  EXPECT_TRUE(team->calls.isEmpty());

  toasts.clear();
  static_cast<ComboBox*>(books)->pick(0);
  team->refuseAdd = u"no write permission"_s;
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{u"red: no write permission"_s});
  EXPECT_FALSE(dialogs->tags().isEmpty());
  EXPECT_FALSE(inDialog<QProgressBar>(u"dialogBusy"_s)->isVisibleTo(shownDialog()));

  team->refuseAdd.reset();
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  EXPECT_TRUE(dialogs->tags().isEmpty());
  EXPECT_EQ(toasts.last(), u"Successful"_s);
}

TEST_F(AddressBookDialogsTest, ADeletionRunsOnlyOnOkAndClosesOnceItEnded) {
  ManualGate gate;
  int runs = 0;
  auto submit = [&]() -> QCoro::Task<void> {
    ++runs;
    co_await gate;
  };
  deleteConfirmDialog(services(), submit, u"Delete \"A very long name of a peer that does not fit\"?"_s);
  auto* title = inDialog<dialog_parts::ElidedLabel>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Delete \"A very long name of a peer that does not fit\"?"_s);
  QTest::keyClick(shownDialog(), Qt::Key_Escape);
  EXPECT_TRUE(dialogs->tags().isEmpty());
  EXPECT_EQ(runs, 0);

  deleteConfirmDialog(services(), submit, u"Delete"_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_EQ(runs, 1) << "a second Enter while it runs starts nothing";
  EXPECT_FALSE(dialogs->tags().isEmpty());
  gate.open();
  EXPECT_TRUE(dialogs->tags().isEmpty());
}

TEST_F(AddressBookDialogsTest, TheTagDeleteAndNoteDialogsCloseWhenTheirActionFailsAndSayWhy) {
  auto book = putBook(kPersonalAbName, {u"work"_s}, {Peer::withId(u"5"_s)});
  const auto failing = []() -> QCoro::Task<void> {
    throw std::runtime_error("the account server is gone");
    co_return;
  };
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"tags", [&] { editAbTagDialog(services(), {}, [failing](QStringList) { return failing(); }); }},
      {"delete", [&] { deleteConfirmDialog(services(), failing, u"Delete"_s); }},
      {"note",
       [&] {
         book->noteFailure = u"the account server is gone"_s;
         editAbPeerNoteDialog(services(), u"5"_s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toasts.clear();
    c.open();
    ASSERT_FALSE(dialogs->tags().isEmpty());
    QTest::keyClick(shownDialog(), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return dialogs->tags().isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"red: the account server is gone"_s});
  }
}

TEST_F(AddressBookDialogsTest, TheNoteIsCutAt300AndSavedAsTyped) {
  Peer known = Peer::withId(u"5"_s);
  known.note = u"old note"_s;
  auto book = putBook(kPersonalAbName, {}, {known});
  editAbPeerNoteDialog(services(), u"5"_s);
  auto* note = inDialog<AbNoteField>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), u"old note"_s);
  note->editor()->setPlainText(QString(400, u'x'));
  EXPECT_EQ(note->text().size(), kAbPeerNoteMaxLength);
  EXPECT_EQ(note->counter()->text(), u"300/300"_s);
  note->editor()->setPlainText(u"  two  spaces  "_s);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return dialogs->tags().isEmpty(); }));
  EXPECT_EQ(book->calls.first(), u"note 5=  two  spaces  "_s);

  // A peer the book lacks starts empty.
  editAbPeerNoteDialog(services(), u"6"_s);
  EXPECT_EQ(inDialog<AbNoteField>()->text(), QString());
}

TEST_F(AddressBookDialogsTest, TheNoteFieldShowsUpToThreeWrappedLinesWithoutAScrollBarThenScrolls) {
  const QString words = u"the printer on the second floor is shared with the accounting team "_s;
  const struct {
    const char* what;
    QString note;
    bool scrolls;
  } cases[] = {
      {"one short line", u"desk"_s, false},
      {"three lines", u"desk\nprinter\nscanner"_s, false},
      {"a long line that wraps", words.repeated(2), false},
      {"more than three lines", words.repeated(5), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Peer known = Peer::withId(u"5"_s);
    known.note = c.note;
    putBook(kPersonalAbName, {}, {known});
    editAbPeerNoteDialog(services(), u"5"_s);
    auto* note = inDialog<AbNoteField>();
    ASSERT_NE(note, nullptr);
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPlainTextEdit* editor = note->editor();
    const int line = editor->fontMetrics().lineSpacing();
    // The lines the text takes at the field's width.
    const int wrapped = int(editor->document()->documentLayout()->documentSize().height());
    EXPECT_GE(editor->viewport()->height(), std::min(wrapped, 3) * line) << wrapped << " lines, part hidden";
    EXPECT_EQ(editor->verticalScrollBar()->isVisible(), c.scrolls) << wrapped << " lines";
    if (c.scrolls) {
      EXPECT_GE(editor->verticalScrollBar()->height(), 3 * line) << "a squashed scroll bar";
    }
    dialogs->dismissAll();
  }
}

TEST_F(AddressBookDialogsTest, TheSharedPasswordDialogSetsChangesAndRemoves) {
  auto team = putBook(u"Team"_s, {}, {}, 2, u"bob"_s);
  Peer bare = Peer::withId(u"8"_s);
  setSharedAbPasswordDialog(services(), u"Team"_s, bare);
  EXPECT_EQ(shownDialog()->accessibleName(), u"Set shared password"_s);
  EXPECT_EQ(inDialog<QPushButton>(u"Remove"_s), nullptr);
  auto* ok = inDialog<QPushButton>(u"OK"_s);
  EXPECT_FALSE(ok->isEnabled());
  auto* field = inDialog<SecretField>();
  EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  EXPECT_TRUE(team->calls.isEmpty()) << "Enter does nothing while the field is empty";
  field->lineEdit()->setText(u" s3 "_s);
  EXPECT_TRUE(ok->isEnabled());
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return dialogs->tags().isEmpty(); }));
  EXPECT_EQ(team->calls.first(), u"password 8= s3 "_s);
  EXPECT_EQ(toasts, QStringList{u"Successful"_s});

  // A peer with a password: changed, or removed; a refusal closes without the notice.
  toasts.clear();
  team->calls.clear();
  team->answer = false;
  setSharedAbPasswordDialog(services(), u"Team"_s, secretPeer(u"9"_s));
  EXPECT_EQ(shownDialog()->accessibleName(), u"Change Password"_s);
  bool warned = false;
  for (QLabel* label : shownDialog()->findChildren<QLabel*>()) warned = warned || label->text() == services().translate(u"share_warning_tip"_s);
  EXPECT_TRUE(warned) << "a shared book warns who sees the password";
  QTest::mouseClick(inDialog<QPushButton>(u"Remove"_s), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return dialogs->tags().isEmpty(); }));
  EXPECT_EQ(team->calls.first(), u"password 9="_s);
  EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
}  // namespace marovane::ui::testing
