// A peer that draws into the textures the UI registered: each frame goes through the registered
// record from the stand-in's worker, announced once per start by a Texture item; a withdrawn,
// replaced or foreign record is never written.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "generated_bridge/abi/marovane_texture_abi.h"
#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

// The UI's side of a texture: counts the frames written through its record.
struct FakeTexture {
  MarovaneTexture record{MAROVANE_TEXTURE_VERSION, this, &FakeTexture::write};
  std::mutex mutex;  // guards the members below: the core writes from its worker
  int frames = 0;
  std::int32_t width = 0, height = 0, stride = 0;
  std::uint8_t firstBlue = 0;
  std::thread::id writer;
  std::int32_t answer = 0;

  static std::int32_t write(void* owner, const std::uint8_t* bgra, std::int32_t w, std::int32_t h, std::int32_t s) {
    auto* self = static_cast<FakeTexture*>(owner);
    std::lock_guard lock(self->mutex);
    ++self->frames;
    self->width = w;
    self->height = h;
    self->stride = s;
    self->firstBlue = bgra[0];
    self->writer = std::this_thread::get_id();
    return self->answer;
  }
  int count() {
    mvtest_wait_idle();
    std::lock_guard lock(mutex);
    return frames;
  }
  std::uintptr_t pointer() { return reinterpret_cast<std::uintptr_t>(&record); }
};

class TextureTargetsTest : public SessionCoreTest {
 protected:
  void registerTexture(bool gpu, std::int32_t display, std::uintptr_t pointer) {
    syncAnswer(gpu ? wire_session_register_gpu_texture(a.wire(), display, pointer)
                   : wire_session_register_pixelbuffer_texture(a.wire(), display, pointer));
  }
  // The Texture items among the stream's items, as [display, gpu].
  std::vector<Json> textureItems(std::int64_t port) {
    std::vector<Json> found;
    for (const Json& item : takeItems(port)) {
      EXPECT_NE(item[0], 1) << "no Rgba item while the peer draws into textures";
      if (item[0] == 2) found.push_back({item[1], item[2]});
    }
    return found;
  }

  const TestSession a = session(1);
};

TEST_F(TextureTargetsTest, FramesGoThroughTheRegisteredPixelbufferTextureFromTheWorker) {
  configure(R"({"peer": {"fps": 10, "texture": "pixelbuffer",
                         "displays": [{"x": 0, "y": 0, "width": 64, "height": 48}]}})");
  EXPECT_EQ(syncAnswer(wire_main_has_gpu_texture_render()), false);
  FakeTexture texture;
  registerTexture(false, 0, texture.pointer());
  const std::int64_t port = start(a, "111");
  EXPECT_TRUE(textureItems(port).empty()) << "the first frame waits a frame after the opening events";
  EXPECT_EQ(texture.count(), 0);

  mvtest_advance_clock(100);
  EXPECT_EQ(textureItems(port), std::vector<Json>{Json::array({0, false})});
  ASSERT_EQ(texture.count(), 1);
  {
    std::lock_guard lock(texture.mutex);
    EXPECT_EQ(texture.width, 64);
    EXPECT_EQ(texture.height, 48);
    EXPECT_EQ(texture.stride, 64 * 4);
    EXPECT_EQ(texture.firstBlue, 0);  // the black square
    EXPECT_NE(texture.writer, std::this_thread::get_id());
  }
  mvtest_advance_clock(100);
  EXPECT_TRUE(textureItems(port).empty()) << "announced once per start";
  EXPECT_EQ(texture.count(), 2);

  // Withdrawn: not written again, also when stepped or refreshed.
  registerTexture(false, 0, 0);
  mvtest_advance_clock(300);
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0);
  EXPECT_EQ(texture.count(), 2);

  // A new registration replaces the old one, which is not written again.
  FakeTexture replacement;
  registerTexture(false, 0, texture.pointer());
  registerTexture(false, 0, replacement.pointer());
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(replacement.count(), 1);
  EXPECT_EQ(texture.count(), 2);
}

TEST_F(TextureTargetsTest, AGpuPeerDrawsOnlyIntoTheGpuTextureAndClosingForgetsBoth) {
  configure(R"({"peer": {"fps": 0, "texture": "gpu", "gpu_texture_render": true,
                         "displays": [{"x": 0, "y": 0, "width": 8, "height": 8}]}})");
  EXPECT_EQ(syncAnswer(wire_main_has_gpu_texture_render()), true);
  FakeTexture pixelbuffer, gpu;
  registerTexture(false, 0, pixelbuffer.pointer());
  registerTexture(true, 0, gpu.pointer());
  const std::int64_t port = start(a, "111");
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(textureItems(port), std::vector<Json>{Json::array({0, true})});
  EXPECT_EQ(gpu.count(), 1);
  EXPECT_EQ(pixelbuffer.count(), 0);

  const std::int64_t call = newPort();
  wire_session_close(call, a.wire());
  asyncAnswer(call);
  const std::int64_t again = start(a, "111");
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0) << "the closed session's textures are forgotten";
  EXPECT_EQ(textureItems(again), std::vector<Json>{Json::array({0, true})});
  EXPECT_EQ(gpu.count(), 1);
}

TEST_F(TextureTargetsTest, AForeignRecordIsNeverWrittenAndAClosedTextureNotAgain) {
  configure(R"({"peer": {"fps": 0, "texture": "pixelbuffer",
                         "displays": [{"x": 0, "y": 0, "width": 8, "height": 8}]}})");
  start(a, "111");
  FakeTexture foreign;
  foreign.record.version = MAROVANE_TEXTURE_VERSION + 1;
  registerTexture(false, 0, foreign.pointer());
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0);
  EXPECT_EQ(foreign.count(), 0);

  FakeTexture closed;
  closed.answer = -2;
  registerTexture(false, 0, closed.pointer());
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0);
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0);
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace marovane::standin::testing
