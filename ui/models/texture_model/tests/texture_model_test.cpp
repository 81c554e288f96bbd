// The textures of a session's displays: made and registered with the core for the shown
// displays, switched by the stream's Texture items, withdrawn (pointer 0) and closed 100 ms
// later, or closed at once when the tab moved to another window.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "libmarovane_test_controls.h"
#include "session_test_support.h"
#include "utils/texture_plugins/frame_texture_registry.h"
#include "utils/texture_plugins/render_texture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct Registration {
  int display;
  std::uint64_t ptr;
  bool operator==(const Registration&) const = default;
};

std::vector<Registration> registrations(const char* operation) {
  std::vector<Registration> found;
  for (const Json& call : journal()) {
    if (call["op"] != operation) continue;
    found.push_back({call["args"]["display"].get<int>(), call["args"]["ptr"].get<std::uint64_t>()});
  }
  return found;
}
std::vector<Registration> pixelbufferRegistrations() { return registrations("session_register_pixelbuffer_texture"); }
std::vector<Registration> gpuRegistrations() { return registrations("session_register_gpu_texture"); }

std::vector<int> withdrawn(const std::vector<Registration>& calls) {
  std::vector<int> displays;
  for (const Registration& call : calls) {
    if (call.ptr == 0) displays.push_back(call.display);
  }
  return displays;
}

Json peerInfo(int displays, const char* version = "1.4.8") {
  Json list = Json::array();
  for (int i = 0; i < displays; ++i) list.push_back({{"x", 1920 * i}, {"y", 0}, {"width", 1920}, {"height", 1080}});
  return {{"name", "peer_info"}, {"version", version}, {"platform", "Windows"}, {"current_display", "0"},
          {"displays", list.dump()}};
}

class TextureModelTest : public SessionTest {
 protected:
  void startWithDisplays(int displays, const char* version = "1.4.8") {
    startSession();
    post(peerInfo(displays, version));
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
  }
  TextureModel& textures() { return ffi->textureModel(); }
  // The session shows all displays, as the page makes it.
  void showAll() {
    ffi->ffiModel().pi().currentDisplay = -1;
    textures().updateCurrentDisplay(-1);
  }
  FrameTextureRegistry& registry() { return *textures().plugins().frames; }
  int shownId(int display) {
    const TextureControl* control = textures().control(display);
    return control == nullptr ? -2 : control->textureId.value();
  }
  int pixelbufferId(int display) { return (*textures().pixelbufferTexture(display))->textureId(); }
  void postTexture(int display, bool gpu) {
    ASSERT_EQ(mvtest_post_texture_item(sessionText().c_str(), display, gpu ? 1 : 0), 1);
    deliverReplies();
  }
};

TEST_F(TextureModelTest, TheStartedDisplaysTextureIsMadeUnderANewKeyAndItsPointerRegistered) {
  startSession();
  // Made before the stream opened, so the core can draw the first frame into it.
  const std::vector<std::string> ops = journalOps();
  const auto at = [&](const char* op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
  EXPECT_LT(at("get_next_texture_key"), at("session_register_pixelbuffer_texture"));
  EXPECT_LT(at("session_register_pixelbuffer_texture"), at("session_start"));

  ASSERT_NE(textures().pixelbufferTexture(0), nullptr);
  const PixelbufferTexture& texture = **textures().pixelbufferTexture(0);
  EXPECT_GT(texture.textureKey(), 0);
  const auto* made = registry().texture(texture.textureId());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pixelbufferRegistrations(), (std::vector<Registration>{{0, made->nativePointer()}}));
  EXPECT_EQ(shownId(0), texture.textureId());
  // This machine has no GPU texture rendering: a GPU entry, but nothing made or registered.
  ASSERT_NE(textures().gpuTexture(0), nullptr);
  EXPECT_FALSE((*textures().gpuTexture(0))->supported());
  EXPECT_TRUE(gpuRegistrations().empty());
  EXPECT_EQ(registry().size(), 1u);
}

TEST_F(TextureModelTest, ShowingOneDisplayWithdrawsTheOthersAndClosesThem100msLater) {
  startWithDisplays(3);
  // All displays: 1 and 2 are added, nothing removed.
  showAll();
  EXPECT_EQ(pixelbufferRegistrations().size(), 3u);
  EXPECT_TRUE(withdrawn(pixelbufferRegistrations()).empty());
  EXPECT_EQ(registry().size(), 3u);
  const int shownOne = shownId(1);

  textures().updateCurrentDisplay(1);
  EXPECT_EQ(withdrawn(pixelbufferRegistrations()), (std::vector<int>{0, 2}));
  EXPECT_EQ(textures().control(0), nullptr);
  EXPECT_EQ(textures().control(2), nullptr);
  EXPECT_EQ(shownId(1), shownOne);
  // The core may still be writing through the withdrawn pointers: they stay alive 100 ms.
  clock.advance(99ms);
  EXPECT_EQ(registry().size(), 3u);
  clock.advance(1ms);
  EXPECT_EQ(registry().size(), 1u);
  EXPECT_NE(registry().texture(shownOne), nullptr);
  EXPECT_EQ(pixelbufferRegistrations().size(), 5u);  // nothing registered anew
}

