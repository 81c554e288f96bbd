#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QImage>
#include <QObject>

#include "utils/texture_plugins/texture_plugins.h"

namespace marovane::ui {

class RenderTexture;

// The textures of one window by texture ID, serving both texture plug-ins: a pixel-buffer
// texture is made under a key, a GPU texture without one; both are frame buffers that the core
// writes from its threads (RenderTexture). Texture IDs count from 1 and are never reused.
//
// A closed texture refuses frames at once but its record stays valid until the registry goes:
// a page whose tab moved to another window closes its textures without withdrawing them, and
// the core may write through such a pointer until the new window's registration replaces it.
// Used on the window's UI thread.
class FrameTextureRegistry : public QObject, public PixelbufferTexturePlugin, public GpuTexturePlugin {
  Q_OBJECT
 public:
  FrameTextureRegistry();
  ~FrameTextureRegistry() override;

  // The key's texture ID when it already has a texture.
  int create(int key) override;
  std::uintptr_t texturePtr(int key) override;
  void close(int key) override;

  std::optional<int> registerTexture() override;
  std::optional<std::uintptr_t> output(int textureId) override;
  void unregisterTexture(int textureId) override;

  // The texture of the ID; null when there is none (never made, or closed).
  const RenderTexture* texture(int textureId) const;
  // Its newest frame; a null image when there is no texture or no frame yet.
  QImage latestFrame(int textureId) const;
  std::size_t size() const { return textures_.size(); }

 Q_SIGNALS:
  // A texture of this window has new frames (on the UI thread).
  void frameArrived(int textureId);

 private:
  int add();
  void remove(int textureId);

  std::map<int, std::unique_ptr<RenderTexture>> textures_;
  std::vector<std::unique_ptr<RenderTexture>> closed_;
  std::map<int, int> idsByKey_;
  int nextId_ = 1;
};

}  // namespace marovane::ui
