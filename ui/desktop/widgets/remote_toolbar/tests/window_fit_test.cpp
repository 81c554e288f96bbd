// Fitting the window to the remote display and the resolution submenu, over a session of the
// stand-in core, a window of the fake multi-window plug-in and a screen the test describes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVariantList>

#include "common/shared_state/remote_count_state.h"
#include "desktop/widgets/remote_toolbar/resolutions_menu.h"
#include "desktop/widgets/remote_toolbar/screen_adjustor.h"
#include "display_menu_support.h"
#include "models/canvas_model/canvas_model.h"
#include "models/state_global/state_global.h"
#include "session_test_support.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

class WindowFitTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
    RemoteCountState::init(context->registry());
    page->resize(1000, 672);
    window().frame = QRectF(100, 100, 1000, 700);
    adjustor = std::make_shared<ScreenAdjustor>(
        ffi, [this] { context->stateGlobal().setFullscreen(false, false); }, QPointer<QWidget>(page.get()),
        [this]() -> QCoro::Task<WindowScreen> {
          ++screenReads;
          co_return WindowScreen{QRectF(0, 0, 1920, 1080), visibleFrame, 2.0};
        });
  }

  FakeWindow& window() { return windows->window(1); }

  // The peer shows one display of 1920 x 1080, drawn at half size (a device pixel ratio of 2).
  void showHalfSizedDisplay(const char* style = "original") {
    showUnscaledDisplay(QSizeF(1000, 672));
    run(ffi->bridge().sessionSetViewStyle(ffi->sessionId(), QString::fromLatin1(style)));
    ffi->canvasModel().update(0, 0, 0.5);
  }

  template <typename T>
  T run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    if constexpr (!std::is_void_v<T>) return outcome->value.value_or(T{});
  }

  // The host answers the recorded work area of the last full screen, or fails the call.
  void serveWorkArea(std::optional<QVariantList> size) {
    context->hostMessenger().setMethodCallHandler(kHostChannelName, [size](MethodCall call) -> QCoro::Task<QVariant> {
      if (call.method != QLatin1String("getMacOSWorkAreaSize") || !size)
        throw PlatformChannelError(QStringLiteral("failed"), QStringLiteral("no work area"));
      co_return QVariant(*size);
    });
  }

  QRectF visibleFrame{0, 25, 1920, 1055};
  int screenReads = 0;
  std::shared_ptr<ScreenAdjustor> adjustor;
};

TEST_F(WindowFitTest, TheFrameFitsTheDisplayPixelForPixelCentredAndKeptOnTheScreen) {
  showHalfSizedDisplay();
  run(adjustor->updateScreen());
  struct Case {
    QRectF frame;
    QRectF expected;
  };
  // 960 + 2 + 0 across and 540 + 30 + 28 down, centred on the old frame unless that leaves the screen.
  for (const Case& c : {Case{QRectF(100, 100, 1000, 700), QRectF(119, 151, 962, 598)},
                        Case{QRectF(1500, 900, 1000, 700), QRectF(958, 482, 962, 598)},
                        Case{QRectF(-300, -200, 1000, 700), QRectF(0, 25, 962, 598)}}) {
    window().frame = c.frame;
    EXPECT_EQ(run(adjustor->getAdjustedWindowFrame(QSizeF(1000, 672))), std::optional<QRectF>(c.expected)) << c.frame.x();
  }

  // Too large for the screen, too small, or a hidden window: no frame.
  window().frame = QRectF(100, 100, 1000, 700);
  visibleFrame = QRectF(0, 25, 900, 1055);
  run(adjustor->updateScreen());
  EXPECT_FALSE(run(adjustor->getAdjustedWindowFrame(QSizeF(1000, 672))));
  visibleFrame = QRectF(0, 25, 1920, 1055);
  run(adjustor->updateScreen());
  ffi->canvasModel().update(0, 0, 0.1);
  EXPECT_FALSE(run(adjustor->getAdjustedWindowFrame(QSizeF(1000, 672)))) << "below 300 high";
  ffi->canvasModel().update(0, 0, 0.5);
  window().visible = false;
  EXPECT_FALSE(run(adjustor->getAdjustedWindowFrame(QSizeF(1000, 672))));
}

