#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

namespace marovane::ui {

class NetworkTransfer;

// Where an avatar text points.
struct AvatarSource {
  enum class Kind { fallback, imageBytes, network };
  Kind kind = Kind::fallback;
  QByteArray bytes;  // imageBytes: the decoded data URI
  QUrl url;          // network
};

// "data:image/...;base64,<data>" gives its decoded bytes, an "http://" or "https://" text its
// URL; anything else, a data URI without data after a "," and undecodable Base64 give the
// fallback.
AvatarSource parseAvatarSource(const QString& avatar);

struct AvatarOptions {
  // Corner radius; none draws a circle.
  std::optional<double> borderRadius{};
  // Shown instead of the picture; without one a missing picture takes no room.
  QWidget* fallback = nullptr;
};

// A picture of size x size, cut to rounded corners and filled (covering, cropped). When the
// picture cannot be loaded or decoded the fallback takes its place.
class AvatarWidget : public QWidget {
  Q_OBJECT
 public:
  AvatarWidget(const AvatarSource& source, int size, AvatarOptions options, QWidget* parent = nullptr);
  ~AvatarWidget() override;

  bool hasImage() const { return !image_.isNull(); }
  bool showsFallback() const { return failed_; }

 Q_SIGNALS:
  // The picture arrived, or it failed and the fallback (or nothing) is shown.
  void settled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void load(const QUrl& url);
  void setImageBytes(const QByteArray& bytes);
  void fail();

  int size_;
  AvatarOptions options_;
  QImage image_;
  bool failed_ = false;
  // The download of an http(s) picture; it dies with the element, so a late answer never
  // reaches a closed view.
  std::unique_ptr<NetworkTransfer> download_;
};

// The avatar element: the fallback (or an empty element of no size) for a text that names no
// picture, else an AvatarWidget.
QWidget* buildAvatarWidget(const QString& avatar, int size, AvatarOptions options = {});

}  // namespace marovane::ui
