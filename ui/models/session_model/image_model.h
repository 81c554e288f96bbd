#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QObject>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::ui {

class FFI;
class FrameCopy;
class PlatformFFI;

// The latest frame of a session as an image of its own, and whether the session draws through
// textures instead. `changed` asks the page to redraw.
//
// A frame of the shown image's size is shown in place, straight from the core's bytes, while
// threads of the pool copy it into the session's image; the core gets it back once the copy is
// over. Other frames (the first, a new size) are copied on the UI thread before they are given
// back.
class ImageModel : public QObject {
  Q_OBJECT
 public:
  ImageModel(std::weak_ptr<FFI> parent, bridge::SessionId sessionId);
  ~ImageModel() override;

  const std::optional<QImage>& image() const { return image_; }
  const bridge::SessionId& sessionId() const { return sessionId_; }

  bool useTextureRender() const { return useTextureRender_; }
  // Stores the flag and always notifies.
  void setUseTextureRender(bool on);
  // Rereads the user's texture setting from the core; notifies only on a change.
  void updateUserTextureRender();

  // Run with the peer ID by the session's first-frame handling, in the order added.
  using FirstImageCallback = std::function<void(const QString& peerId)>;
  void addCallbackOnFirstImage(FirstImageCallback callback) { callbacksOnFirstImage_.push_back(std::move(callback)); }
  const std::vector<FirstImageCallback>& callbacksOnFirstImage() const { return callbacksOnFirstImage_; }
  void clearCallbacksOnFirstImage() { callbacksOnFirstImage_.clear(); }

  // Decodes and shows a frame of the display, then gives the frame back to the core, whether the
  // decode succeeded or not. The bytes are the core's and are not touched after that. A frame
  // shown in place is given back when its copy is over, after this returns.
  QCoro::Task<void> onRgba(int display, std::span<const std::uint8_t> bytes);
  // Waits for the copy of a frame shown in place and gives that frame back now: the image is
  // then the session's own. Before the core may take the frame back by other means (the stream
  // closes) or another image is made current.
  void settleFrame();
  // A frame is shown in place and its copy is not over: the core holds that display's next one.
  bool frameOnLoan() const { return loan_.has_value(); }
  // Makes the image current (none disposes the current one without notifying). When the
  // predicate is given and answers false, before or after the first-image steps, nothing changes.
  QCoro::Task<void> update(std::optional<QImage> image, std::function<bool()> isCurrentSession = {});
  void disposeImage() {
    settleFrame();
    image_.reset();
  }

 Q_SIGNALS:
  void changed();

 private:
  // False (with the reason in `error`) when the frame could not be decoded.
  QCoro::Task<bool> decodeAndUpdate(std::span<const std::uint8_t> bytes, QSize size, QString* error);
  // Shows a frame of the shown image's size in place and starts its copy; false (nothing done)
  // for any other frame.
  bool showInPlace(int display, std::span<const std::uint8_t> bytes, QSize size, PlatformFFI& platform);
  // Ends the loan once its copy is over: the image becomes the copy and the frame goes back to
  // the core.
  void finishLoan();

  struct FrameOnLoan {
    std::shared_ptr<FrameCopy> copy;
    std::uint64_t serial = 0;
    int display = 0;
    // The window's bridge, which outlives the session.
    PlatformFFI* platform = nullptr;
  };

  std::optional<QImage> image_;
  std::optional<FrameOnLoan> loan_;
  std::uint64_t loans_ = 0;
  bridge::SessionId sessionId_;
  bool useTextureRender_ = false;
  std::weak_ptr<FFI> parent_;
  std::vector<FirstImageCallback> callbacksOnFirstImage_;
};

}  // namespace marovane::ui
