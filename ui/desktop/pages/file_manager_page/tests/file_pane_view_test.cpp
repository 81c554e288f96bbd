// One pane of the file-transfer page over the stand-in's file service: clicks and selection,
// columns, the header, the location bar, keys and type-ahead, and the tool bar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "common/view_elements/menu_button.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "desktop/pages/file_manager_page/file_list_header.h"
#include "desktop/pages/file_manager_page/file_list_model.h"
#include "desktop/pages/file_manager_page/file_manager_view.h"
#include "desktop/pages/file_manager_page/head_tools.h"
#include "desktop/pages/file_manager_page/location_bar.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "file_session_test_support.h"
#include "generated_bridge/bridge_result.h"
#include "models/file_model/file_fetcher.h"
#include "models/file_model/path_util.h"
#include "orlena_theme/my_theme.h"
#include "testing/ink_reading.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FilePaneViewTest : public FileSessionTest {
 protected:
  void TearDown() override {
    views.clear();
    page.reset();  // a child of the window, owned here
    window.reset();
    FileSessionTest::TearDown();
  }
  FileManagerView& view(FileController& pane, int width = 1000) {
    if (!window) {
      window = std::make_unique<QWidget>();
      window->resize(width, 700);
      page = std::make_unique<QWidget>(window.get());
      page->resize(width, 700);
      ffi->dialogManager().setOverlayState(page.get());
    }
    views.push_back(std::make_unique<FileManagerView>(pane, ffi, window.get()));
    views.back()->resize(width / 2, 700);
    window->show();
    views.back()->show();
    deliverReplies();
    return *views.back();
  }
  QStringList shownNames(FileManagerView& pane) {
    QStringList names;
    for (const EntryPtr& e : pane.filteredEntries()) names.append(e->name);
    return names;
  }
  QStringList selectedNames(FileManagerView& pane) {
    QStringList names;
    for (const EntryPtr& e : pane.selectedItems().items()) names.append(e->name);
    return names;
  }
  void key(FileManagerView& pane, int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(pane.list(), &event);
  }
  void files(const QStringList& names) {
    for (const QString& name : names) {
      if (name.endsWith(u'/')) {
        QDir().mkpath(local.filePath(name));
      } else {
        write(local.filePath(name), "x");
      }
    }
  }

  std::unique_ptr<QWidget> window;
  std::vector<std::unique_ptr<FileManagerView>> views;
};

TEST_F(FilePaneViewTest, ClicksSelectByTheirModifiersAndOnlyAQuickSecondClickOnTheSameEntryOpens) {
  files({u"ab1.txt"_s, u"AB.txt"_s, u"b.bin"_s, u"cab.log"_s, u"d1/"_s});
  startFileSession();
  FileManagerView& pane = view(localPane());
  auto entry = [&](const QString& name) { return entryOf(localPane(), name); };
  EXPECT_FALSE(pane.checkDoubleClick(entry(u"b.bin"_s)));  // the first click of a pane
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_TRUE(pane.checkDoubleClick(entry(u"b.bin"_s)));
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_TRUE(pane.checkDoubleClick(entry(u"b.bin"_s)));  // the third quick click counts again
  EXPECT_FALSE(pane.checkDoubleClick(entry(u"cab.log"_s)));

  clock.advance(std::chrono::seconds(2));
  pane.onTap(entry(u"ab1.txt"_s), Qt::NoModifier);
  pane.onTap(entry(u"cab.log"_s), Qt::ControlModifier);
  EXPECT_EQ(selectedNames(pane), (QStringList{u"ab1.txt"_s, u"cab.log"_s}));
  clock.advance(std::chrono::seconds(2));
  pane.onTap(entry(u"ab1.txt"_s), Qt::ControlModifier | Qt::ShiftModifier);  // Control wins
  EXPECT_EQ(selectedNames(pane), QStringList{u"cab.log"_s});
  clock.advance(std::chrono::seconds(2));
  pane.onTap(entry(u"d1"_s), Qt::ShiftModifier);  // shown order: d1, AB.txt, ab1.txt, b.bin, cab.log
  EXPECT_EQ(selectedNames(pane), (QStringList{u"d1"_s, u"AB.txt"_s, u"ab1.txt"_s, u"b.bin"_s, u"cab.log"_s}));

  pane.onSearchText(u"ab"_s);
  EXPECT_TRUE(pane.selectedItems().items().empty());
  EXPECT_EQ(shownNames(pane), (QStringList{u"ab1.txt"_s, u"cab.log"_s}));  // not AB.txt
  pane.state().setSearchText(QString());
  pane.onTap(entry(u"b.bin"_s), Qt::NoModifier);
  pane.state().setSearchText(u"ab"_s);  // the selected entry is filtered out
  clock.advance(std::chrono::seconds(2));
  pane.onTap(entry(u"cab.log"_s), Qt::ShiftModifier);
  EXPECT_EQ(selectedNames(pane), QStringList{u"cab.log"_s});

  clock.advance(std::chrono::seconds(2));
  pane.state().setSearchText(QString());
  pane.onTap(entry(u"d1"_s), Qt::NoModifier);
  clock.advance(std::chrono::milliseconds(100));
  pane.onTap(entry(u"d1"_s), Qt::NoModifier);
  ASSERT_TRUE(run([&] { return localPane().directory().path == local.filePath(u"d1"_s); }));
  EXPECT_TRUE(pane.selectedItems().items().empty());
}

