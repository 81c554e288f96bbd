#include "common/view_elements/logo.h"

#include <algorithm>

#include <QTimer>
#include <QVBoxLayout>

namespace marovane::ui {

namespace {
constexpr QSize kLogoBox(300, 60);
constexpr int kMargin = 12;
}  // namespace

QStringList logoAssetCandidatesForBrightness(bool dark) {
  return {dark ? QStringLiteral("assets/logo_dark.png") : QStringLiteral("assets/logo_light.png"),
          QStringLiteral("assets/logo.png")};
}

QString logoRenditionAtShownSize(const QString& asset) {
  const qsizetype dot = asset.lastIndexOf(u'.');
  const qsizetype slash = asset.lastIndexOf(u'/');
  if (dot <= slash + 1) return asset + QStringLiteral("@1x");
  return asset.left(dot) + QStringLiteral("@1x") + asset.mid(dot);
}

std::optional<QString> resolveLogoAsset(bool dark, const AssetLoader& assets) {
  for (const QString& candidate : logoAssetCandidatesForBrightness(dark)) {
    if (assets(candidate)) return candidate;
  }
  return std::nullopt;
}

Logo::Logo(bool dark, AssetLoader assets, QWidget* parent)
    : QWidget(parent), assets_(std::move(assets)), dark_(dark), image_(new QLabel(this)) {
  setObjectName(QStringLiteral("logo"));
  image_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, 0);
  layout->addWidget(image_, 0, Qt::AlignHCenter);
  refresh();
}

void Logo::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  refresh();
}

const std::optional<QString>* Logo::lookup(bool dark) const {
  auto found = lookups_.find(dark);
  if (found == lookups_.end()) found = lookups_.emplace(dark, resolveLogoAsset(dark, assets_)).first;
  return &found->second;
}

void Logo::fitWidth(int width) {
  maxWidth_ = width;
  refresh();
}

const QImage& Logo::picture(const QString& asset) {
  auto found = pictures_.find(asset);
  if (found == pictures_.end()) {
    QImage image;
    const auto bytes = assets_(asset);
    if (!bytes || !decodeAssetImage(*bytes, asset, image)) image = QImage();
    if (pictures_.empty()) QTimer::singleShot(0, this, &Logo::dropPictures);
    found = pictures_.emplace(asset, std::move(image)).first;
  }
  return found->second;
}

const QImage& Logo::pictureFor(const QString& asset, qreal ratio) {
  if (ratio <= 1.0) {
    const QImage& shownSize = picture(logoRenditionAtShownSize(asset));
    if (!shownSize.isNull()) return shownSize;
  }
  return picture(asset);
}

void Logo::dropPictures() { pictures_.clear(); }

int Logo::heldPictures() const {
  return int(std::count_if(pictures_.begin(), pictures_.end(), [](const auto& held) { return !held.second.isNull(); }));
}

void Logo::refresh() {
  const std::optional<QString>& asset = *lookup(dark_);
  if (!asset) {
    // Taking no room, rather than hiding, keeps a parentless logo from turning into a window.
    fitted_.reset();
    image_->clear();
    image_->hide();
    setFixedSize(0, 0);
    return;
  }
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  image_->setVisible(true);
  const qreal ratio = devicePixelRatioF();
  const Fitted fit{*asset, QSize(std::min(kLogoBox.width(), maxWidth_ - 2 * kMargin), kLogoBox.height()), ratio};
  if (fitted_ == fit) return;
  fitted_ = fit;
  const QImage& image = pictureFor(*asset, ratio);
  if (image.isNull()) {
    // A logo file that does not decode leaves an empty box rather than a broken image.
    image_->clear();
    return;
  }
  QImage scaled = image.scaled(fit.box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(ratio);
  image_->setPixmap(QPixmap::fromImage(std::move(scaled)));
}

}  // namespace marovane::ui
