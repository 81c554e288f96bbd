#pragma once

#include <map>
#include <memory>

namespace marovane::ui {

class FFI;

// Which displays of the session are drawn into textures, and of which kind. Creating and
// registering the textures builds on this.
class TextureModel {
 public:
  explicit TextureModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  int currentDisplay() const { return currentDisplay_; }
  void setCurrentDisplay(int display) { currentDisplay_ = display; }
  // The display is drawn into a GPU texture (true) or a pixel-buffer texture (false) from now on.
  void setTextureType(int display, bool gpuTexture) { gpuTexture_[display] = gpuTexture; }
  // Nothing when the display is not drawn into a texture.
  const bool* textureType(int display) const {
    auto it = gpuTexture_.find(display);
    return it == gpuTexture_.end() ? nullptr : &it->second;
  }

 private:
  std::weak_ptr<FFI> parent_;
  int currentDisplay_ = 0;
  std::map<int, bool> gpuTexture_;
};

}  // namespace marovane::ui
