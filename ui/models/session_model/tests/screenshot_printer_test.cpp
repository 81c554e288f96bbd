// The screenshot dialog with its save-file chooser, and the incoming print job dialog with the
// printer options it reads and stores.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "common/widgets/overlay_dialog_manager.h"
#include "orlena_theme/my_theme.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/save_file_chooser.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class FakeSaveFileChooser : public SaveFileChooser {
 public:
  void choose(QWidget*, const QString& title, const QString& suggestedName, const QString& extension,
              std::function<void(std::optional<QString>)> done) override {
    asked.push_back(suggestedName + u"|"_s + extension + u"|"_s + title);
    pending = std::move(done);
  }
  std::vector<QString> asked;
  std::function<void(std::optional<QString>)> pending;
};

class ScreenshotPrinterTest : public SessionTest {
 protected:
  QPushButton* button(QWidget* view, const QString& text) {
    for (auto* b : view->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  QWidget* onlyDialog() {
    const QStringList tags = ffi->dialogManager().tags();
    return tags.size() == 1 ? ffi->dialogManager().viewOf(tags[0]) : nullptr;
  }
  std::vector<std::string> localOptionsSet() {
    std::vector<std::string> set;
    for (const auto& call : callsOf("main_set_local_option")) set.push_back(call["key"].get<std::string>() + "=" + call["value"].get<std::string>());
    return set;
  }
  void printJob() { post({{"name", "printer_request"}, {"id", 7}, {"path", "/tmp/job.pdf"}}); }
};

TEST_F(ScreenshotPrinterTest, SaveAsSuggestsTheTimeInSecondsAndCancellingDiscards) {
  startSession();
  auto chooser = std::make_shared<FakeSaveFileChooser>();
  ffi->ffiModel().saveFileChooser = chooser;
  clock.advance(std::chrono::milliseconds(123));
  post({{"name", "screenshot"}});
  const QString tag = u"custom-nook-nocancel-hasclose-Take screenshot-Take screenshot"_s;
  QWidget* view = ffi->dialogManager().viewOf(tag);
  ASSERT_NE(view, nullptr) << ffi->dialogManager().tags().join(u","_s).toStdString() << journal().dump();
  QStringList buttons;
  for (auto* b : view->findChildren<QPushButton*>()) buttons.append(b->text());
  EXPECT_EQ(buttons, (QStringList{u"Save as..."_s, u"Copy to clipboard"_s, u"Cancel"_s}));
  button(view, u"Save as..."_s)->click();
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
  ASSERT_TRUE(pumpUntil([&] { return chooser->pending != nullptr; }));
  EXPECT_EQ(chooser->asked, (std::vector<QString>{u"screenshot_1700000000.png|png|Save as..."_s}));
  chooser->pending(std::nullopt);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_handle_screenshot").empty(); }));
  EXPECT_EQ(callsOf("session_handle_screenshot")[0]["action"], "2");
}

// Escape closes the dialog as its Cancel does, as in every other dialog: the picture is discarded.
TEST_F(ScreenshotPrinterTest, EscapeDiscardsLikeCancel) {
  startSession();
  post({{"name", "screenshot"}});
  QWidget* view = onlyDialog();
  ASSERT_NE(view, nullptr);
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_handle_screenshot").empty(); }));
  EXPECT_EQ(callsOf("session_handle_screenshot")[0]["action"], "2");
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
}

TEST_F(ScreenshotPrinterTest, SavingToAPathSendsItAndAFailureOpensTheErrorBox) {
  startSession();
  auto chooser = std::make_shared<FakeSaveFileChooser>();
  ffi->ffiModel().saveFileChooser = chooser;
  post({{"name", "screenshot"}, {"msg", ""}});
  button(onlyDialog(), u"Save as..."_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return chooser->pending != nullptr; }));
  queueAnswer("session_handle_screenshot", "disk full");
  chooser->pending(u"/tmp/shot.png"_s);
  ASSERT_TRUE(pumpUntil([&] { return !ffi->dialogManager().tags().isEmpty(); }));
  EXPECT_EQ(callsOf("session_handle_screenshot")[0]["action"], "0:/tmp/shot.png");
  EXPECT_TRUE(ffi->dialogManager().tags()[0].contains(u"custom-nook-nocancel-hasclose-error-Take screenshot-disk full"_s));

  // A failure message of the core is shown as it is, and the pending timer ends either way.
  ffi->ffiModel().screenshotTimer().start(std::chrono::seconds(30), [] {});
  post({{"name", "screenshot"}, {"msg", "No permission"}});
  EXPECT_FALSE(ffi->ffiModel().screenshotTimer().isActive());
  EXPECT_TRUE(ffi->dialogManager().tags()[0].endsWith(u"-Take screenshot-No permission-"_s));
}