TEST_F(FilePaneViewTest, ColumnsFollowTheWindowAndADividerStopsShortOfTheMinimum) {
  startFileSession();
  FileManagerView& pane = view(localPane(), 1000);
  ColumnWidths& widths = pane.state().widths();
  EXPECT_DOUBLE_EQ(widths.name, 115);
  EXPECT_DOUBLE_EQ(widths.minimum, 115.0 / 3);
  window->resize(2000, 700);
  pane.resize(1000, 700);
  EXPECT_DOUBLE_EQ(widths.name, 230);
  EXPECT_DOUBLE_EQ(widths.modified, 230);
  EXPECT_DOUBLE_EQ(widths.size, 230);
  EXPECT_DOUBLE_EQ(widths.minimum, 230.0 / 3);
  double left = 100, right = 100;
  const double minimum = widths.minimum;
  EXPECT_TRUE(widths.drag(left, right, 20));
  EXPECT_EQ(left, 120);
  EXPECT_EQ(right, 80);
  EXPECT_FALSE(widths.drag(left, right, right - minimum));  // right would be exactly the minimum
  EXPECT_EQ(right, 80);
}

TEST_F(FilePaneViewTest, HeaderArrowsShowTheSortAndATapTurnsIt) {
  files({u"old"_s, u"new"_s});
  startFileSession();
  FileManagerView& pane = view(localPane());
  FileListHeader& header = pane.header();
  EXPECT_EQ(header.arrowOf(SortBy::name), FileListHeader::Arrow::up);
  EXPECT_EQ(header.arrowOf(SortBy::modified), FileListHeader::Arrow::none);
  header.tap(SortBy::modified);
  EXPECT_EQ(header.arrowOf(SortBy::modified), FileListHeader::Arrow::up);
  EXPECT_EQ(header.arrowOf(SortBy::name), FileListHeader::Arrow::none);
  EXPECT_EQ(localPane().sortBy(), SortBy::modified);
  EXPECT_TRUE(localPane().sortAscending());
  header.tap(SortBy::modified);
  EXPECT_EQ(header.arrowOf(SortBy::modified), FileListHeader::Arrow::down);
}

