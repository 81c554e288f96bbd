// The file-transfer window: one tab per peer, the note before a tab's session ends, and what
// its close button and the loss of its last tab do.

#include <gtest/gtest.h>

#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/pages/file_manager_tab_page/file_manager_tab_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "tab_page_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileManagerTabPageTest : public TabPageTest {
 protected:
  void SetUp() override {
    TabPageTest::SetUp();
    sessionTabMenuSeams().tryShowTabAuditDialogCloseCancelled = [this](QString key, DesktopTabController&) -> QCoro::Task<bool> {
      notes.append(key);
      co_return noteCancelled;
    };
  }
  void TearDown() override {
    sessionTabMenuSeams().tryShowTabAuditDialogCloseCancelled = nullptr;
    TabPageTest::TearDown();
  }
  std::unique_ptr<FileManagerTabPage> open(const char* arguments = R"({"id":"123","windowId":5})") {
    return std::make_unique<FileManagerTabPage>(*context, json(arguments), hooks());
  }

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
    EXPECT_EQ(closeWindow(*page), c.closes);
    EXPECT_EQ(notes.size(), c.notesAsked);
    EXPECT_EQ(confirmAsked, c.confirmations);
    EXPECT_EQ(page->controller().length(), c.closes ? 0 : c.tabs);
  }
}

TEST_F(FileManagerTabPageTest, ATabsCloseButtonAsksTheNoteAndTheLastTabClosesTheWindow) {
  auto page = open();
  call("new_file_transfer", jsonText(R"({"id":"456"})"));
  noteCancelled = true;
  auto kept = settle(page->onTabCloseButton(u"456"_s));
  ASSERT_TRUE(pumpUntil([&] { return kept->done; }));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123"_s, u"456"_s}));
  noteCancelled = false;
  for (const QString& key : {u"456"_s, u"123"_s}) {
    auto closed = settle(page->onTabCloseButton(key));
    ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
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
