#pragma once

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <map>
#include <optional>

#include "common/view_elements/app_assets.h"

namespace marovane::ui {

// The logo assets to try for a brightness, most specific first.
QStringList logoAssetCandidatesForBrightness(bool dark);

// The logo files hold the logo at twice the size it is shown, for high-density displays. A copy
// at the size shown may sit beside one, "logo@1x.png" beside "logo.png": a display of ratio 1
// shows that copy, and so spares decoding four times the pixels and scaling them down at every
// start. This is the name of that copy.
QString logoRenditionAtShownSize(const QString& asset);

// The first candidate of the brightness that the assets hold; nothing when none does.
std::optional<QString> resolveLogoAsset(bool dark, const AssetLoader& assets);

// The product logo of the current brightness, fitted into 300 x 60 with 12 px margins on the
// left, right and top. Takes no room while there is no logo for the brightness. Each brightness
// is looked up once for the life of the element. A decoded picture is kept only until control
// returns to the event loop: the refits of one build decode the file once, and the window then
// holds the fitted pixmap alone, not the full-size picture.
class Logo : public QWidget {
  Q_OBJECT
 public:
  explicit Logo(bool dark, AssetLoader assets = appAssetLoader(), QWidget* parent = nullptr);

  void setDark(bool dark);
  // Fits the logo into a narrower pane, margins included.
  void fitWidth(int width);
  // The asset in use, or nothing.
  const std::optional<QString>& asset() const { return *lookup(dark_); }
  // How many lookups ran; each brightness is looked up at most once.
  int lookups() const { return int(lookups_.size()); }
  // How many decoded pictures are held for the refits still to come.
  int heldPictures() const;

 private:
  const std::optional<QString>* lookup(bool dark) const;
  // The decoded picture of a logo file; a null image when it does not decode.
  const QImage& picture(const QString& asset);
  // The picture to fit for a display's pixel ratio: the copy at the shown size where there is one.
  const QImage& pictureFor(const QString& asset, qreal ratio);
  void dropPictures();
  void refresh();

  // What the label shows, so that a refit to the same box scales nothing.
  struct Fitted {
    QString asset;
    QSize box;
    qreal ratio = 0;
    bool operator==(const Fitted&) const = default;
  };

  AssetLoader assets_;
  bool dark_;
  int maxWidth_ = QWIDGETSIZE_MAX;
  mutable std::map<bool, std::optional<QString>> lookups_;
  std::map<QString, QImage> pictures_;
  std::optional<Fitted> fitted_;
  QLabel* image_;
};

}  // namespace marovane::ui
