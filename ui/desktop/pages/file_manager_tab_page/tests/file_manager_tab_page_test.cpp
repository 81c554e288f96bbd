// The file-transfer window: one tab per peer, the note before a tab's session ends, and what
// its close button and the loss of its last tab do.

#include <gtest/gtest.h>

#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/pages/file_manager_tab_page/file_manager_tab_page.h"
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/note_text_field.h"
#include "dialog_test_support.h"
#include "models/session_model/ffi.h"
#include "tab_page_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileManagerTabPageTest : public TabPageTest {
 protected:
  void SetUp() override {
    TabPageTest::SetUp();
    // Every session asks for its note when it ends.
    useStandinPeer(configDir.path(), {{"flow", "none"}, {"audit_server", "http://127.0.0.1:9"}});
  }
  void TearDown() override {
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    TabPageTest::TearDown();
  }
  std::unique_ptr<FileManagerTabPage> open(const char* arguments = R"({"id":"123","windowId":5})") {
    auto page = std::make_unique<FileManagerTabPage>(*context, json(arguments), hooks());
    askNotes(*page);
    return page;
  }
  void askNotes(FileManagerTabPage& page) {
    for (const QString& key : page.tabKeys()) askForNoteAtEnd(context->platformFFI().ffiBind(), page.page(key)->ffi()->sessionId());
  }
  // Answers each note that shows as the user would (Cancel keeps the tab), recording its peer.
  void answerNotes(FileManagerTabPage& page) {
    for (NoteTextField* field : page.findChildren<NoteTextField*>()) {
      if (std::find(answered.begin(), answered.end(), field) != answered.end()) continue;
      answered.emplace_back(field);
      for (const QString& key : page.tabKeys()) {
        if (page.page(key)->isAncestorOf(field)) notes.append(key);
      }
      CustomAlertDialog* dialog = nullptr;
      for (QWidget* up = field; up != nullptr && dialog == nullptr; up = up->parentWidget()) dialog = qobject_cast<CustomAlertDialog*>(up);
      ASSERT_NE(dialog, nullptr);
      for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == (noteCancelled ? u"Cancel"_s : u"OK"_s)) button->click();
      }
    }
  }
  template <typename T>
  bool finish(FileManagerTabPage& page, const std::shared_ptr<Outcome<T>>& outcome) {
    return pumpUntil([&] { return outcome->done; }, std::chrono::seconds(10), [&] { answerNotes(page); });
  }

  QTemporaryDir configDir;
  std::vector<QPointer<NoteTextField>> answered;
  QStringList notes;
  bool noteCancelled = false;
};

TEST_F(FileManagerTabPageTest, ARepeatedRequestForAPeerSelectsItsOneTab) {
  auto page = open();
  call("new_file_transfer", jsonText(R"({"id":"456","password":"secret"})"));
  FileManagerPage* first = page->page(u"456"_s);
  call("new_file_transfer", jsonText(R"({"id":"123"})"));
  call("new_file_transfer", jsonText(R"({"id":"456"})"));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123"_s, u"456"_s}));
  EXPECT_EQ(page->page(u"456"_s), first);
  EXPECT_EQ(page->controller().state().selected, 1);
  EXPECT_EQ(raised, (std::vector<int>{kWindowId, kWindowId, kWindowId}));
  EXPECT_EQ(window->title, u"456 - File Transfer - Marovane"_s);
}

TEST_F(FileManagerTabPageTest, TabsShowThePeersAliasAndTheBarEndsWithTheNewConnectionButton) {
  auto stored = settle(context->platformFFI().ffiBind().mainSetPeerOption(u"456"_s, u"alias"_s, u"Office"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  auto page = open();
  call("new_file_transfer", jsonText(R"({"id":"456"})"));
  const auto& tabs = page->controller().state().tabs;
  ASSERT_EQ(tabs.size(), 2);
  EXPECT_TRUE(tabs[0].label.startsWith(u"123"_s)) << tabs[0].label.toStdString();
  EXPECT_TRUE(tabs[1].label.startsWith(u"Office"_s)) << tabs[1].label.toStdString();
  EXPECT_EQ(tabs[1].key, u"456"_s);
  auto* add = page->findChild<QWidget*>(u"addButton"_s);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->toolTip(), u"New Connection"_s);
}

TEST_F(FileManagerTabPageTest, TheCloseButtonAsksTheNoteForOneTabAndConfirmationForSeveral) {
  struct Case {
    const char* name;
    int tabs;
    const char* option;
    bool noteCancelled;
    bool confirmAnswer;
    int notesAsked;
    int confirmations;
    bool closes;
  };
  const Case cases[] = {
      {"no tab", 0, "", false, false, 0, 0, true},
      {"one tab", 1, "", false, false, 1, 0, true},
      {"one tab, note cancelled", 1, "", true, false, 1, 0, false},
      {"two tabs, option unset, confirmed", 2, "", false, true, 0, 1, true},
      {"two tabs, option unset, refused", 2, "", false, false, 0, 1, false},
      {"two tabs, option N", 2, "N", false, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setConfirmOption(c.option);
    notes.clear();
    confirmAsked = 0;
    confirmAnswer = c.confirmAnswer;
    noteCancelled = c.noteCancelled;
    auto page = open(c.tabs == 0 ? R"({"windowId":5})" : R"({"id":"123","windowId":5})");
    if (c.tabs == 2) call("new_file_transfer", jsonText(R"({"id":"456"})"));
    askNotes(*page);
    auto closed = settle(page->onWindowCloseButton());
    ASSERT_TRUE(finish(*page, closed));
    EXPECT_EQ(closed->value.value_or(false), c.closes);
    EXPECT_EQ(notes.size(), c.notesAsked);
    EXPECT_EQ(confirmAsked, c.confirmations);
    EXPECT_EQ(page->controller().length(), c.closes ? 0 : c.tabs);
  }
}

TEST_F(FileManagerTabPageTest, ATabsCloseButtonAsksTheNoteAndTheLastTabClosesTheWindow) {
  auto page = open();
  call("new_file_transfer", jsonText(R"({"id":"456"})"));
  askNotes(*page);
  noteCancelled = true;
  auto kept = settle(page->onTabCloseButton(u"456"_s));
  ASSERT_TRUE(finish(*page, kept));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123"_s, u"456"_s}));
  noteCancelled = false;
  for (const QString& key : {u"456"_s, u"123"_s}) {
    auto closed = settle(page->onTabCloseButton(key));
    ASSERT_TRUE(finish(*page, closed));
  }
  EXPECT_EQ(notes, (QStringList{u"456"_s, u"456"_s, u"123"_s}));
  EXPECT_TRUE(page->tabKeys().isEmpty());
  EXPECT_EQ(window->closeCount, 1);
  // Removing every tab at once leaves closing to the caller.
  auto again = open();
  call("onDestroy");
  EXPECT_TRUE(again->tabKeys().isEmpty());
  EXPECT_EQ(window->closeCount, 1);
}

}  // namespace
}  // namespace marovane::ui::testing
