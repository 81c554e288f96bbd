// The update's dialogs over the stand-in core on a manual clock: the download-data answers as the
// bar and the dialogs follow them, the update's countdown, the cancel wait and the verification.

#include <gtest/gtest.h>

#include <QPushButton>

#include "common/widgets/countdown_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "desktop/widgets/update_progress/update_progress.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "shell_test_support.h"
#include "testing/fake_platform_plugins.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

const QString kUrl = u"https://example.com/releases/Marovane-2.0.dmg"_s;
const QString kFailedTag = u"custom-nocancel-nook-hasclose-Error-Error"_s;

class UpdateProgressTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    window = startedWindow(clock.clock());
    ASSERT_TRUE(window);
    initGlobalFFI(*window);
    overlay = std::make_unique<QWidget>();
    overlay->resize(900, 700);
    overlay->show();
    dialogs = &globalFFI(*window)->dialogManager();
    dialogs->setOverlayState(overlay.get());
    sessionId = globalFFI(*window)->sessionId().toString(QUuid::WithoutBraces);
    plugins = dynamic_cast<FakePlatformPlugins*>(&window->platformFFI().plugins());
  }
  void TearDown() override {
    dialogs->dismissAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    overlay.reset();
    window.reset();
    StandinTest::TearDown();
  }
  // The download dialog's progress once the core announced downloader "7"; the core itself is
  // kept from starting a download of its own.
  UpdateProgress* startDownload() {
    // A call still on its way (the cancel of an earlier progress) must not take the answer below.
    deliverReplies();
    queueAnswer("main_set_common", nullptr);
    dialogs->dismissAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* progress = new UpdateProgress(*updateEnvFor(*window), kUrl, kUrl, std::make_shared<SimpleWrapper<QString>>(),
                                        std::make_shared<SimpleWrapper<std::function<void()>>>(), overlay.get());
    EXPECT_EQ(mvtest_core_event(R"({"name": "download-new-version", "id": "7"})"), 1);
    deliverReplies();
    return progress;
  }
  // One poll, answered with `answer`.
  void poll(const std::string& answer) {
    queueAnswer("main_get_common_sync", answer);
    clock.advance(300ms);
    deliverReplies();
  }
  void pass(std::chrono::milliseconds by) {
    for (auto left = by; left > 0ms; left -= 100ms) {
      clock.advance(100ms);
      deliverReplies();
    }
  }
  // The calls of an operation since the case began.
  std::vector<Json> calls(const char* operation) const {
    std::vector<Json> found;
    const Json all = journal();
    for (std::size_t i = caseStart; i < all.size(); ++i) {
      if (all[i]["op"] == operation) found.push_back(all[i]["args"]);
    }
    return found;
  }
  // A case of a table starts here: the calls before it are not its own.
  void beginCase() { caseStart = journal().size(); }
  std::vector<std::string> commands(const char* key) const {
    std::vector<std::string> values;
    for (const Json& call : calls("main_set_common")) {
      if (call["key"] == key) values.push_back(call["value"]);
    }
    return values;
  }
  QPushButton* shownButton(const QString& label) const {
    for (QPushButton* button : overlay->findChildren<QPushButton*>()) {
      if (button->text() == label && button->isVisible()) return button;
    }
    return nullptr;
  }
  bool shows(const QString& tagStart) const {
    for (const QString& tag : dialogs->tags()) {
      if (tag.startsWith(tagStart)) return true;
    }
    return false;
  }
  QString updateBoxTag() const { return sessionId + u"-custom-nocancel-{Marovane} Update"_s; }
  // Runs the update from the start, the verification answered with `verified`.
  std::shared_ptr<marovane::testing::Outcome<void>> update(const std::string& verified) {
    queueAnswer("main_get_common", verified);
    auto outcome = settle(handleUpdate(*window, kUrl));
    deliverReplies();
    return outcome;
  }

  ManualClock clock;
  std::unique_ptr<WindowContext> window;
  std::unique_ptr<QWidget> overlay;
  OverlayDialogManager* dialogs = nullptr;
  QString sessionId;
  FakePlatformPlugins* plugins = nullptr;
  std::size_t caseStart = 0;
};