TEST_F(WindowFitTest, TheEntryIsOfferedOnlyForTheOriginalStyleInAWindowOfOneTab) {
  showHalfSizedDisplay();
  EXPECT_TRUE(run(adjustor->isWindowCanBeAdjusted()));
  EXPECT_EQ(describeEntries(run(adjustor->adjustWindow(QPointer<QWidget>(page.get())))),
            (std::vector<std::string>{"Adjust Window", "---"}));

  RemoteCountState::find(context->registry()).set(2);
  EXPECT_FALSE(run(adjustor->isWindowCanBeAdjusted()));
  EXPECT_TRUE(run(adjustor->adjustWindow(QPointer<QWidget>(page.get()))).empty());
  RemoteCountState::find(context->registry()).set(1);
  for (const char* style : {"adaptive", "custom"}) {
    run(ffi->bridge().sessionSetViewStyle(ffi->sessionId(), QString::fromLatin1(style)));
    EXPECT_FALSE(run(adjustor->isWindowCanBeAdjusted())) << style;
  }
}

TEST_F(WindowFitTest, InFullScreenTheEntryUsesTheRecordedWorkAreaAndAdjustingLeavesFullScreenFirst) {
  showHalfSizedDisplay();
  context->stateGlobal().setFullscreen(true, false);
  struct Case {
    std::optional<QVariantList> answer;
    bool offered;
  };
  for (const Case& c : {Case{QVariantList{1400.0, 900.0}, true}, Case{QVariantList{1400.0, 500.0}, false},
                        Case{QVariantList{1400.0}, false}, Case{std::nullopt, false}}) {
    serveWorkArea(c.answer);
    EXPECT_EQ(run(adjustor->isWindowCanBeAdjusted()), c.offered) << (c.answer ? c.answer->size() : -1);
  }
  // With the allowances of a window outside full screen, 2 and 30, around a view that fills the frame.
  serveWorkArea(QVariantList{1400.0, 900.0});
  EXPECT_EQ(run(adjustor->getAdjustedWindowFrame(QSizeF(1000, 700), true)), std::optional<QRectF>(QRectF(119, 165, 962, 570)));

  context->stateGlobal().setMaximized(true);
  const QRectF before = window().frame;
  auto adjusting = settle(adjustor->doAdjustWindow());
  ASSERT_TRUE(pumpUntil([&] { return !context->stateGlobal().isFullscreen(); }));
  clock.advance(699ms);
  deliverReplies();
  EXPECT_EQ(window().frame, before) << "nothing before the window has left full screen";
  const int readsBefore = screenReads;
  clock.advance(1ms);
  ASSERT_TRUE(pumpUntil([&] { return adjusting->done; }));
  EXPECT_GT(screenReads, readsBefore) << "the screen is read again";
  EXPECT_EQ(window().frame.size(), QSizeF(962, 598));
  EXPECT_FALSE(context->stateGlobal().isMaximized());
}

class ResolutionsMenuTest : public SessionTest {
 protected:
  // A Windows peer showing display 0 of the given size and scale, reporting these resolutions.
  void showDisplay(int width, int height, double scale, const Json& resolutions, int originalWidth = -1,
                   int originalHeight = -1, int currentDisplay = 0) {
    startSession();
    RemoteCountState::init(context->registry());
    Json display{{"x", 0}, {"y", 0}, {"width", width}, {"height", height},
                 {"scaled_width", static_cast<int>(width / scale)}};
    if (originalWidth >= 0) {
      display["original_width"] = originalWidth;
      display["original_height"] = originalHeight;
    }
    post({{"name", "peer_info"},
          {"version", "1.4.8"},
          {"platform", "Windows"},
          {"current_display", std::to_string(currentDisplay)},
          {"displays", Json::array({display, display}).dump()},
          {"resolutions", Json{{"resolutions", resolutions}}.dump()}});
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
    deliverReplies();
    page->resize(1000, 672);
    adjustor = std::make_shared<ScreenAdjustor>(
        ffi, [] {}, QPointer<QWidget>(page.get()),
        []() -> QCoro::Task<WindowScreen> { co_return WindowScreen{QRectF(0, 0, 3840, 2160), QRectF(0, 25, 3840, 2135), 1.0}; });
    menu = std::make_unique<ResolutionsMenu>(QStringLiteral("123"), ffi, adjustor);
  }
  static Json sizes(std::initializer_list<std::pair<int, int>> list) {
    Json array = Json::array();
    for (auto [w, h] : list) array.push_back({{"width", w}, {"height", h}});
    return array;
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& e : menu->entries()) out.push_back((e.selected ? "[x] " : "") + e.label.toStdString());
    return out;
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  }
  void choose(std::optional<QString> value) {
    auto outcome = settle(menu->onChanged(std::move(value)));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    deliverReplies();
  }

  std::shared_ptr<ScreenAdjustor> adjustor;
  std::unique_ptr<ResolutionsMenu> menu;
};

