// The install page over the stand-in core below a relocated root: its options text and defaults,
// the printer check on the window's clock, the folder it installs into, and its window's close.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/folder_chooser.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/install_page/install_options.h"
#include "desktop/pages/install_page/install_page.h"
#include "desktop/widgets/install_directory_confirmation/install_directory_confirmation.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"

namespace marovane::ui::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Answers every question for a folder with the same folder, or with none.
class FixedFolderChooser : public FolderChooser {
 public:
  std::optional<QString> answer;
  QStringList askedFrom;
  void choose(QWidget*, const QString& initialFolder, std::function<void(std::optional<QString>)> done) override {
    askedFrom << initialFolder;
    done(answer);
  }
};

TEST(InstallOptionsTest, TheOptionsTextNamesTheChosenOptionsInTheirOrder) {
  struct Case {
    bool startMenu, desktopIcon, printer;
    const char* text;
  };
  const Case cases[] = {
      {false, false, false, ""},
      {true, false, false, " startmenu"},
      {false, true, false, " desktopicon"},
      {false, false, true, " printer"},
      {true, true, false, " startmenu desktopicon"},
      {true, false, true, " startmenu printer"},
      {false, true, true, " desktopicon printer"},
      {true, true, true, " startmenu desktopicon printer"},
  };
  for (const Case& c : cases) EXPECT_EQ(installOptionsText(c.startMenu, c.desktopIcon, c.printer), QString::fromUtf8(c.text));
}

TEST(InstallOptionsTest, DefaultsTurnTheShortcutsOffOnlyForZeroAndThePrinterOnOnlyForOne) {
  struct Case {
    const char* options;
    bool startMenu, desktopIcon, printer;
  };
  const Case cases[] = {
      {"{}", true, true, false},
      {R"({"STARTMENUSHORTCUTS": "0"})", false, true, false},
      {R"({"DESKTOPSHORTCUTS": "0", "PRINTER": "1"})", true, false, true},
      {R"({"STARTMENUSHORTCUTS": "1", "DESKTOPSHORTCUTS": "", "PRINTER": "0"})", true, true, false},
      {R"({"PRINTER": 1})", true, true, false},
      {"not json", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const InstallDefaults defaults = installDefaults(QString::fromUtf8(c.options));
    EXPECT_EQ(defaults.startMenuShortcuts, c.startMenu);
    EXPECT_EQ(defaults.desktopIcon, c.desktopIcon);
    EXPECT_EQ(defaults.installPrinter, c.printer);
  }
}

class InstallPageTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    root = fs::path(rootDir.path().toStdString());
    fs::create_directories(root / "program");
    // The program notes in its own folder that it was started.
    writeProgram(root / "program" / "Marovane");
    ::setenv("MAROVANE_ROOT", root.c_str(), 1);
    std::ofstream(root / "standin.json") << R"({"install-source": ")" + (root / "program").string() + R"("})";
    ::setenv("MAROVANE_STANDIN_CONFIG", (root / "standin.json").c_str(), 1);
    mvtest_restart_core();
    windows->add(0);
    window = startedWindow(clock.clock(), windows);
    ASSERT_TRUE(window);
    initGlobalFFI(*window);
  }
  void TearDown() override {
    page.reset();
    window.reset();
    mvtest_restart_core();
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    ::unsetenv("MAROVANE_ROOT");
    StandinTest::TearDown();
  }
  static void writeProgram(const fs::path& file) {
    std::ofstream(file) << "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  static bool started(const fs::path& folder) { return fs::exists(folder / "started"); }
  void open() {
    page = std::make_unique<InstallPage>(*window, InstallPageBody::Options{folders});
    page->resize(800, 600);
    page->show();
    // The window's own dialogs lie over the page, as the window sets them up.
    window->services().own(std::make_unique<OverlayDialogManager>(page.get()));
    deliverReplies();
    // The warning under the path has examined its folder.
    auto* warning = page->findChild<InstallDirectoryWarning*>();
    ASSERT_TRUE(warning != nullptr && pumpUntil([&] { return warning->examined(); }));
  }
  InstallPageBody& body() const { return *page->body(); }
  // A shown button: an open dialog's first, as a user meets them.
  QPushButton* button(const QString& label) const {
    for (CustomAlertDialog* dialog : page->findChildren<CustomAlertDialog*>()) {
      for (QPushButton* found : dialog->findChildren<QPushButton*>()) {
        if (found->text() == label && found->isVisible()) return found;
      }
    }
    for (QPushButton* found : page->findChildren<QPushButton*>()) {
      if (found->text() == label && found->isVisible()) return found;
    }
    return nullptr;
  }
  QCheckBox* option(const QString& label) const {
    for (QCheckBox* found : page->findChildren<QCheckBox*>()) {
      if (found->text() == label) return found;
    }
    return nullptr;
  }
  std::vector<nlohmann::ordered_json> installs() const { return journalCalls("install_install_me"); }
  QString defaultPath() const { return QString::fromStdString((root / "Applications" / "Marovane.app").string()); }
  QString shownWarning() const {
    auto* warning = page->findChild<InstallDirectoryWarning*>();
    return warning ? warning->shownText() : QString();
  }

  QTemporaryDir rootDir;
  fs::path root;
  ManualClock clock;
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  std::shared_ptr<FixedFolderChooser> folders = std::make_shared<FixedFolderChooser>();
  std::unique_ptr<WindowContext> window;
  std::unique_ptr<InstallPage> page;
};

