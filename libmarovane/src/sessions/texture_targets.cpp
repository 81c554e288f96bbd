#include "sessions/texture_targets.h"

#include "generated_bridge/abi/marovane_texture_abi.h"

namespace marovane::standin {

TextureTargets& TextureTargets::instance() {
  static auto* targets = new TextureTargets;  // outlives the worker thread at exit
  return *targets;
}

void TextureTargets::set(const std::string& sessionId, std::int32_t display, Kind kind, std::uintptr_t pointer) {
  std::lock_guard lock(mutex_);
  const auto key = std::make_tuple(sessionId, display, kind);
  if (pointer == 0) {
    targets_.erase(key);
  } else {
    targets_[key] = pointer;
  }
}

TextureTargets::Write TextureTargets::write(const std::string& sessionId, std::int32_t display, Kind kind,
                                            const std::vector<std::uint8_t>& bgra, std::int32_t width,
                                            std::int32_t height) {
  std::lock_guard lock(mutex_);
  auto it = targets_.find(std::make_tuple(sessionId, display, kind));
  if (it == targets_.end()) return Write::NoTexture;
  const auto* texture = reinterpret_cast<const MarovaneTexture*>(it->second);
  if (texture->version != MAROVANE_TEXTURE_VERSION || texture->write == nullptr) return Write::Refused;
  const std::int32_t answer = texture->write(texture->owner, bgra.data(), width, height, width * 4);
  if (answer == 0) return Write::Written;
  // A closed texture stays closed: it is not written again.
  if (answer == -2) targets_.erase(it);
  return Write::Refused;
}

void TextureTargets::forgetSession(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  std::erase_if(targets_, [&sessionId](const auto& entry) { return std::get<0>(entry.first) == sessionId; });
}

void TextureTargets::clear() {
  std::lock_guard lock(mutex_);
  targets_.clear();
}

}  // namespace marovane::standin