TEST_F(ResolutionsMenuTest, TheSubmenuNeedsAShownDisplayAndAChoice) {
  showDisplay(1920, 1080, 1, sizes({{1920, 1080}}));
  EXPECT_FALSE(menu->isShown()) << "one resolution, no virtual display";
  EXPECT_TRUE(menu->build().empty());

  ffi->ffiModel().pi().resolutions = {{1920, 1080}, {1280, 720}};
  EXPECT_TRUE(menu->isShown());
  ffi->ffiModel().pi().currentDisplay = -1;
  EXPECT_FALSE(menu->isShown()) << "all displays";
  choose(QStringLiteral("1280x720"));
  EXPECT_TRUE(callsOf("session_change_resolution").empty());
  EXPECT_FALSE(context->stateGlobal().getLastResolutionGroupValue(QStringLiteral("123"), -1));
}

TEST_F(ResolutionsMenuTest, TheScaledRectangleSelectsItsEntryAndChoosingItSendsNothing) {
  showDisplay(3840, 2160, 2, sizes({{3840, 2160}, {1920, 1080}, {1280, 720}}));
  EXPECT_EQ(menu->groupValue(), QString());
  EXPECT_EQ(labels(), (std::vector<std::string>{"3840x2160", "[x] 1920x1080", "1280x720"}));
  EXPECT_EQ(menu->groupValue(), QStringLiteral("1920x1080"));
  choose(QStringLiteral("1920x1080"));
  EXPECT_TRUE(callsOf("session_change_resolution").empty());
  EXPECT_EQ(context->stateGlobal().getLastResolutionGroupValue(QStringLiteral("123"), 0), QStringLiteral("1920x1080"));
  choose(QStringLiteral("1280x720"));
  ASSERT_EQ(callsOf("session_change_resolution").size(), 1u);
  const auto call = callsOf("session_change_resolution").back();
  EXPECT_EQ(call["display"], 0);
  EXPECT_EQ(call["width"], 1280);
  EXPECT_EQ(call["height"], 720);
}

