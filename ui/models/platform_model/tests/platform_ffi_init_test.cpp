// A window's start-up with the core: which calls it makes, in which order, and what happens
// when the platform or the core is missing something.

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

Json call(const char* op, Json args = Json::object()) { return Json{{"op", op}, {"args", std::move(args)}}; }

Json coreStartCalls(const char* documents) {
  return Json::array({call("main_device_id", {{"id", "guid-1234"}}), call("main_device_name", {{"name", "tester-mac"}}),
                      call("main_set_home_dir", {{"home", ""}}),
                      call("main_init", {{"appDir", documents}, {"customClientConfig", ""}})});
}

Json concat(Json head, const Json& tail) {
  for (const Json& item : tail) head.push_back(item);
  return head;
}

class PlatformFFIInitTest : public StandinWindowTest {};

TEST_F(PlatformFFIInitTest, EachWindowKindMakesItsStartUpCallsInOrder) {
  const char* docs = "/home/tester/Documents";
  struct Case {
    const char* appType;
    std::optional<DesktopType> desktopType;
    std::optional<int> windowId;
    Json expected;
  };
  const Case cases[] = {
      {"main", DesktopType::main, std::nullopt,
       concat(Json::array({call("main_start_ipc_url_server"), call("start_global_event_stream", {{"appType", "main"}})}),
              coreStartCalls(docs))},
      // The install page runs as "main" without a desktop type.
      {"main", std::nullopt, std::nullopt,
       concat(Json::array({call("main_start_ipc_url_server"), call("start_global_event_stream", {{"appType", "main"}})}),
              coreStartCalls(docs))},
      {"cm", DesktopType::cm, std::nullopt,
       concat(Json::array({call("start_global_event_stream", {{"appType", "cm"}}), call("cm_init")}), coreStartCalls(docs))},
      {"remote", DesktopType::remote, 3,
       concat(Json::array({call("start_global_event_stream", {{"appType", "remote,3"}})}), coreStartCalls(docs))},
      {"file transfer", DesktopType::fileTransfer, 4,
       concat(Json::array({call("start_global_event_stream", {{"appType", "file transfer"}})}), coreStartCalls(docs))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appType);
    mvtest_reset();
    WindowContext& window = openWindow(QString::fromUtf8(c.appType), c.desktopType, c.windowId);
    EXPECT_EQ(journal().dump(), c.expected.dump());
    EXPECT_FALSE(window.platformFFI().ffiBind().platform().isOffline());
    EXPECT_EQ(window.platformFFI().isMain(), std::string(c.appType) == "main");
    EXPECT_EQ(window.platformFFI().documentsDir(), QString::fromUtf8(docs));
  }
}

TEST_F(PlatformFFIInitTest, WithoutADocumentsDirectoryTheCoreStartsWithAnEmptyOne) {
  plugins->documents.reset();
  openWindow(QStringLiteral("cm"), DesktopType::cm);
  EXPECT_EQ(journal().back().dump(), call("main_init", {{"appDir", ""}, {"customClientConfig", ""}}).dump());
}

TEST_F(PlatformFFIInitTest, WithoutDeviceInformationTheStreamRunsButTheCoreIsNotStarted) {
  plugins->device.reset();
  WindowContext& window = openWindow(QStringLiteral("main"), DesktopType::main);
  EXPECT_EQ(journalOperations(), (std::vector<std::string>{"main_start_ipc_url_server", "start_global_event_stream"}));
  EXPECT_FALSE(window.platformFFI().ffiBind().platform().isOffline());
}

TEST_F(PlatformFFIInitTest, WithoutTheFrameExportTheWindowRunsOnTheOfflineBridge) {
  auto processSymbols = bridge::MarovaneWire::processResolver();
  WindowContext& window = newWindow(DesktopType::main, std::nullopt, [processSymbols](const char* name) -> void* {
    return std::string(name) == "session_get_rgba" ? nullptr : processSymbols(name);
  });
  bridge::MarovaneImpl& beforeInit = window.platformFFI().ffiBind();
  EXPECT_TRUE(beforeInit.platform().isOffline()) << "a window has a bridge before init too";
  await(window.platformFFI().init(QStringLiteral("main")));
  EXPECT_TRUE(journal().empty()) << journal().dump();
  bridge::MarovaneImpl& bind = window.platformFFI().ffiBind();
  EXPECT_EQ(&bind, &beforeInit);
  const bridge::BridgeResult<QString> answer = bind.mainGetLocalOption(QStringLiteral("theme"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message(), bridge::kNoCoreLibrary);
  EXPECT_EQ(window.platformFFI().getRgbaSize(QUuid::createUuid(), 0), 0u);
  EXPECT_TRUE(journal().empty()) << "nothing reaches the core";
  EXPECT_EQ(window.platformFFI().documentsDir(), QString()) << "the rest of the first block is skipped";
  EXPECT_EQ(window.platformFFI().getRgba(QUuid::createUuid(), 0, 16), std::nullopt);
}

TEST_F(PlatformFFIInitTest, ASecondInitChangesNothing) {
  WindowContext& window = openWindow(QStringLiteral("main"), DesktopType::main);
  mvtest_reset();
  await(window.platformFFI().init(QStringLiteral("cm")));
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(window.platformFFI().appType(), QStringLiteral("main"));
}

// The start-up waits on the core's answer to main_device_id when the window goes: its
// coroutines are freed once the caller lets go of the task (the strings they hold are shared
// with nobody else again), none resumes, and the late answer reaches nothing.
TEST_F(PlatformFFIInitTest, AWindowThatGoesWhileTheCoreHasNotAnsweredFreesItsStartUp) {
  for (const bool callerLetGoFirst : {false, true}) {
    SCOPED_TRACE(callerLetGoFirst ? "the caller lets go first" : "the window goes first");
    mvtest_reset();
    // Counted strings (not literals), so that whether anyone else holds them shows.
    const QString appType = QString::fromUtf8("main");
    const QString guid = QString::fromUtf8("guid-1234");
    plugins->device = DeviceInfo{QStringLiteral("tester-mac"), guid};
    auto window = std::make_unique<WindowContext>(plugins);
    window->setCurrentDesktopType(DesktopType::main);
    std::optional<QCoro::Task<void>> startUp(window->platformFFI().init(appType));
    ASSERT_FALSE(startUp->isReady());
    EXPECT_EQ(journalOperations().back(), "main_device_id");
    plugins->device.reset();
    EXPECT_FALSE(appType.isDetached()) << "the start-up holds its app type while it waits";
    EXPECT_FALSE(guid.isDetached()) << "and the device information";

    if (callerLetGoFirst) startUp.reset();
    window.reset();
    startUp.reset();
    EXPECT_TRUE(appType.isDetached()) << "init's frame was not freed";
    EXPECT_TRUE(guid.isDetached()) << "the frame that waited on the core was not freed";

    settle();  // the answer to main_device_id, posted meanwhile, finds its port closed
    EXPECT_EQ(journalOperations(), (std::vector<std::string>{"main_start_ipc_url_server", "start_global_event_stream",
                                                             "main_device_id"}));
  }
}

}  // namespace
}  // namespace marovane::ui::testing
