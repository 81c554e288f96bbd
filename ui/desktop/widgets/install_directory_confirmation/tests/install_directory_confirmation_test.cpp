// Which installation folders need the not-empty warning, the inline warning each path gets, and
// the warning and error dialogs: only Continue goes ahead.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/install_directory_confirmation/install_directory_confirmation.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

class InstallDirectoryTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    base = fs::path(folder.path().toStdString());
    window = startedWindow(clock.clock());
    ASSERT_TRUE(window);
    page = std::make_unique<QWidget>();
    page->resize(600, 400);
    page->show();
    dialogs = &window->services().own(std::make_unique<OverlayDialogManager>(page.get()));
  }
  void TearDown() override {
    page.reset();
    window.reset();
    StandinTest::TearDown();
  }
  DirectoryCheck check(const fs::path& path) {
    auto outcome = settle(needsDirectoryWarning(window->platformFFI().ffiBind(), QString::fromStdString(path.string())));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    return outcome->value.value_or(DirectoryCheck{});
  }
  QPushButton* dialogButtonNamed(const QString& label) const {
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
      if (button->text() == label && button->isVisible()) return button;
    }
    return nullptr;
  }

  QTemporaryDir folder;
  fs::path base;
  ManualClock clock;
  std::unique_ptr<WindowContext> window;
  std::unique_ptr<QWidget> page;
  OverlayDialogManager* dialogs = nullptr;
};

TEST_F(InstallDirectoryTest, OnlyAFolderWithAnEntryThatIsNotTheCurrentInstallationNeedsTheWarning) {
  fs::create_directories(base / "empty");
  fs::create_directories(base / "hidden");
  std::ofstream(base / "hidden" / ".DS_Store") << "x";
  fs::create_directories(base / "link");
  fs::create_directory_symlink(base / "missing", base / "link" / "dangling");
  fs::create_symlink(base / "loop", base / "loop");
  struct Case {
    const char* what;
    fs::path path;
    bool needsWarning;
    bool error;
  };
  const Case cases[] = {
      {"a folder that does not exist", base / "none", false, false},
      {"an empty folder", base / "empty", false, false},
      {"an empty folder written with a trailing slash", base / "empty/", false, false},
      {"a folder with one hidden file", base / "hidden", true, false},
      {"a folder with a link to nothing, which is not followed", base / "link", true, false},
      {"a path that cannot be examined", base / "loop", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DirectoryCheck found = check(c.path);
    EXPECT_EQ(found.needsWarning, c.needsWarning);
    EXPECT_EQ(found.error.has_value(), c.error);
  }

  // Reinstalling over the current installation needs no warning, however full its folder is.
  queueAnswer("main_is_installed", true);
  queueAnswer("install_install_path", (base / "hidden/").string());
  EXPECT_FALSE(check(base / "hidden").needsWarning);
}

TEST_F(InstallDirectoryTest, EachPathShowsItsOwnWarningOrError) {
  fs::create_directories(base / "full");
  std::ofstream(base / "full" / "file") << "x";
  fs::create_symlink(base / "loop", base / "loop");
  struct Case {
    fs::path path;
    QString shown;
  };
  const Case cases[] = {
      {base / "full", u"The installation folder is not empty. Files of the same name in it will be replaced."_s},
      {base / "none", QString()},
  };
  for (const Case& c : cases) {
    InstallDirectoryWarning warning(*window, QString::fromStdString(c.path.string()));
    ASSERT_TRUE(pumpUntil([&] { return warning.examined(); }));
    EXPECT_EQ(warning.shownText(), c.shown) << c.path;
  }
  InstallDirectoryWarning failing(*window, QString::fromStdString((base / "loop").string()));
  ASSERT_TRUE(pumpUntil([&] { return failing.examined(); }));
  EXPECT_TRUE(failing.shownText().startsWith(u"Error: "_s)) << failing.shownText().toStdString();
}

TEST_F(InstallDirectoryTest, OnlyContinueOfTheWarningGoesAheadAndAnUnreadableFolderIsRefused) {
  fs::create_directories(base / "full");
  std::ofstream(base / "full" / ".hidden") << "x";
  fs::create_symlink(base / "loop", base / "loop");
  struct Case {
    fs::path path;
    const char* press;  // nullptr: no dialog
    bool goesAhead;
  };
  const Case cases[] = {
      {base / "none", nullptr, true},
      {base / "full", "Cancel", false},
      {base / "full", "Continue", true},
      {base / "loop", "OK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " " + (c.press ? c.press : "-"));
    auto answer = settle(confirmInstallDirectory(*window, page.get(), QString::fromStdString(c.path.string())));
    if (c.press != nullptr) {
      ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(QString::fromUtf8(c.press)) != nullptr; }));
      if (c.path == base / "full") {
        auto* message = page->findChild<QLabel*>(u"directoryMessage"_s);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().endsWith(u'\n' + QString::fromStdString(c.path.string())));
      }
      dialogButtonNamed(QString::fromUtf8(c.press))->click();
    }
    ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value, std::optional<bool>(c.goesAhead));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
