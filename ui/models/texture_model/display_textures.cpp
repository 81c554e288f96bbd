#include "models/texture_model/display_textures.h"

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::texture"); }

std::string text(const QString& value) { return value.toStdString(); }

// The window's clock, for the wait after a withdrawal.
std::optional<UiClock> clockOf(const std::weak_ptr<FFI>& ffi) {
  auto self = ffi.lock();
  if (!self) return std::nullopt;
  return self->context().clock();
}

}  // namespace

void PixelbufferTexture::create(FFI& ffi, int display) {
  display_ = display;
  textureKey_ = bridge::valueOrLog(ffi.bridge().getNextTextureKey(), -1);
  sessionId_ = ffi.sessionId();
  peerId_ = ffi.textureModel().peerId();
  textureId_ = plugin_->create(textureKey_);
  if (textureId_ == -1) return;
  ffi.textureModel().setRgbaTextureId(display, textureId_);
  const std::uintptr_t pointer = plugin_->texturePtr(textureKey_);
  ffi.platformFFI().registerPixelbufferTexture(*sessionId_, display, pointer);
  logger()->info("create pixelbuffer texture: peerId: {} display:{}, textureId:{}, texturePtr:{}", text(peerId_),
                 display, textureId_, pointer);
}

QCoro::Task<void> PixelbufferTexture::destroy(std::weak_ptr<FFI> ffi, bool withdrawFirst) {
  if (destroying_ || textureKey_ == -1 || !sessionId_) co_return;
  auto keep = shared_from_this();
  destroying_ = true;
  if (withdrawFirst) {
    if (auto self = ffi.lock()) self->platformFFI().registerPixelbufferTexture(*sessionId_, display_, 0);
    if (std::optional<UiClock> clock = clockOf(ffi)) co_await clock->sleep(kTextureCloseDelay);
  }
  plugin_->close(textureKey_);
  textureKey_ = -1;
  destroying_ = false;
  logger()->info("destroy pixelbuffer texture: peerId: {} display:{}, textureId:{}", text(peerId_), display_,
                 textureId_);
}

void PixelbufferTexture::withdrawNow(PlatformFFI& platform) {
  if (destroying_ || textureKey_ == -1 || !sessionId_) return;
  platform.registerPixelbufferTexture(*sessionId_, display_, 0);
  plugin_->close(textureKey_);
  textureKey_ = -1;
}

void GpuTexture::create(FFI& ffi, int display) {
  if (!supported_) return;
  sessionId_ = ffi.sessionId();
  display_ = display;
  peerId_ = ffi.textureModel().peerId();
  std::optional<int> id = plugin_->registerTexture();
  if (!id) return;
  textureId_ = *id;
  ffi.textureModel().setGpuTextureId(display, textureId_);
  output_ = plugin_->output(textureId_);
  if (!output_) return;
  auto registered = ffi.bridge().sessionRegisterGpuTexture(*sessionId_, static_cast<std::size_t>(display), *output_);
  if (!registered) {
    logger()->error("Failed to register gpu texture:{}", registered.error().what());
    return;
  }
  logger()->info("create gpu texture: peerId: {} display:{}, textureId:{}, output:{}", text(peerId_), display,
                 textureId_, *output_);
}

QCoro::Task<void> GpuTexture::destroy(std::weak_ptr<FFI> ffi, bool withdrawFirst) {
  if (destroying_ || !supported_ || !sessionId_ || textureId_ == -1) co_return;
  auto keep = shared_from_this();
  destroying_ = true;
  if (withdrawFirst) {
    if (auto self = ffi.lock()) self->platformFFI().registerGpuTexture(*sessionId_, display_, 0);
    if (std::optional<UiClock> clock = clockOf(ffi)) co_await clock->sleep(kTextureCloseDelay);
  }
  const int id = textureId_;
  plugin_->unregisterTexture(id);
  textureId_ = -1;
  destroying_ = false;
  logger()->info("destroy gpu texture: peerId: {} display:{}, textureId:{}, output:{}", text(peerId_), display_, id,
                 output_ ? std::to_string(*output_) : std::string("null"));
}

void GpuTexture::withdrawNow(PlatformFFI& platform) {
  if (destroying_ || !supported_ || !sessionId_ || textureId_ == -1) return;
  platform.registerGpuTexture(*sessionId_, display_, 0);
  plugin_->unregisterTexture(textureId_);
  textureId_ = -1;
}

}  // namespace marovane::ui
