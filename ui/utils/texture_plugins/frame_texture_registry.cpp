#include "utils/texture_plugins/frame_texture_registry.h"

#include "common/window_context/window_services.h"
#include "utils/texture_plugins/render_texture.h"

namespace marovane::ui {

FrameTextureRegistry::FrameTextureRegistry() = default;

FrameTextureRegistry::~FrameTextureRegistry() = default;

int FrameTextureRegistry::add() {
  const int id = nextId_++;
  auto texture = std::make_unique<RenderTexture>(id);
  connect(texture.get(), &RenderTexture::frameArrived, this, [this, id] { Q_EMIT frameArrived(id); });
  textures_.emplace(id, std::move(texture));
  return id;
}

void FrameTextureRegistry::remove(int textureId) {
  auto it = textures_.find(textureId);
  if (it == textures_.end()) return;
  it->second->close();
  it->second->disconnect(this);
  closed_.push_back(std::move(it->second));
  textures_.erase(it);
}

int FrameTextureRegistry::create(int key) {
  auto it = idsByKey_.find(key);
  if (it != idsByKey_.end()) return it->second;
  const int id = add();
  idsByKey_.emplace(key, id);
  return id;
}

std::uintptr_t FrameTextureRegistry::texturePtr(int key) {
  auto it = idsByKey_.find(key);
  if (it == idsByKey_.end()) return 0;
  const RenderTexture* found = texture(it->second);
  return found == nullptr ? 0 : found->nativePointer();
}

void FrameTextureRegistry::close(int key) {
  auto it = idsByKey_.find(key);
  if (it == idsByKey_.end()) return;
  const int id = it->second;
  idsByKey_.erase(it);
  remove(id);
}

std::optional<int> FrameTextureRegistry::registerTexture() { return add(); }

std::optional<std::uintptr_t> FrameTextureRegistry::output(int textureId) {
  const RenderTexture* found = texture(textureId);
  if (found == nullptr) return std::nullopt;
  return found->nativePointer();
}

void FrameTextureRegistry::unregisterTexture(int textureId) {
  std::erase_if(idsByKey_, [textureId](const auto& entry) { return entry.second == textureId; });
  remove(textureId);
}

const RenderTexture* FrameTextureRegistry::texture(int textureId) const {
  auto it = textures_.find(textureId);
  return it == textures_.end() ? nullptr : it->second.get();
}

QImage FrameTextureRegistry::latestFrame(int textureId) const {
  const RenderTexture* found = texture(textureId);
  return found == nullptr ? QImage() : found->latestFrame();
}

TexturePlugins& windowTexturePlugins(WindowServices& services) {
  if (TexturePlugins* plugins = services.find<TexturePlugins>()) return *plugins;
  auto registry = std::make_shared<FrameTextureRegistry>();
  return services.own(std::make_unique<TexturePlugins>(TexturePlugins{registry, registry, registry}));
}

}  // namespace marovane::ui