TEST_F(ScreenshotPrinterTest, CoreAnswersASecondLaterAndSavesTheShownDisplayAsPng) {
  mvtest_use_manual_clock(1);
  startSession();
  auto chooser = std::make_shared<FakeSaveFileChooser>();
  ffi->ffiModel().saveFileChooser = chooser;
  auto taken = settle(bridge.sessionTakeScreenshot(ffi->sessionId(), 0));
  ASSERT_TRUE(pumpUntil([&] { return taken->done; }));
  mvtest_advance_clock(999);
  deliverReplies();
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
  mvtest_advance_clock(1);
  ASSERT_TRUE(pumpUntil([&] { return onlyDialog() != nullptr; }));
  button(onlyDialog(), u"Save as..."_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return chooser->pending != nullptr; }));
  QTemporaryDir dir;
  const QString path = dir.filePath(u"shot.png"_s);
  chooser->pending(path);
  ASSERT_TRUE(pumpUntil([&] { return QFile::exists(path); }));
  ASSERT_TRUE(pumpUntil([&] { return !QImage(path).isNull(); }));
  const QImage image(path);
  EXPECT_EQ(image.size(), QSize(1280, 720));
  EXPECT_EQ(QColor(image.pixel(1270, 10)), QColor(Qt::green));  // the peer's top-right quadrant
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());  // saved: no error box
}

TEST_F(ScreenshotPrinterTest, PrinterListIsThirtyPixelsPerPrinterBetweenThreeAndEight) {
  startSession();
  struct Case {
    int printers;
    int height;
  };
  for (const Case& c : {Case{0, 90}, Case{12, 240}}) {
    Json names = Json::array();
    for (int i = 0; i < c.printers; ++i) names.push_back("P" + std::to_string(i));
    queueAnswer("main_get_printer_names", names.dump());
    printJob();
    QWidget* view = onlyDialog();
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QListWidget*>(u"printerList"_s);
    EXPECT_EQ(list->height(), c.height);
    EXPECT_EQ(list->width(), 500);
    button(view, u"Cancel"_s)->click();
    deliverReplies();
  }
}

// Each printer's entry has a face of its own: the selected one the accent, every other one the
// card colour of the dialog's theme, in both themes and with either choice.
TEST_F(ScreenshotPrinterTest, ThePrintersBesideTheSelectedOneLieOnTheCardColour) {
  startSession();
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    SCOPED_TRACE(themeModeName(mode).toStdString());
    context->theme().apply(mode);
    const QString card = (mode == ThemeMode::dark ? MyTheme::darkTheme() : MyTheme::lightTheme())
                             .palette.color(QPalette::AlternateBase)
                             .name(QColor::HexArgb);
    queueAnswer("main_get_printer_names", R"(["Laser","Inkjet","Draft"])");
    queueAnswer("main_get_local_option", "selected");
    queueAnswer("main_get_local_option", "Laser");
    printJob();
    QWidget* view = onlyDialog();
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QListWidget*>(u"printerList"_s);
    ASSERT_EQ(list->currentRow(), 0);
    for (const char* choice : {"choiceSelected", "choiceDefault"}) {
      SCOPED_TRACE(choice);
      view->findChild<QRadioButton*>(QString::fromLatin1(choice))->click();
      const QImage drawn = list->grab().toImage();
      auto face = [&](int row) { return drawn.pixelColor(250, 30 * row + 15).name(QColor::HexArgb); };
      for (int row : {1, 2}) EXPECT_EQ(face(row), card) << "printer " << row;
      EXPECT_NE(face(0), card) << "the selected printer";
    }
    button(view, u"Cancel"_s)->click();
    deliverReplies();
  }
}

TEST_F(ScreenshotPrinterTest, OkWithTheDefaultChoiceSendsNoPrinterAndDontShowAgainStoresTheAnswer) {
  startSession();
  queueAnswer("main_get_printer_names", R"(["Laser","Inkjet"])");
  queueAnswer("main_get_local_option", "selected");  // the stored action
  queueAnswer("main_get_local_option", "Gone");       // the selected printer no longer exists
  printJob();
  QWidget* view = onlyDialog();
  ASSERT_NE(view, nullptr);
  // The missing printer fell back to the first one with the default choice.
  EXPECT_EQ(localOptionsSet(), (std::vector<std::string>{"printer-incomming-job-action=", "printer-selected-name=Laser"}));
  EXPECT_EQ(view->findChild<QListWidget*>(u"printerList"_s)->currentRow(), 0);
  button(view, u"OK"_s)->click();
  deliverReplies();
  const auto responses = callsOf("session_printer_response");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0]["printerName"], "");
  EXPECT_EQ(responses[0]["id"], 7);
  EXPECT_EQ(responses[0]["path"], "/tmp/job.pdf");

  printJob();
  view = onlyDialog();
  view->findChild<QCheckBox*>(u"dontShowAgain"_s)->click();
  button(view, u"Cancel"_s)->click();
  deliverReplies();
  EXPECT_EQ(localOptionsSet().back(), "printer-incomming-job-action=dismiss");
  EXPECT_EQ(callsOf("session_printer_response").size(), 1u);
}

}  // namespace
}  // namespace marovane::ui::testing