TEST_F(UpdateProgressTest, TheBarAndTheDialogsFollowTheDownloadDataAnswers) {
  const std::string unknown = R"({"total_size":null,"downloaded_size":0,"finished":false,"error":null})";
  const std::string quarter = R"({"total_size":1000,"downloaded_size":250,"finished":false,"error":null})";
  const std::string unreadable = R"({"total_size":1000,"downloaded_size":"250","finished":false,"error":null})";
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    double filled;
    bool polling;
    bool failed;
    bool removed;
    bool updateBox;
  };
  const Case cases[] = {
      {"the size is not known yet", {unknown}, 0, true, false, false, false},
      {"a quarter is in", {quarter}, 0.25, true, false, false, false},
      {"the last size given stays", {quarter, R"({"total_size":null,"downloaded_size":500,"finished":false,"error":null})"}, 0.5,
       true, false, false, false},
      {"a finished download of size 0", {R"({"total_size":0,"downloaded_size":0,"finished":true,"error":null})"}, 1, false, true,
       true, false},
      {"a finished download", {R"({"total_size":1000,"downloaded_size":1000,"finished":true,"error":null})"}, 1, false, false,
       true, true},
      {"an error answer", {quarter, "error:the disk is full"}, 0.25, false, true, false, false},
      {"an error in the data", {R"({"total_size":1000,"downloaded_size":0,"finished":false,"error":"reset"})"}, 0, false, true,
       false, false},
      {"three unreadable answers", {"not json", unreadable, "[1]"}, 0, true, false, false, false},
      {"the fourth unreadable answer, counted in total", {"x", quarter, "x", "x", "x"}, 0.25, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beginCase();
    UpdateProgress* progress = startDownload();
    ASSERT_TRUE(progress->polling());
    for (const std::string& answer : c.answers) poll(answer);
    EXPECT_DOUBLE_EQ(progress->filled(), c.filled);
    EXPECT_EQ(progress->polling(), c.polling);
    EXPECT_EQ(dialogs->existing(kFailedTag), c.failed);
    EXPECT_EQ(commands("remove-downloader"), c.removed ? std::vector<std::string>{"7"} : std::vector<std::string>{});
    EXPECT_EQ(dialogs->existing(updateBoxTag() + u"-{Marovane}-to-update-tip-"_s), c.updateBox);
    EXPECT_EQ(calls("main_get_common_sync").size(), c.answers.size());
    delete progress;
  }
}

TEST_F(UpdateProgressTest, TheUpdateStartsByItselfAfterTheCountdownAndItsFailureIsShown) {
  UpdateProgress* progress = startDownload();
  poll(R"({"total_size":1000,"downloaded_size":1000,"finished":true,"error":null})");
  delete progress;
  auto* ok = overlay->findChild<CountDownButton*>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), u"OK (5s)"_s);
  pass(1000ms);
  EXPECT_EQ(ok->text(), u"OK (4s)"_s);
  pass(4000ms);
  EXPECT_EQ(ok->text(), u"OK (0s)"_s);
  EXPECT_TRUE(commands("update-me").empty());
  pass(1000ms);
  EXPECT_EQ(commands("update-me"), std::vector<std::string>{kUrl.toStdString()});
  // The stand-in has no download of that release: its "update-me" event carries the error.
  ASSERT_TRUE(pumpUntil([&] { return shows(sessionId + u"-custom-nocancel-nook-hasclose-Error-"_s); }));
  const QString error = u"There is no complete download of "_s + kUrl;
  EXPECT_TRUE(dialogs->existing(sessionId + u"-custom-nocancel-nook-hasclose-Error-"_s + error + u'-' + kUrl));
}

