#pragma once

#include "base/observable_values.h"

namespace marovane::ui {

// What the page shows for one display: the texture ID of whichever texture the core draws the
// display into. `textureId` is the GPU texture's ID while the core draws into the GPU texture,
// else the pixel-buffer texture's; -1 shows nothing. Every setter re-establishes that.
class TextureControl {
 public:
  ObservableInt textureId{-1};

  int rgbaTextureId() const { return rgbaTextureId_; }
  int gpuTextureId() const { return gpuTextureId_; }
  bool isGpuTexture() const { return isGpuTexture_; }

  void setRgbaTextureId(int id) {
    rgbaTextureId_ = id;
    update();
  }
  void setGpuTextureId(int id) {
    gpuTextureId_ = id;
    update();
  }
  void setTextureType(bool gpu) {
    isGpuTexture_ = gpu;
    update();
  }

 private:
  void update() { textureId.set(isGpuTexture_ ? gpuTextureId_ : rgbaTextureId_); }

  int rgbaTextureId_ = -1;
  int gpuTextureId_ = -1;
  bool isGpuTexture_ = false;
};

}  // namespace marovane::ui
