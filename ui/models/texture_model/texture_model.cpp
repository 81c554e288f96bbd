#include "models/texture_model/texture_model.h"

#include <vector>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "utils/texture_plugins/frame_texture_registry.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::texture"); }

}  // namespace

TextureModel::TextureModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {
  if (auto ffi = parent_.lock()) {
    plugins_ = windowTexturePlugins(ffi->context().services());
    platform_ = &ffi->platformFFI();
  }
  if (plugins_.frames) connect(plugins_.frames.get(), &FrameTextureRegistry::frameArrived, this, &TextureModel::onTextureFrame);
}

TextureModel::~TextureModel() {
  if (platform_ == nullptr) return;
  for (const auto& [display, texture] : pixelbufferTextures_) texture->withdrawNow(*platform_);
  for (const auto& [display, texture] : gpuTextures_) texture->withdrawNow(*platform_);
}

void TextureModel::updateCurrentDisplay(int display) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const PeerInfo& pi = ffi->ffiModel().pi();
  if (display == -1) {
    const std::size_t shown = pi.getCurDisplays().size();
    for (std::size_t i = 0; i < shown; ++i) tryCreateTexture(*ffi, static_cast<int>(i));
    return;
  }
  tryCreateTexture(*ffi, display);
  const int count = static_cast<int>(pi.displays().size());
  for (int i = 0; i < count; ++i) {
    if (i != display) tryRemoveTexture(i);
  }
}

void TextureModel::tryCreateTexture(FFI& ffi, int display) {
  if (!pixelbufferTextures_.contains(display) && plugins_.pixelbuffer) {
    auto texture = std::make_shared<PixelbufferTexture>(plugins_.pixelbuffer);
    pixelbufferTextures_.emplace(display, texture);
    texture->create(ffi, display);
  }
  if (!gpuTextures_.contains(display) && plugins_.gpu) {
    const bool supported = bridge::valueOrLog(ffi.bridge().mainHasGpuTextureRender(), false);
    auto texture = std::make_shared<GpuTexture>(plugins_.gpu, supported);
    gpuTextures_.emplace(display, texture);
    texture->create(ffi, display);
  }
}

void TextureModel::tryRemoveTexture(int display) {
  controls_.erase(display);
  if (auto it = pixelbufferTextures_.find(display); it != pixelbufferTextures_.end()) {
    bridge::runLogged(it->second->destroy(parent_, true), "destroy pixelbuffer texture");
    pixelbufferTextures_.erase(it);
  }
  if (auto it = gpuTextures_.find(display); it != gpuTextures_.end()) {
    bridge::runLogged(it->second->destroy(parent_, true), "destroy gpu texture");
    gpuTextures_.erase(it);
  }
}

TextureControl& TextureModel::ensureControl(int display) {
  auto it = controls_.find(display);
  if (it == controls_.end()) it = controls_.emplace(display, std::make_unique<TextureControl>()).first;
  return *it->second;
}

const TextureControl* TextureModel::control(int display) const {
  auto it = controls_.find(display);
  return it == controls_.end() ? nullptr : it->second.get();
}

void TextureModel::setRgbaTextureId(int display, int id) { ensureControl(display).setRgbaTextureId(id); }

void TextureModel::setGpuTextureId(int display, int id) { ensureControl(display).setGpuTextureId(id); }

void TextureModel::setTextureType(int display, bool gpuTexture) {
  logger()->info("setTextureType: display={}, isGpuTexture={}", display, gpuTexture);
  ensureControl(display).setTextureType(gpuTexture);
  auto ffi = parent_.lock();
  if (!ffi || ffi->ffiModel().pi().isSupportMultiUiSession) return;
  // A peer with one UI session draws whatever it shows into the current display's texture.
  const auto* state = findIfPresent<CurrentDisplayState>(ffi->context().registry(), ffi->id);
  const int current = state != nullptr ? state->value() : CurrentDisplayState::initialValue();
  if (current == display) return;
  logger()->info("setTextureType: currentDisplay={}, isGpuTexture={}", current, gpuTexture);
  ensureControl(current).setTextureType(gpuTexture);
}

QCoro::Task<void> TextureModel::onRemotePageDispose(bool closeSession) { return destroyAll(closeSession); }

QCoro::Task<void> TextureModel::onViewCameraPageDispose(bool closeSession) { return destroyAll(closeSession); }

QCoro::Task<void> TextureModel::destroyAll(bool withdrawFirst) {
  if (parent_.expired()) co_return;
  // Copies: a display switch may change the maps while a destroy waits.
  std::vector<std::shared_ptr<PixelbufferTexture>> pixelbuffers;
  for (const auto& [display, texture] : pixelbufferTextures_) pixelbuffers.push_back(texture);
  std::vector<std::shared_ptr<GpuTexture>> gpus;
  for (const auto& [display, texture] : gpuTextures_) gpus.push_back(texture);
  std::weak_ptr<FFI> parent = parent_;
  for (const auto& texture : pixelbuffers) co_await texture->destroy(parent, withdrawFirst);
  for (const auto& texture : gpus) co_await texture->destroy(parent, withdrawFirst);
}

QImage TextureModel::latestFrame(int display) const {
  const TextureControl* shown = control(display);
  if (shown == nullptr || shown->textureId.value() == -1 || !plugins_.frames) return QImage();
  return plugins_.frames->latestFrame(shown->textureId.value());
}

const std::shared_ptr<PixelbufferTexture>* TextureModel::pixelbufferTexture(int display) const {
  auto it = pixelbufferTextures_.find(display);
  return it == pixelbufferTextures_.end() ? nullptr : &it->second;
}

const std::shared_ptr<GpuTexture>* TextureModel::gpuTexture(int display) const {
  auto it = gpuTextures_.find(display);
  return it == gpuTextures_.end() ? nullptr : &it->second;
}

void TextureModel::onTextureFrame(int textureId) {
  for (const auto& [display, shown] : controls_) {
    if (shown->textureId.value() == textureId) Q_EMIT frameArrived(display);
  }
}

}  // namespace marovane::ui