TEST_F(TextureModelTest, TextureItemsSwitchADisplayBetweenItsTwoTextures) {
  usePeer({{"flow", "none"}, {"gpu_texture_render", true}});
  startSession();
  ASSERT_NE(textures().gpuTexture(0), nullptr);
  const GpuTexture& gpu = **textures().gpuTexture(0);
  ASSERT_TRUE(gpu.supported());
  ASSERT_NE(gpu.textureId(), -1);
  EXPECT_EQ(gpuRegistrations(), (std::vector<Registration>{{0, *gpu.output()}}));
  EXPECT_EQ(*gpu.output(), *registry().output(gpu.textureId()));
  const int rgbaId = pixelbufferId(0);
  EXPECT_NE(rgbaId, gpu.textureId());

  const struct {
    bool gpu;
    int shown;
  } steps[] = {{true, gpu.textureId()}, {false, rgbaId}, {true, gpu.textureId()}};
  for (const auto& step : steps) {
    postTexture(0, step.gpu);
    EXPECT_EQ(shownId(0), step.shown);
  }

  // The page goes with its session: both textures are withdrawn, then closed.
  auto disposed = settle(textures().onRemotePageDispose(true));
  EXPECT_EQ(withdrawn(pixelbufferRegistrations()), std::vector<int>{0});
  deliverReplies();
  clock.advance(100ms);
  EXPECT_EQ(withdrawn(gpuRegistrations()), std::vector<int>{0});
  clock.advance(100ms);
  EXPECT_TRUE(disposed->done);
  EXPECT_EQ(registry().size(), 0u);
}

TEST_F(TextureModelTest, AGpuTextureItemIsIgnoredOnAMachineWithoutGpuRendering) {
  startSession();
  vqx::config::testing::LogCapture logs({"App::ffi"});
  postTexture(0, true);
  const auto texts = logs.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "the gpuTexture is not supported."), texts.end());
  EXPECT_FALSE(textures().control(0)->isGpuTexture());
  EXPECT_EQ(shownId(0), pixelbufferId(0));
}

TEST_F(TextureModelTest, TheShownIdFollowsTheLatestTypeAndIdsInEitherOrder) {
  startSession();
  // The GPU type before the GPU texture exists shows nothing until its ID comes.
  textures().setTextureType(5, true);
  EXPECT_EQ(shownId(5), -1);
  textures().setGpuTextureId(5, 42);
  EXPECT_EQ(shownId(5), 42);
  textures().setRgbaTextureId(5, 7);
  EXPECT_EQ(shownId(5), 42);
  textures().setTextureType(5, false);
  EXPECT_EQ(shownId(5), 7);
}

TEST_F(TextureModelTest, APeerWithOneUiSessionSwitchesTheCurrentDisplayToo) {
  for (const char* version : {"1.2.3", "1.4.8"}) {
    SCOPED_TRACE(version);
    startWithDisplays(2, version);
    const bool multiUi = ffi->ffiModel().pi().isSupportMultiUiSession;
    ASSERT_EQ(multiUi, std::string(version) == "1.4.8");
    ASSERT_TRUE(setIfPresent<CurrentDisplayState>(context->registry(), QStringLiteral("123"), 1));
    textures().setTextureType(0, true);
    EXPECT_TRUE(textures().control(0)->isGpuTexture());
    const TextureControl* current = textures().control(1);
    EXPECT_EQ(current != nullptr && current->isGpuTexture(), !multiUi);
    context->registry().remove<FFI>(QStringLiteral("123"));
    ffi.reset();
  }
}

TEST_F(TextureModelTest, APageWhoseTabMovedClosesItsTexturesAtOnceWithoutWithdrawingThem) {
  startWithDisplays(2);
  showAll();
  ASSERT_EQ(registry().size(), 2u);
  auto disposed = settle(textures().onRemotePageDispose(false));
  EXPECT_TRUE(disposed->done);
  EXPECT_TRUE(withdrawn(pixelbufferRegistrations()).empty());
  EXPECT_EQ(registry().size(), 0u);
  EXPECT_EQ(clock.pending(), 0u);
  // Nor when the container goes afterwards.
  context->registry().remove<FFI>(QStringLiteral("123"));
  ffi.reset();
  EXPECT_TRUE(withdrawn(pixelbufferRegistrations()).empty());
}

TEST_F(TextureModelTest, AContainerThatGoesWithoutItsPageWithdrawsItsTexturesAtOnce) {
  usePeer({{"flow", "none"}, {"gpu_texture_render", true}});
  startSession();
  std::shared_ptr<FrameTextureRegistry> frames = textures().plugins().frames;
  ASSERT_EQ(frames->size(), 2u);
  context->registry().remove<FFI>(QStringLiteral("123"));
  ffi.reset();
  EXPECT_EQ(withdrawn(pixelbufferRegistrations()), std::vector<int>{0});
  EXPECT_EQ(withdrawn(gpuRegistrations()), std::vector<int>{0});
  EXPECT_EQ(frames->size(), 0u);
}

TEST_F(TextureModelTest, OverlappingDestroysWithdrawAndCloseEachTextureOnce) {
  startWithDisplays(2);
  showAll();
  // The first withdraws display 0's texture and waits; the second leaves that one to it and
  // withdraws display 1's, which the first then leaves to the second.
  auto first = settle(textures().onRemotePageDispose(true));
  auto second = settle(textures().onRemotePageDispose(true));
  EXPECT_FALSE(second->done);
  clock.advance(100ms);
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(second->done);
  EXPECT_EQ(withdrawn(pixelbufferRegistrations()), (std::vector<int>{0, 1}));
  EXPECT_EQ(registry().size(), 0u);
}

}  // namespace
}  // namespace marovane::ui::testing
