#include "common/view_elements/avatar_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "utils/http_service/network_transfer.h"

namespace marovane::ui {

AvatarSource parseAvatarSource(const QString& avatar) {
  const QString text = avatar.trimmed();
  if (text.startsWith(QLatin1String("data:image/"))) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0) return {};
    auto decoded = QByteArray::fromBase64Encoding(text.mid(comma + 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    return {AvatarSource::Kind::imageBytes, std::move(*decoded), {}};
  }
  if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) {
    return {AvatarSource::Kind::network, {}, QUrl(text)};
  }
  return {};
}

AvatarWidget::AvatarWidget(const AvatarSource& source, int size, AvatarOptions options, QWidget* parent)
    : QWidget(parent), size_(size), options_(options) {
  setObjectName(QStringLiteral("avatar"));
  setFixedSize(size, size);
  if (options_.fallback) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(options_.fallback);
    options_.fallback->hide();
  }
  switch (source.kind) {
    case AvatarSource::Kind::imageBytes:
      setImageBytes(source.bytes);
      break;
    case AvatarSource::Kind::network:
      load(source.url);
      break;
    case AvatarSource::Kind::fallback:
      fail();
      break;
  }
}

AvatarWidget::~AvatarWidget() = default;

void AvatarWidget::load(const QUrl& url) {
  download_ = startNetworkTransfer({"GET", url, {}, {}, false});
  if (!download_) {
    fail();
    return;
  }
  download_->whenFinished([this] {
    if (download_->failed()) {
      fail();
      return;
    }
    setImageBytes(download_->readBody());
  });
}

void AvatarWidget::setImageBytes(const QByteArray& bytes) {
  QImage image;
  if (!image.loadFromData(bytes)) {
    fail();
    return;
  }
  image_ = std::move(image);
  update();
  Q_EMIT settled();
}

void AvatarWidget::fail() {
  failed_ = true;
  image_ = QImage();
  if (options_.fallback) {
    options_.fallback->show();
  } else {
    setFixedSize(0, 0);
  }
  update();
  Q_EMIT settled();
}

void AvatarWidget::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, size_, size_);
  const double radius = options_.borderRadius.value_or(size_ / 2.0);
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  painter.setClipPath(clip);
  // Cover: scale so the shorter side fills the box, then crop the centre.
  const QSizeF source = image_.size();
  const double scale = std::max(box.width() / source.width(), box.height() / source.height());
  const QSizeF shown(box.width() / scale, box.height() / scale);
  const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                    shown.height());
  painter.drawImage(box, image_, crop);
}

QWidget* buildAvatarWidget(const QString& avatar, int size, AvatarOptions options) {
  const AvatarSource source = parseAvatarSource(avatar);
  if (source.kind == AvatarSource::Kind::fallback) {
    if (options.fallback) return options.fallback;
    auto* empty = new QWidget();
    empty->setFixedSize(0, 0);
    return empty;
  }
  return new AvatarWidget(source, size, options);
}

}  // namespace marovane::ui
