#pragma once

#include <map>
#include <memory>

#include <QImage>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "models/texture_model/display_textures.h"
#include "models/texture_model/texture_control.h"
#include "utils/texture_plugins/texture_plugins.h"

namespace marovane::ui {

class FFI;
class PlatformFFI;

// The render textures of one session: for every display the session shows, a pixel-buffer and
// a GPU texture made through the window's texture plug-ins and registered with the core, and a
// control that says which of the two the page shows (the core decides through the stream's
// Texture items). Textures of displays no longer shown, and of a page that goes, are withdrawn
// from the core and closed kTextureCloseDelay later.
//
// How a page draws a display from its texture: `ensureControl(display)`, and while its
// `textureId` is not -1 draw `latestFrame(display)` (a QImage sharing the frame's pixels)
// where the frame image would go; redraw on `frameArrived(display)` and on the control's
// `textureId.changed`.
//
// Used on the window's UI thread; does nothing once the FFI is gone, except that textures its
// page never destroyed are withdrawn from the core when the model goes, so the core never
// writes into a texture of a window that is gone.
class TextureModel : public QObject {
  Q_OBJECT
 public:
  explicit TextureModel(std::weak_ptr<FFI> parent);
  ~TextureModel() override;

  // The peer ID the log lines name.
  const QString& peerId() const { return peerId_; }
  void setPeerId(const QString& peerId) { peerId_ = peerId; }

  // Makes the textures match the shown displays: -1 adds those of every shown display; another
  // index adds that display's and removes every other display's.
  void updateCurrentDisplay(int display);

  TextureControl& ensureControl(int display);
  // None when the display has no control.
  const TextureControl* control(int display) const;
  void setRgbaTextureId(int display, int id);
  void setGpuTextureId(int display, int id);
  // A Texture item of the session stream: the core draws the display into the GPU texture
  // (true) or the pixel-buffer texture (false) from now on.
  void setTextureType(int display, bool gpuTexture);

  // Destroys every texture, awaiting each; `closeSession` false (the session lives on in another
  // window) closes them at once without withdrawing them from the core.
  QCoro::Task<void> onRemotePageDispose(bool closeSession);
  QCoro::Task<void> onViewCameraPageDispose(bool closeSession);

  // The newest frame of the texture the display's control shows; a null image when none.
  QImage latestFrame(int display) const;
  const std::shared_ptr<PixelbufferTexture>* pixelbufferTexture(int display) const;
  const std::shared_ptr<GpuTexture>* gpuTexture(int display) const;
  const TexturePlugins& plugins() const { return plugins_; }

 Q_SIGNALS:
  // New frames arrived in the texture that the display's control shows.
  void frameArrived(int display);

 private:
  void tryCreateTexture(FFI& ffi, int display);
  void tryRemoveTexture(int display);
  QCoro::Task<void> destroyAll(bool withdrawFirst);
  void onTextureFrame(int textureId);

  std::weak_ptr<FFI> parent_;
  // The window's, which outlives the session's container.
  PlatformFFI* platform_ = nullptr;
  QString peerId_;
  TexturePlugins plugins_;
  std::map<int, std::unique_ptr<TextureControl>> controls_;
  std::map<int, std::shared_ptr<PixelbufferTexture>> pixelbufferTextures_;
  std::map<int, std::shared_ptr<GpuTexture>> gpuTextures_;
};

}  // namespace marovane::ui
