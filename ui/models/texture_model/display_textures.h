#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "utils/texture_plugins/texture_plugins.h"

namespace marovane::ui {

class FFI;
class PlatformFFI;

// Before a texture is closed its pointer is withdrawn from the core, which may still be writing
// a frame through it; the texture stays alive this long after.
inline constexpr std::chrono::milliseconds kTextureCloseDelay{100};

// The pixel-buffer texture of one display of a session: made under a key from the core, its
// pointer registered with the core, withdrawn and closed again. Held by shared pointers so that
// a destroy under way outlives the model's entry.
class PixelbufferTexture : public std::enable_shared_from_this<PixelbufferTexture> {
 public:
  explicit PixelbufferTexture(std::shared_ptr<PixelbufferTexturePlugin> plugin) : plugin_(std::move(plugin)) {}

  // Gets a key, makes the plug-in texture and, when there is one, registers its pointer with the
  // core and shows it in the display's control.
  void create(FFI& ffi, int display);
  // With `withdrawFirst` the core is given pointer 0 and the close waits kTextureCloseDelay.
  // Nothing while a destroy is under way or when there is no texture.
  QCoro::Task<void> destroy(std::weak_ptr<FFI> ffi, bool withdrawFirst);
  // The session's container goes without its page having destroyed the texture: withdrawn and
  // closed at once, as nothing is left to wait with.
  void withdrawNow(PlatformFFI& platform);

  int textureKey() const { return textureKey_; }
  int textureId() const { return textureId_; }

 private:
  std::shared_ptr<PixelbufferTexturePlugin> plugin_;
  int textureKey_ = -1;
  int display_ = 0;
  std::optional<bridge::SessionId> sessionId_;
  QString peerId_;
  bool destroying_ = false;
  int textureId_ = -1;
};

// The GPU texture of one display of a session. Nothing is made on a machine without GPU texture
// rendering (`supported` false).
class GpuTexture : public std::enable_shared_from_this<GpuTexture> {
 public:
  GpuTexture(std::shared_ptr<GpuTexturePlugin> plugin, bool supported)
      : plugin_(std::move(plugin)), supported_(supported) {}

  void create(FFI& ffi, int display);
  QCoro::Task<void> destroy(std::weak_ptr<FFI> ffi, bool withdrawFirst);
  void withdrawNow(PlatformFFI& platform);

  bool supported() const { return supported_; }
  int textureId() const { return textureId_; }
  std::optional<std::uintptr_t> output() const { return output_; }

 private:
  std::shared_ptr<GpuTexturePlugin> plugin_;
  int textureId_ = -1;
  int display_ = 0;
  std::optional<bridge::SessionId> sessionId_;
  QString peerId_;
  const bool supported_;
  bool destroying_ = false;
  std::optional<std::uintptr_t> output_;
};

}  // namespace marovane::ui
