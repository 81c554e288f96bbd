#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace marovane::standin {

// The textures the UI registered per session and display (session_register_pixelbuffer_texture
// and session_register_gpu_texture), into which the synthetic peer draws instead of posting
// Rgba items. A pointer is the address of the UI's MarovaneTexture record.
//
// The exports (UI threads) and the peer (worker thread) share it. A frame is written under the
// lock, so once a registration returned, no write goes through the pointer it replaced: the UI
// may free a withdrawn texture from then on.
class TextureTargets {
 public:
  static TextureTargets& instance();

  enum class Kind { Pixelbuffer, Gpu };
  enum class Write { Written, NoTexture, Refused };

  // Pointer 0 withdraws the registration.
  void set(const std::string& sessionId, std::int32_t display, Kind kind, std::uintptr_t pointer);
  // One BGRA frame with packed rows into the display's texture of that kind.
  Write write(const std::string& sessionId, std::int32_t display, Kind kind, const std::vector<std::uint8_t>& bgra,
              std::int32_t width, std::int32_t height);
  void forgetSession(const std::string& sessionId);
  void clear();

 private:
  TextureTargets() = default;

  std::mutex mutex_;  // guards targets_ and is held while a frame is written
  std::map<std::tuple<std::string, std::int32_t, Kind>, std::uintptr_t> targets_;
};

}  // namespace marovane::standin