TEST(BreadCrumbTest, SegmentsOfEachSidesPaths) {
  auto texts = [](const std::vector<BreadCrumbItem>& items) {
    QStringList list;
    for (const auto& item : items) list.append(item.thisPc ? u"This PC"_s : item.text);
    return list;
  };
  EXPECT_EQ(texts(getPathBreadCrumbItems(u"/a/b"_s, false)), (QStringList{u"/"_s, u"a"_s, u"b"_s}));
  EXPECT_EQ(texts(getPathBreadCrumbItems(u"/"_s, true)), QStringList{u"This PC"_s});
  EXPECT_EQ(texts(getPathBreadCrumbItems(u"C:\\Users"_s, true)), (QStringList{u"C:\\"_s, u"Users"_s}));
  EXPECT_TRUE(getPathBreadCrumbItems(QString(), false).empty());
  const auto windows = getPathBreadCrumbItems(u"C:\\Users"_s, true);
  EXPECT_EQ(joinSegments(windows[0].segments, true), u"C:\\"_s);
  EXPECT_EQ(joinSegments(getPathBreadCrumbItems(u"/a/b"_s, false)[1].segments, false), u"/a"_s);
}

TEST(BreadCrumbTest, AStripTooLongForItsViewRestsWithAWholeSegmentFirst) {
  struct Case {
    const char* what;
    std::vector<int> starts;
    int content;
    int view;
    int rest;
  };
  const Case cases[] = {
      {"all of it fits", {0, 20, 60}, 150, 200, 0},
      {"the first segment from which the rest fits", {0, 20, 60, 140}, 300, 200, 140},
      {"a segment that starts right at the overflow", {0, 20, 100, 180}, 300, 200, 100},
      {"the last segment alone is wider than the view", {0, 20}, 400, 200, 200},
  };
  for (const Case& c : cases) EXPECT_EQ(breadCrumbRestingOffset(c.starts, c.content, c.view), c.rest) << c.what;
}

// A path longer than its pane shows its end with a whole segment at the strip's start: the first
// one shown is not cut (a "/tmp" shown as "mp").
TEST_F(FilePaneViewTest, ALongPathsBreadcrumbShowsItsEndWithoutACutSegment) {
  const QString deep = u"a-rather-long-folder/another-rather-long-folder/and-one-more-long-folder"_s;
  QDir().mkpath(local.filePath(deep));
  startFileSession();
  FileManagerView& pane = view(localPane(), 700);
  ASSERT_TRUE(run([&] { return !localPane().directory().path.isEmpty(); }));
  bridge::runLogged(localPane().openDirectory(local.filePath(deep)), "openDirectory");
  ASSERT_TRUE(run([&] { return localPane().directory().path == local.filePath(deep); }));
  LocationBar& bar = pane.headTools().locationBar();
  const int rest = bar.prepareBreadCrumbEnd();
  QCoreApplication::sendPostedEvents();
  QScrollBar* strip = bar.breadcrumb()->horizontalScrollBar();
  ASSERT_GT(rest, 0) << "the path fits: no case to show";
  EXPECT_EQ(strip->maximum(), rest);
  std::vector<QWidget*> segments = bar.segmentButtons();
  EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [rest](QWidget* segment) { return segment->x() == rest; }));
  const int view = bar.breadcrumb()->viewport()->width();
  for (QWidget* segment : segments) {
    if (segment->x() < rest) continue;
    EXPECT_LE(segment->geometry().right(), rest + view) << "the end is out of view";
  }
}