TEST_F(InstallPageTest, ItsButtonsAndNoteCarryTheAppsLineIconsNotTheDesktopStylesOwn) {
  open();
  const auto imageOf = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  const struct {
    const char* name;
    QStyle::StandardPixmap standard;
  } buttons[] = {{"changePath", QStyle::SP_DirOpenIcon},
                 {"cancelInstall", QStyle::SP_DialogCloseButton},
                 {"acceptAndInstall", QStyle::SP_DialogApplyButton},
                 {"runWithoutInstall", QStyle::SP_ComputerIcon}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    auto* button = page->findChild<QPushButton*>(QString::fromLatin1(b.name));
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->icon().isNull());
    EXPECT_NE(imageOf(button->icon()), imageOf(QApplication::style()->standardIcon(b.standard)));
  }
  const struct {
    const char* name;
    QStyle::StandardPixmap standard;
    int size;
  } marks[] = {{"agreementMark", QStyle::SP_MessageBoxInformation, 22}, {"licenseMark", QStyle::SP_ArrowRight, 14}};
  for (const auto& m : marks) {
    SCOPED_TRACE(m.name);
    auto* mark = page->findChild<QLabel*>(QString::fromLatin1(m.name));
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->pixmap().toImage(),
              QApplication::style()->standardIcon(m.standard).pixmap(m.size, m.size).toImage());
  }
}

