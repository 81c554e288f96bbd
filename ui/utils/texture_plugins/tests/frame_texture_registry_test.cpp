// The window's texture registry behind both texture plug-ins: keys and IDs, pointers, closing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "common/window_context/window_services.h"
#include "utils/texture_plugins/frame_texture_registry.h"
#include "utils/texture_plugins/render_texture.h"

namespace marovane::ui {
namespace {

std::int32_t writeSolid(std::uintptr_t pointer, int width, int height) {
  const std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4, 0x40);
  const auto* record = reinterpret_cast<const MarovaneTexture*>(pointer);
  return record->write(record->owner, bytes.data(), width, height, width * 4);
}

TEST(FrameTextureRegistryTest, PixelbufferTexturesLiveUnderTheirKeysUntilClosed) {
  FrameTextureRegistry registry;
  const int first = registry.create(10);
  const int second = registry.create(11);
  EXPECT_NE(first, -1);
  EXPECT_NE(first, second);
  EXPECT_EQ(registry.create(10), first);  // a key has one texture
  EXPECT_EQ(registry.size(), 2u);

  const std::uintptr_t pointer = registry.texturePtr(10);
  ASSERT_NE(pointer, 0u);
  EXPECT_EQ(pointer, registry.texture(first)->nativePointer());
  EXPECT_NE(registry.texturePtr(11), pointer);
  EXPECT_EQ(registry.texturePtr(99), 0u);

  registry.close(10);
  // The core may not have been told: its pointer stays valid and refuses frames.
  EXPECT_EQ(writeSolid(pointer, 2, 2), -2);
  EXPECT_EQ(registry.texturePtr(10), 0u);
  EXPECT_EQ(registry.texture(first), nullptr);
  EXPECT_TRUE(registry.latestFrame(first).isNull());
  registry.close(10);  // twice: nothing
  // IDs are never reused, so a page never shows a stale texture under a new owner.
  EXPECT_NE(registry.create(10), first);
}

TEST(FrameTextureRegistryTest, GpuTexturesHaveAnOutputUntilUnregisteredAndSignalTheirFrames) {
  FrameTextureRegistry registry;
  QSignalSpy arrived(&registry, &FrameTextureRegistry::frameArrived);
  const std::optional<int> id = registry.registerTexture();
  ASSERT_TRUE(id.has_value());
  const std::optional<std::uintptr_t> output = registry.output(*id);
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(registry.output(*id + 100).has_value());

  ASSERT_EQ(writeSolid(*output, 3, 2), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(arrived.size(), 1);
  EXPECT_EQ(arrived.front().front().toInt(), *id);
  EXPECT_EQ(registry.latestFrame(*id).size(), QSize(3, 2));

  registry.unregisterTexture(*id);
  EXPECT_FALSE(registry.output(*id).has_value());
  EXPECT_EQ(registry.size(), 0u);
}

TEST(FrameTextureRegistryTest, AWindowMakesItsPluginsOnceOverOneRegistry) {
  WindowServices services;
  TexturePlugins& plugins = windowTexturePlugins(services);
  EXPECT_EQ(&windowTexturePlugins(services), &plugins);
  ASSERT_TRUE(plugins.frames);
  EXPECT_EQ(plugins.pixelbuffer.get(), static_cast<PixelbufferTexturePlugin*>(plugins.frames.get()));
  EXPECT_EQ(plugins.gpu.get(), static_cast<GpuTexturePlugin*>(plugins.frames.get()));
}

}  // namespace
}  // namespace marovane::ui