// The pane's tools and the breadcrumb's separators read on the pane in the look of its window, at
// a dark start and after each change of theme.
TEST_F(FilePaneViewTest, TheToolsAndCrumbSeparatorsReadInTheWindowsLook) {
  startFileSession();
  FileManagerView& pane = view(localPane());
  for (bool dark : {true, false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QPalette& look = (dark ? MyTheme::darkTheme() : MyTheme::lightTheme()).palette;
    window->setPalette(look);
    window->setAutoFillBackground(true);
    QCoreApplication::sendPostedEvents();
    std::vector<QWidget*> marks;
    for (MenuButton* tool : pane.findChildren<MenuButton*>()) {
      if (tool->isEnabled() && tool->isVisible()) marks.push_back(tool);
    }
    ASSERT_GE(marks.size(), 5u) << "back, up, refresh, home, new folder";
    for (QLabel* separator : pane.headTools().locationBar().breadcrumb()->findChildren<QLabel*>()) {
      if (!separator->pixmap().isNull()) marks.push_back(separator);
    }
    for (QWidget* mark : marks) {
      EXPECT_GE(strongestInk(mark, look.color(QPalette::Window)), kReadableRatio)
          << mark->toolTip().toStdString() << mark->metaObject()->className();
    }
  }
}

TEST_F(FilePaneViewTest, TheLocationBarTurnsIntoAPathOrSearchFieldAndBack) {
  files({u"sub/"_s, u"sub/inner.txt"_s, u"alpha.txt"_s, u"beta.txt"_s});
  startFileSession();
  FileManagerView& pane = view(localPane());
  LocationBar& bar = pane.headTools().locationBar();
  EXPECT_EQ(bar.segmentButtons().size(), PathUtil::split(local.path(), false).size());
  bar.toggleLocation();
  EXPECT_EQ(pane.state().locationStatus(), LocationStatus::pathLocation);
  EXPECT_EQ(bar.field()->text(), local.path());
  EXPECT_EQ(bar.field()->cursorPosition(), local.path().size());
  ASSERT_TRUE(run([&] { return bar.field()->hasFocus(); }, std::chrono::seconds(2)));
  pane.list()->setFocus();  // focus goes elsewhere: back to the breadcrumb, nowhere else
  EXPECT_EQ(pane.state().locationStatus(), LocationStatus::bread);
  EXPECT_EQ(localPane().directory().path, local.path());

  bar.toggleLocation();
  bar.field()->setText(local.filePath(u"sub"_s));
  QTest::keyClick(bar.field(), Qt::Key_Return);
  ASSERT_TRUE(run([&] { return localPane().directory().path == local.filePath(u"sub"_s); }));
  bar.toggleLocation();
  bar.toggleLocation();
  bar.field()->setText(u".."_s);
  QTest::keyClick(bar.field(), Qt::Key_Return);
  ASSERT_TRUE(run([&] { return localPane().directory().path == local.path(); }));

  pane.list()->setFocus();
  static_cast<QAbstractButton*>(bar.actionButton())->click();  // Search
  EXPECT_EQ(pane.state().locationStatus(), LocationStatus::fileSearchBar);
  QTest::keyClicks(bar.field(), u"al"_s);
  EXPECT_EQ(shownNames(pane), QStringList{u"alpha.txt"_s});
  QTest::keyClick(bar.field(), Qt::Key_Return);  // "al" is no directory: the pane stays, filtered
  run([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(localPane().directory().path, local.path());
  EXPECT_EQ(shownNames(pane), QStringList{u"alpha.txt"_s});
  pane.onTap(entryOf(localPane(), u"alpha.txt"_s), Qt::NoModifier);
  static_cast<QAbstractButton*>(bar.actionButton())->click();  // Clear
  EXPECT_EQ(pane.state().locationStatus(), LocationStatus::bread);
  EXPECT_EQ(shownNames(pane).size(), 3);
  EXPECT_TRUE(pane.selectedItems().items().empty());
}

TEST_F(FilePaneViewTest, AnEmptyPathShowsNoBreadcrumbAndNoMenuButton) {
  usePeer({{"flow", "none"}, {"platform", "Windows"}});
  FfiStartArgs args;
  args.id = u"123"_s;
  args.isFileTransfer = true;
  startSession(std::move(args));
  FileManagerView& pane = view(remotePane());
  EXPECT_TRUE(pane.headTools().locationBar().segmentButtons().empty());
  EXPECT_FALSE(pane.headTools().locationBar().menuButton()->isVisibleTo(&pane));
}

TEST_F(FilePaneViewTest, AWindowsDriveMenuShowsThisPcAloneWhenTheDriveListFails) {
  startFileSession({{"platform", "Windows"}, {"start_dir", "C:\\\\"}});
  FileManagerView& windows = view(remotePane());
  FileFetcher& fetcher = model().fileFetcher();
  fetcher.readRemoteDir = [](bridge::SessionId, QString, bool) -> QCoro::Task<void> {
    throw FileError(u"The device is not ready"_s);
    co_return;
  };
  windows.headTools().locationBar().openLocationMenu();
  ASSERT_TRUE(run([&] { return !window->findChildren<PopupMenuRoute*>().isEmpty(); }));
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());  // "Waiting" is gone
  PopupMenuRoute* menu = window->findChildren<PopupMenuRoute*>().last();
  QStringList labels;
  for (QLabel* label : menu->panel()->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) labels.append(label->text());
  }
  EXPECT_EQ(labels, QStringList{u"This PC"_s});
}

TEST_F(FilePaneViewTest, KeysMoveTheSelectionOverShownRowsAndTypedLettersJumpToNames) {
  files({u"dog/"_s, u"apple.txt"_s, u"dune.txt"_s, u"door.txt"_s, u"zebra.txt"_s});
  startFileSession();
  FileManagerView& pane = view(localPane());
  pane.list()->setFocus();
  ASSERT_TRUE(pane.list()->hasFocus());
  key(pane, Qt::Key_Down);
  EXPECT_EQ(selectedNames(pane), QStringList{u"dog"_s});
  key(pane, Qt::Key_Down, Qt::ShiftModifier);
  key(pane, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selectedNames(pane), (QStringList{u"dog"_s, u"apple.txt"_s, u"door.txt"_s}));
  key(pane, Qt::Key_End);
  EXPECT_EQ(selectedNames(pane), QStringList{u"zebra.txt"_s});
  key(pane, Qt::Key_Down);  // no wrap
  EXPECT_EQ(selectedNames(pane), QStringList{u"zebra.txt"_s});
  key(pane, Qt::Key_Home);
  EXPECT_EQ(selectedNames(pane), QStringList{u"dog"_s});

  clock.advance(std::chrono::seconds(2));
  key(pane, Qt::Key_D, Qt::NoModifier, u"d"_s);
  EXPECT_EQ(selectedNames(pane), QStringList{u"dog"_s});
  key(pane, Qt::Key_D, Qt::NoModifier, u"D"_s);  // the same letter again: the next name with d
  EXPECT_EQ(selectedNames(pane), QStringList{u"door.txt"_s});
  key(pane, Qt::Key_D, Qt::NoModifier, u"d"_s);
  key(pane, Qt::Key_D, Qt::NoModifier, u"d"_s);  // after the last one: from the top again
  EXPECT_EQ(selectedNames(pane), QStringList{u"dog"_s});
  clock.advance(std::chrono::seconds(2));
  key(pane, Qt::Key_Z, Qt::NoModifier, u"z"_s);
  EXPECT_EQ(selectedNames(pane), QStringList{u"zebra.txt"_s});
  key(pane, Qt::Key_Escape, Qt::NoModifier, u"\x1b"_s);  // a control character changes nothing
  EXPECT_EQ(selectedNames(pane), QStringList{u"zebra.txt"_s});

  key(pane, Qt::Key_Home);
  key(pane, Qt::Key_Return);
  ASSERT_TRUE(run([&] { return localPane().directory().path == local.filePath(u"dog"_s); }));
  EXPECT_TRUE(pane.selectedItems().items().empty());
  pane.headTools().locationBar().toggleLocation();
  pane.headTools().locationBar().field()->setFocus();
  key(pane, Qt::Key_Down);  // the list has no focus
  EXPECT_TRUE(pane.selectedItems().items().empty());
}

TEST_F(FilePaneViewTest, TheToolBarFollowsTheSelectionCreatesFoldersAndSends) {
  files({u"one.txt"_s});
  startFileSession();
  FileManagerView& pane = view(localPane());
  HeadTools& tools = pane.headTools();
  auto opacity = [&] { return static_cast<QGraphicsOpacityEffect*>(tools.transferButton()->graphicsEffect())->opacity(); };
  EXPECT_FALSE(tools.deleteButton()->isEnabled());
  EXPECT_FALSE(tools.transferButton()->isEnabled());
  EXPECT_LT(opacity(), 1.0);

  auto created = settle(tools.createFolder());
  ASSERT_EQ(ffi->dialogManager().tags().size(), 1);
  QWidget* dialog = ffi->dialogManager().viewOf(ffi->dialogManager().tags().front());
  auto* field = dialog->findChild<DialogTextField*>();
  press(dialog, u"Ok"_s);  // empty: nothing
  EXPECT_FALSE(created->done);
  EXPECT_TRUE(field->errorText().isEmpty());
  QTest::keyClicks(field->lineEdit(), u"a/b"_s);
  press(dialog, u"Ok"_s);
  EXPECT_EQ(field->errorText(), u"Invalid folder name"_s);
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  EXPECT_TRUE(field->errorText().isEmpty());
  field->lineEdit()->setText(u"a:b"_s);  // a colon is a name on a POSIX side
  press(dialog, u"Ok"_s);
  ASSERT_TRUE(run([&] { return created->done && QDir(local.filePath(u"a:b"_s)).exists(); }));

  pane.onTap(entryOf(localPane(), u"one.txt"_s), Qt::NoModifier);
  EXPECT_TRUE(tools.deleteButton()->isEnabled());
  EXPECT_TRUE(tools.transferButton()->isEnabled());
  EXPECT_DOUBLE_EQ(opacity(), 1.0);
  tools.transferButton()->click();
  EXPECT_TRUE(pane.selectedItems().items().empty());
  ASSERT_TRUE(run([&] { return QFileInfo::exists(remote.filePath(u"one.txt"_s)); }));
}

TEST_F(FilePaneViewTest, NothingIsSentWhileTheOtherPaneShowsNoFolder) {
  files({u"early.txt"_s});
  // The peer's pane starts after this computer's: on the test clock it waits until told.
  startFileSession({}, /*waitForPanes=*/false);
  ASSERT_TRUE(run([&] { return !localPane().directory().path.isEmpty(); }));
  ASSERT_TRUE(remotePane().directory().path.isEmpty());
  FileManagerView& pane = view(localPane());
  HeadTools& tools = pane.headTools();
  pane.onTap(entryOf(localPane(), u"early.txt"_s), Qt::NoModifier);
  EXPECT_TRUE(tools.deleteButton()->isEnabled());
  EXPECT_FALSE(tools.transferButton()->isEnabled());
  auto sending = settle(localPane().sendFiles(localPane().selectedItems().items(), true, remotePane().directoryData()));
  deliverReplies();
  EXPECT_TRUE(sending->done);
  EXPECT_EQ(jobs().rowCount(), 0);
  EXPECT_TRUE(callsOf("session_send_files").empty());

  ASSERT_TRUE(run([&] { return !remotePane().directory().path.isEmpty(); }));
  EXPECT_TRUE(tools.transferButton()->isEnabled());
}

TEST_F(FilePaneViewTest, OnAWindowsDriveListOnlyDrivesSelectedEnablesNothingButShowsTheButtonFull) {
  startFileSession({{"platform", "Windows"}, {"start_dir", "C:\\\\"}});
  ASSERT_TRUE(finish(remotePane().openDirectory(u"/"_s)));
  FileManagerView& pane = view(remotePane());
  remotePane().selectedItems().selectAll(remotePane().directory().entries);
  HeadTools& tools = pane.headTools();
  EXPECT_FALSE(tools.deleteButton()->isEnabled());
  EXPECT_FALSE(tools.transferButton()->isEnabled());
  EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(tools.transferButton()->graphicsEffect())->opacity(), 1.0);

  auto created = settle(tools.createFolder());
  QWidget* dialog = ffi->dialogManager().viewOf(ffi->dialogManager().tags().front());
  dialog->findChild<DialogTextField*>()->lineEdit()->setText(u"a:b"_s);
  press(dialog, u"Ok"_s);
  EXPECT_EQ(dialog->findChild<DialogTextField*>()->errorText(), u"Invalid folder name"_s);
  press(dialog, u"Cancel"_s);
  EXPECT_TRUE(run([&] { return created->done; }));
}

}  // namespace
}  // namespace marovane::ui::testing