TEST_F(InstallPageTest, TheCoresDefaultsAndThePrinterCheckOnTheWindowsClock) {
  struct Case {
    const char* what;
    const char* options;
    const char* printerAnswer;  // nullptr: the core does not answer
    bool printerChecked;
    bool printerAfter;
  };
  const Case cases[] = {
      {"no keys: both shortcuts, no printer and no check", "{}", nullptr, false, false},
      {"the printer, which the system lacks", R"({"PRINTER": "1"})", "false", true, false},
      {"the printer, which the system has", R"({"PRINTER": "1"})", "true", true, true},
      {"the printer, whose check never answers", R"({"PRINTER": "1"})", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvtest_reset();
    queueAnswer("install_install_options", c.options);
    if (c.printerAnswer != nullptr) {
      queueAnswer("main_get_common", c.printerAnswer);
    } else {
      mvtest_hold("main_get_common");
    }
    page.reset();
    open();
    EXPECT_EQ(page->findChild<QLineEdit*>(u"installPath"_s)->text(), defaultPath());
    EXPECT_TRUE(option(u"Create start menu shortcuts"_s)->isChecked());
    EXPECT_TRUE(option(u"Create desktop icon"_s)->isChecked());
    EXPECT_EQ(journalCalls("main_get_common").size(), c.printerChecked ? 1u : 0u);
    if (c.printerChecked && c.printerAnswer == nullptr) {
      // While the check runs the page takes no input: a tap on an option changes nothing.
      EXPECT_FALSE(body().buttonsEnabled().value());
      EXPECT_TRUE(body().showProgress().value());
      option(u"Create desktop icon"_s)->click();
      EXPECT_TRUE(body().desktopIcon().value());
      clock.advance(4999ms);
      EXPECT_TRUE(body().showProgress().value());
      clock.advance(1ms);
      deliverReplies();
    }
    EXPECT_EQ(body().installPrinter().value(), c.printerAfter);
    EXPECT_EQ(option(u"Install the Marovane printer"_s)->isChecked(), c.printerAfter);
    EXPECT_TRUE(body().buttonsEnabled().value());
    EXPECT_FALSE(body().showProgress().value());
    mvtest_release("main_get_common");
  }
}

TEST_F(InstallPageTest, AFolderWithAHiddenFileIsInstalledIntoOnlyAfterContinue) {
  fs::create_directories(root / "Applications" / "Marovane.app");
  std::ofstream(root / "Applications" / "Marovane.app" / ".DS_Store") << "mine";
  open();
  EXPECT_EQ(shownWarning(), u"The installation folder is not empty. Files of the same name in it will be replaced."_s);
  option(u"Create desktop icon"_s)->click();
  EXPECT_FALSE(body().desktopIcon().value());

  button(u"Accept and Install"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return button(u"Continue"_s) != nullptr; }));
  EXPECT_FALSE(body().buttonsEnabled().value());
  EXPECT_EQ(windows->window(0).closeCount, 0);
  EXPECT_TRUE(body().cancelEnabled().value());
  button(u"Cancel"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return body().buttonsEnabled().value(); }));
  EXPECT_TRUE(installs().empty());

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  button(u"Accept and Install"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return button(u"Continue"_s) != nullptr; }));
  button(u"Continue"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return !installs().empty(); }));
  EXPECT_EQ(installs()[0]["options"], " startmenu");
  EXPECT_EQ(installs()[0]["path"], defaultPath().toStdString());
  // Installing: every button and every option stays as it is.
  EXPECT_FALSE(body().buttonsEnabled().value());
  EXPECT_FALSE(body().cancelEnabled().value());
  EXPECT_TRUE(page->findChild<QProgressBar*>()->isVisible());
  option(u"Create start menu shortcuts"_s)->click();
  EXPECT_TRUE(body().startMenuShortcuts().value());
  // The copy is in and runs: the installer's window goes for good.
  ASSERT_TRUE(pumpUntil([&] { return windows->window(0).closeCount == 1; }));
  EXPECT_FALSE(windows->window(0).preventClose);
  EXPECT_TRUE(bridge.mainIsInstalled().value());
  EXPECT_TRUE(pumpUntil([&] { return started(root / "Applications" / "Marovane.app"); }));
  EXPECT_FALSE(started(root / "program"));
  EXPECT_EQ(std::ifstream(root / "Applications" / "Marovane.app" / ".DS_Store").get(), 'm');
}

// A copy that cannot be made, or a copy whose program cannot start, is said in the error dialog
// and leaves the page usable; the window stays.
TEST_F(InstallPageTest, AFailedInstallationIsShownAndThePageIsUsableAgain) {
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"a folder that cannot be made", [&] { std::ofstream(root / "Applications") << "a file in the way"; }},
      {"a program that cannot start", [&] { fs::permissions(root / "program" / "Marovane", fs::perms::owner_read); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    open();
    const std::size_t before = installs().size();
    button(u"Accept and Install"_s)->click();
    ASSERT_TRUE(pumpUntil([&] { return button(u"OK"_s) != nullptr; }));
    EXPECT_EQ(installs().size(), before + 1) << "the core was not asked to install";
    EXPECT_TRUE(body().buttonsEnabled().value());
    EXPECT_TRUE(body().cancelEnabled().value());
    EXPECT_FALSE(body().showProgress().value());
    EXPECT_EQ(windows->window(0).closeCount, 0);
    button(u"OK"_s)->click();
    page.reset();
    fs::remove_all(root / "Applications");
    fs::permissions(root / "program" / "Marovane", fs::perms::owner_all);
  }
}