TEST_F(ResolutionsMenuTest, AVirtualDisplayTakesTypedSizesButNeverAZeroSide) {
  showDisplay(1920, 1080, 1, sizes({{1920, 1080}}), 0, 0);
  run(menu->loadLocalResolution());
  ASSERT_TRUE(menu->isShown());
  const auto entries = menu->entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, ResolutionEntry::Kind::custom);
  EXPECT_EQ(entries[1].kind, ResolutionEntry::Kind::divider);
  EXPECT_EQ(menu->customWidth, QStringLiteral("1920"));
  // The main display, as it is, is the fit for a virtual display.
  EXPECT_EQ(menu->getBestFitResolution(), std::optional<Resolution>(Resolution{1920, 1080}));

  struct Case {
    const char* width;
    const char* height;
    bool sent;
  };
  for (const Case& c : {Case{"0", "720", false}, Case{"1280", "0", false}, Case{"", "720", false},
                        Case{"1920", "1080", false}}) {
    const std::size_t before = callsOf("session_change_resolution").size();
    menu->customWidth = QString::fromLatin1(c.width);
    menu->customHeight = QString::fromLatin1(c.height);
    choose(QStringLiteral("custom"));
    EXPECT_EQ(callsOf("session_change_resolution").size() - before, c.sent ? 1u : 0u) << c.width << "x" << c.height;
  }
  EXPECT_EQ(context->stateGlobal().getLastResolutionGroupValue(QStringLiteral("123"), 0), QStringLiteral("custom"));
  ASSERT_FALSE(menu->entries().empty());
  EXPECT_TRUE(menu->entries()[0].selected) << "the typed size stays chosen";

  // The inputs take four digits at most and nothing else; what they hold is what is asked for.
  std::vector<std::string> lines;
  const MenuEntries built = menu->build();
  ASSERT_EQ(built.size(), 1u);
  auto* sub = dynamic_cast<MenuEntrySubMenu*>(built[0].get());
  ASSERT_TRUE(sub);
  for (QWidget* item : sub->children[0]->build({})) {
    std::unique_ptr<QWidget> owner(item);
    const auto inputs = item->findChildren<QLineEdit*>();
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0]->width(), ResolutionsMenu::kInputWidth);
    inputs[0]->clear();
    QTest::keyClicks(inputs[0], QStringLiteral("12a345"));
    EXPECT_EQ(inputs[0]->text(), QStringLiteral("1234"));
    EXPECT_EQ(menu->customWidth, QStringLiteral("1234"));
  }
  menu->customHeight = QStringLiteral("720");
  choose(QStringLiteral("custom"));
  ASSERT_EQ(callsOf("session_change_resolution").size(), 1u);
  EXPECT_EQ(callsOf("session_change_resolution").back()["width"], 1234);
  EXPECT_EQ(callsOf("session_change_resolution").back()["height"], 720);
}

TEST_F(ResolutionsMenuTest, TheWindowIsFittedThreeSecondsLaterOnlyWhenThePeerTookTheSize) {
  showDisplay(1280, 720, 1, sizes({{1920, 1080}, {1280, 720}}));
  run(ffi->bridge().sessionSetViewStyle(ffi->sessionId(), QStringLiteral("original")));
  FakeWindow& window = windows->window(1);
  struct Case {
    const char* name;
    bool maximized;
    int count;
    bool adjusted;
  };
  for (const Case& c : {Case{"maximized", true, 1, false}, Case{"two tabs", false, 2, false},
                        Case{"fits", false, 1, true}}) {
    window.frame = QRectF(100, 100, 1000, 700);
    window.maximized = c.maximized;
    RemoteCountState::find(context->registry()).set(c.count);
    const int target = callsOf("session_change_resolution").size() % 2 == 0 ? 1024 : 1280;
    const int targetH = target == 1024 ? 768 : 720;
    auto changing = settle(menu->changeResolution(target, targetH));
    ASSERT_TRUE(pumpUntil([&] { return changing->done; }));
    // The peer takes the size.
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().rect() && ffi->ffiModel().rect()->width() == target; })) << c.name;
    clock.advance(2999ms);
    deliverReplies();
    EXPECT_EQ(window.frame, QRectF(100, 100, 1000, 700)) << c.name;
    clock.advance(1ms);
    deliverReplies();
    if (c.adjusted) {
      ASSERT_TRUE(pumpUntil([&] { return window.frame != QRectF(100, 100, 1000, 700); })) << c.name;
      EXPECT_EQ(window.frame.size(), QSizeF(target + 2, targetH + 30 + 28)) << c.name;
    } else {
      for (int i = 0; i < 20; ++i) deliverReplies();
      EXPECT_EQ(window.frame, QRectF(100, 100, 1000, 700)) << c.name;
    }
  }

  // A size the peer did not keep leaves the window alone.
  window.frame = QRectF(100, 100, 1000, 700);
  auto changing = settle(menu->changeResolution(1920, 1080));
  ASSERT_TRUE(pumpUntil([&] { return changing->done; }));
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().rect()->width() == 1920; }));
  post({{"name", "switch_display"}, {"display", "0"}, {"x", "0"}, {"y", "0"}, {"width", "1280"}, {"height", "720"}});
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().rect()->width() == 1280; }));
  clock.advance(3s);
  for (int i = 0; i < 20; ++i) deliverReplies();
  EXPECT_EQ(window.frame, QRectF(100, 100, 1000, 700));
}

}  // namespace
}  // namespace marovane::ui::testing
