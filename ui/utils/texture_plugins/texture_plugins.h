#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace marovane::ui {

class FrameTextureRegistry;
class WindowServices;

// The pixel-buffer texture plug-in: textures under keys that the core fills with frames.
class PixelbufferTexturePlugin {
 public:
  virtual ~PixelbufferTexturePlugin() = default;
  // Makes a texture under the key and answers its texture ID; -1 when none could be made.
  virtual int create(int key) = 0;
  // The native pointer the core writes the key's frames through; 0 when the key has no texture.
  virtual std::uintptr_t texturePtr(int key) = 0;
  virtual void close(int key) = 0;
};

// The GPU texture plug-in: textures by texture ID, each with an output the core renders into.
class GpuTexturePlugin {
 public:
  virtual ~GpuTexturePlugin() = default;
  // The texture ID of a new texture; none when the plug-in could not make one.
  virtual std::optional<int> registerTexture() = 0;
  // The native output pointer of the texture; none for an unknown ID.
  virtual std::optional<std::uintptr_t> output(int textureId) = 0;
  virtual void unregisterTexture(int textureId) = 0;
};

// A window's two texture plug-ins and the registry where its pages find each texture's frames.
struct TexturePlugins {
  std::shared_ptr<PixelbufferTexturePlugin> pixelbuffer;
  std::shared_ptr<GpuTexturePlugin> gpu;
  std::shared_ptr<FrameTextureRegistry> frames;
};

// The window's texture plug-ins; made on first use, both over one frame registry (this platform
// has no separate GPU path). A window that owns a TexturePlugins of its own keeps it.
TexturePlugins& windowTexturePlugins(WindowServices& services);

}  // namespace marovane::ui