// Run without install starts the program where it is and ends the installer; a program that
// cannot start is said in the error dialog.
TEST_F(InstallPageTest, RunWithoutInstallStartsTheProgramWhereItIsAndEndsTheInstaller) {
  fs::permissions(root / "program" / "Marovane", fs::perms::owner_read);
  open();
  button(u"Run without install"_s)->click();
  // One start at a time: the buttons wait for the core's answer.
  EXPECT_FALSE(body().buttonsEnabled().value());
  ASSERT_TRUE(pumpUntil([&] { return button(u"OK"_s) != nullptr; }));
  EXPECT_EQ(windows->window(0).closeCount, 0);
  EXPECT_TRUE(body().buttonsEnabled().value());
  button(u"OK"_s)->click();

  fs::permissions(root / "program" / "Marovane", fs::perms::owner_all);
  button(u"Run without install"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return windows->window(0).closeCount == 1; }));
  EXPECT_TRUE(pumpUntil([&] { return started(root / "program"); }));
  EXPECT_TRUE(installs().empty());
  EXPECT_FALSE(bridge.mainIsInstalled().value());
}

TEST_F(InstallPageTest, AMissingFolderInstallsAtOnceAndAFolderThatCannotBeExaminedNever) {
  // The folder picked joined with the app's name is a link to itself.
  fs::create_symlink(root / "Marovane", root / "Marovane");
  folders->answer = QString::fromStdString(root.string());
  open();
  EXPECT_EQ(shownWarning(), QString());
  auto changing = settle(body().selectInstallPath());
  ASSERT_TRUE(pumpUntil([&] { return changing->done; }));
  EXPECT_EQ(body().installPath().value(), QString::fromStdString((root / "Marovane").string()));
  auto* warning = page->findChild<InstallDirectoryWarning*>();
  ASSERT_TRUE(pumpUntil([&] { return warning->examined(); }));
  EXPECT_TRUE(shownWarning().startsWith(u"Error: "_s));

  button(u"Accept and Install"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return button(u"OK"_s) != nullptr; }));
  button(u"OK"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return body().buttonsEnabled().value(); }));
  EXPECT_TRUE(installs().empty());

  // A folder that does not exist yet needs no question.
  body().installPath().set(defaultPath());
  button(u"Accept and Install"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return !installs().empty(); }));
  EXPECT_EQ(installs()[0]["options"], " startmenu desktopicon");
}

TEST_F(InstallPageTest, ChangePathJoinsThePickedFolderWithTheAppsName) {
  open();
  folders->answer = u"/Applications"_s;
  auto picked = settle(body().selectInstallPath());
  ASSERT_TRUE(pumpUntil([&] { return picked->done; }));
  // The default folder does not exist yet: the picker opens at the nearest one above it.
  EXPECT_EQ(folders->askedFrom, QStringList{QString::fromStdString(root.string())});
  EXPECT_EQ(body().installPath().value(), u"/Applications/Marovane"_s);
  EXPECT_EQ(page->findChild<QLineEdit*>(u"installPath"_s)->text(), u"/Applications/Marovane"_s);
  EXPECT_EQ(page->findChild<InstallDirectoryWarning*>()->installPath(), u"/Applications/Marovane"_s);

  folders->answer.reset();
  auto cancelled = settle(body().selectInstallPath());
  ASSERT_TRUE(pumpUntil([&] { return cancelled->done; }));
  EXPECT_EQ(body().installPath().value(), u"/Applications/Marovane"_s);
}

TEST_F(InstallPageTest, TheWindowsCloseClosesTheGlobalSessionAndTheWindowForGood) {
  open();
  EXPECT_EQ(window->services().find<DesktopTabController>(), &page->tabController());
  EXPECT_EQ(page->tabController().length(), 1);
  button(u"Cancel"_s)->click();
  EXPECT_EQ(windows->window(0).closeCount, 1);
  EXPECT_TRUE(windows->window(0).preventClose);

  windows->raise(0, WindowEvent::close);
  EXPECT_FALSE(windows->window(0).preventClose);
  EXPECT_EQ(windows->window(0).closeCount, 2);
  EXPECT_TRUE(globalFFI(*window)->closed);
  page.reset();
  EXPECT_EQ(window->services().find<DesktopTabController>(), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