TEST_F(UpdateProgressTest, CancelWaitsUntilTheDownloaderIsGoneForAtMostTenPolls) {
  const std::string running = R"({"total_size":1000,"downloaded_size":5,"finished":false,"error":null})";
  struct Case {
    int stillThere;  // polls that still find the downloader
    int closedAfter;  // polls until the dialog closes
  };
  const Case cases[] = {{0, 1}, {2, 3}, {12, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stillThere);
    beginCase();
    queueAnswer("main_set_common", nullptr);  // the core starts no download of its own
    auto updating = update(kUrl.toStdString());
    ASSERT_TRUE(pumpUntil([&] { return updating->done && shownButton(u"Cancel"_s) != nullptr; }));
    mvtest_core_event(R"({"name": "download-new-version", "id": "7"})");
    deliverReplies();
    for (int i = 0; i < c.stillThere; ++i) queueAnswer("main_get_common", running);
    shownButton(u"Cancel"_s)->click();
    deliverReplies();
    EXPECT_EQ(commands("cancel-downloader"), std::vector<std::string>{"7"});
    for (int i = 1; i < c.closedAfter; ++i) {
      pass(300ms);
      ASSERT_NE(overlay->findChild<UpdateProgress*>(), nullptr) << "poll " << i;
    }
    pass(300ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(overlay->findChild<UpdateProgress*>(), nullptr);
    EXPECT_TRUE(dialogs->tags().isEmpty());
    // Polling stopped with the press: no progress poll came after it.
    EXPECT_TRUE(calls("main_get_common_sync").empty());
    EXPECT_EQ(commands("cancel-downloader"), std::vector<std::string>{"7"}) << "the closing progress cancels nothing again";
  }
}

TEST_F(UpdateProgressTest, CancelPressedBeforeTheCoreNamesTheDownloaderCancelsItOnceNamed) {
  queueAnswer("main_set_common", nullptr);  // the core starts no download of its own
  auto updating = update(kUrl.toStdString());
  ASSERT_TRUE(pumpUntil([&] { return updating->done && shownButton(u"Cancel"_s) != nullptr; }));
  shownButton(u"Cancel"_s)->click();
  deliverReplies();
  pass(900ms);
  ASSERT_NE(overlay->findChild<UpdateProgress*>(), nullptr) << "the dialog waits for the downloader to be named";
  EXPECT_TRUE(commands("cancel-downloader").empty());

  mvtest_core_event(R"({"name": "download-new-version", "id": "7"})");
  deliverReplies();
  EXPECT_EQ(commands("cancel-downloader"), std::vector<std::string>{"7"});
  // The stand-in has no downloader "7": the next poll of the cancel wait finds it gone.
  pass(300ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(overlay->findChild<UpdateProgress*>(), nullptr);
  EXPECT_TRUE(dialogs->tags().isEmpty());
  EXPECT_TRUE(calls("main_get_common_sync").empty()) << "a cancelled download is not polled";
  EXPECT_EQ(commands("cancel-downloader"), std::vector<std::string>{"7"});
}

TEST_F(UpdateProgressTest, AProgressThatGoesBeforeItsDownloadIsHandedOnCancelsIt) {
  const std::string quarter = R"({"total_size":1000,"downloaded_size":250,"finished":false,"error":null})";
  const std::string done = R"({"total_size":1000,"downloaded_size":1000,"finished":true,"error":null})";
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::vector<std::string> cancelled;
  };
  const Case cases[] = {
      {"closed while the download runs", {quarter}, {"7"}},
      {"an error was shown", {quarter, "error:the disk is full"}, {"7"}},
      {"the complete download went to the update's question", {quarter, done}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beginCase();
    UpdateProgress* progress = startDownload();
    for (const std::string& answer : c.answers) poll(answer);
    EXPECT_TRUE(commands("cancel-downloader").empty());
    delete progress;
    deliverReplies();
    EXPECT_EQ(commands("cancel-downloader"), c.cancelled);
    dialogs->dismissAll();
  }

  // Gone before the core named its downloader: the downloader is cancelled when it is named, once.
  beginCase();
  queueAnswer("main_set_common", nullptr);
  delete new UpdateProgress(*updateEnvFor(*window), kUrl, kUrl, std::make_shared<SimpleWrapper<QString>>(),
                            std::make_shared<SimpleWrapper<std::function<void()>>>(), overlay.get());
  deliverReplies();
  EXPECT_TRUE(commands("cancel-downloader").empty());
  mvtest_core_event(R"({"name": "download-new-version", "id": "8"})");
  mvtest_core_event(R"({"name": "download-new-version", "id": "9"})");
  deliverReplies();
  EXPECT_EQ(commands("cancel-downloader"), std::vector<std::string>{"8"});
  EXPECT_TRUE(dialogs->tags().isEmpty());
}

TEST_F(UpdateProgressTest, TheVerifyingDialogClosedFirstEndsTheUpdateAndAFailedVerificationIsShown) {
  mvtest_hold("main_get_common");
  auto closedFirst = settle(handleUpdate(*window, kUrl));
  deliverReplies();
  ASSERT_TRUE(dialogs->existing(u"verifying-update"_s));
  shownButton(u"Close"_s)->click();
  mvtest_release("main_get_common");
  ASSERT_TRUE(pumpUntil([&] { return closedFirst->done; }));
  deliverReplies();
  EXPECT_TRUE(dialogs->tags().isEmpty());
  EXPECT_TRUE(commands("download-new-version").empty());

  auto failed = update("error:the release is gone");
  ASSERT_TRUE(pumpUntil([&] { return failed->done; }));
  EXPECT_EQ(dialogs->tags(), QStringList{sessionId + u"-custom-nocancel-nook-hasclose-Error-the release is gone-"_s + kUrl});
}

TEST_F(UpdateProgressTest, RetryVerifiesAgainAndDownloadOpensOnlyAWebAddress) {
  // The stand-in refuses to download a release outside its release prefix: the download fails.
  auto first = update(kUrl.toStdString());
  ASSERT_TRUE(pumpUntil([&] { return dialogs->existing(kFailedTag); }));
  queueAnswer("main_get_common", kUrl.toStdString());
  shownButton(u"Retry"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return journalCalls("main_get_common").size() == 2; }));
  EXPECT_EQ(journalCalls("main_get_common")[1]["key"], "verified-download-url-" + kUrl.toStdString());
  ASSERT_TRUE(pumpUntil([&] { return dialogs->existing(kFailedTag); }));
  shownButton(u"Download"_s)->click();
  EXPECT_EQ(plugins->launchedUrls, QStringList{kUrl});
  EXPECT_TRUE(dialogs->tags().isEmpty());

  // A download URL that is no web address is not handed to the system.
  const QString local = u"file:///etc/passwd"_s;
  queueAnswer("main_get_common", local.toStdString());
  auto other = settle(handleUpdate(*window, local));
  ASSERT_TRUE(pumpUntil([&] { return dialogs->existing(kFailedTag); }));
  shownButton(u"Download"_s)->click();
  EXPECT_EQ(plugins->launchedUrls, QStringList{kUrl});
}

}  // namespace
}  // namespace marovane::ui::testing
