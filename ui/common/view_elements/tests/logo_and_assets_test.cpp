// The logo lookup, the app's own assets, platform icons, one-colour SVG drawing and the
// built-in drive picture.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <map>

#include "common/view_elements/app_assets.h"
#include "common/view_elements/hard_drive_icon.h"
#include "common/view_elements/logo.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

// Assets held in memory; counts how often each path was asked for.
struct FakeAssets {
  std::map<QString, QByteArray> files;
  std::map<QString, int> asked;
  AssetLoader loader() {
    return [this](const QString& path) -> std::optional<QByteArray> {
      ++asked[path];
      auto found = files.find(path);
      if (found == files.end()) return std::nullopt;
      return found->second;
    };
  }
};

QByteArray pngBytes() {
  return *appAssetLoader()(u"assets/logo.png"_s);
}

TEST(LogoTest, CandidatesAndLookupPerBrightness) {
  EXPECT_EQ(logoAssetCandidatesForBrightness(true), (QStringList{u"assets/logo_dark.png"_s, u"assets/logo.png"_s}));
  EXPECT_EQ(logoAssetCandidatesForBrightness(false), (QStringList{u"assets/logo_light.png"_s, u"assets/logo.png"_s}));

  FakeAssets only;
  only.files[u"assets/logo.png"_s] = pngBytes();
  EXPECT_EQ(resolveLogoAsset(true, only.loader()), u"assets/logo.png"_s);
  EXPECT_EQ(resolveLogoAsset(false, only.loader()), u"assets/logo.png"_s);
  only.files[u"assets/logo_dark.png"_s] = pngBytes();
  EXPECT_EQ(resolveLogoAsset(true, only.loader()), u"assets/logo_dark.png"_s);
  EXPECT_EQ(resolveLogoAsset(false, FakeAssets{}.loader()), std::nullopt);

  // The program's own assets: a dark logo of its own, the plain one for light.
  EXPECT_EQ(resolveLogoAsset(true, appAssetLoader()), u"assets/logo_dark.png"_s);
  EXPECT_EQ(resolveLogoAsset(false, appAssetLoader()), u"assets/logo.png"_s);
}

TEST(LogoTest, EachBrightnessIsLookedUpOnceAndNoLogoTakesNoRoom) {
  FakeAssets assets;
  assets.files[u"assets/logo.png"_s] = pngBytes();
  Logo logo(false, assets.loader());
  logo.setDark(true);
  logo.setDark(false);
  logo.setDark(true);
  EXPECT_EQ(logo.lookups(), 2);
  EXPECT_EQ(assets.asked[u"assets/logo_light.png"_s], 1);
  EXPECT_EQ(assets.asked[u"assets/logo_dark.png"_s], 1);
  EXPECT_EQ(logo.asset(), u"assets/logo.png"_s);
  // Fitted into 300 x 60: the 480 x 120 picture becomes 240 x 60.
  const QPixmap shown = logo.findChild<QLabel*>()->pixmap();
  EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(240, 60));

  Logo none(true, FakeAssets{}.loader());
  EXPECT_EQ(none.asset(), std::nullopt);
  EXPECT_EQ(none.size(), QSize(0, 0));
}

TEST(LogoTest, ALogoFileIsReadOnceForTheRefitsOfOneBuildAndNotHeldAfter) {
  FakeAssets assets;
  assets.files[u"assets/logo.png"_s] = pngBytes();
  Logo logo(false, assets.loader());
  logo.fitWidth(200);
  logo.fitWidth(200);
  logo.setDark(true);
  logo.setDark(false);
  logo.fitWidth(150);
  // One ask for each brightness's lookup, one read for the picture both brightnesses show.
  EXPECT_EQ(assets.asked[u"assets/logo.png"_s], 3);
  // The last fit still scales: 150 less the margins is 126 wide.
  const QPixmap shown = logo.findChild<QLabel*>()->pixmap();
  EXPECT_EQ(shown.deviceIndependentSize().toSize().width(), 126);
  // Once the build is over only the fitted pixmap stays; a later refit reads again, and a
  // change of theme that shows the same file in the same box reads nothing.
  EXPECT_EQ(logo.heldPictures(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(logo.heldPictures(), 0);
  logo.setDark(true);
  EXPECT_EQ(assets.asked[u"assets/logo.png"_s], 3);
  logo.fitWidth(200);
  EXPECT_EQ(assets.asked[u"assets/logo.png"_s], 4);

  // A file that does not decode is read once too, and shows nothing.
  FakeAssets broken;
  broken.files[u"assets/logo.png"_s] = QByteArray("not a picture");
  Logo empty(false, broken.loader());
  empty.fitWidth(200);
  empty.setDark(true);
  EXPECT_EQ(broken.asked[u"assets/logo.png"_s], 3);
  EXPECT_TRUE(empty.findChild<QLabel*>()->pixmap().isNull());
}

TEST(LogoTest, ADisplayOfRatioOneShowsTheCopyAtTheShownSizeWithoutReadingTheFullPicture) {
  EXPECT_EQ(logoRenditionAtShownSize(u"assets/logo_dark.png"_s), u"assets/logo_dark@1x.png"_s);
  EXPECT_EQ(logoRenditionAtShownSize(u"my.assets/logo"_s), u"my.assets/logo@1x"_s);

  QImage blue(240, 60, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  QByteArray blueBytes;
  QBuffer buffer(&blueBytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && blue.save(&buffer, "PNG"));
  FakeAssets assets;
  assets.files[u"assets/logo.png"_s] = pngBytes();
  assets.files[u"assets/logo@1x.png"_s] = blueBytes;
  Logo logo(false, assets.loader());
  ASSERT_EQ(logo.devicePixelRatioF(), 1.0);
  const QImage shown = logo.findChild<QLabel*>()->pixmap().toImage();
  EXPECT_EQ(shown.size(), QSize(240, 60));
  EXPECT_EQ(shown.pixelColor(120, 30), QColor(Qt::blue));
  EXPECT_EQ(assets.asked[u"assets/logo.png"_s], 1) << "looked up, never read";
  EXPECT_EQ(logo.heldPictures(), 1);
}

TEST(LogoTest, TheProgramsCopiesAtTheShownSizeAreItsFullPicturesScaledAsTheLogoScalesThem) {
  for (const QString& full : {u"assets/logo.png"_s, u"assets/logo_dark.png"_s}) {
    SCOPED_TRACE(full.toStdString());
    QImage picture, copy;
    ASSERT_TRUE(decodeAssetImage(*appAssetLoader()(full), full, picture));
    const QString small = logoRenditionAtShownSize(full);
    ASSERT_TRUE(decodeAssetImage(*appAssetLoader()(small), small, copy));
    const QImage scaled = picture.scaled(QSize(300, 60), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32), scaled.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(AppAssetsTest, PlatformIconsAndOneColourDrawing) {
  std::unique_ptr<QLabel> mac(getPlatformImage(u"Mac OS"_s, 32));
  EXPECT_EQ(mac->size(), QSize(32, 32));
  EXPECT_FALSE(mac->pixmap().isNull());
  std::unique_ptr<QLabel> empty(getPlatformImage(QString()));
  EXPECT_EQ(empty->size(), QSize(50, 50));
  EXPECT_TRUE(empty->pixmap().isNull());
  for (const char* platform : {"Linux", "Android", "Windows", "Plan 9"}) {
    std::unique_ptr<QLabel> icon(getPlatformImage(QString::fromLatin1(platform), 24));
    EXPECT_FALSE(icon->pixmap().isNull()) << platform;
  }

  EXPECT_EQ(svgColor(std::nullopt), std::nullopt);
  const QImage red = svgAsset(u"assets/mobile_home.svg"_s, QSize(24, 24), QColor(Qt::red)).toImage();
  bool sawRed = false, sawOther = false;
  for (int y = 0; y < red.height(); ++y) {
    for (int x = 0; x < red.width(); ++x) {
      const QColor c = red.pixelColor(x, y);
      if (c.alpha() == 0) continue;
      (c.red() == 255 && c.green() == 0 && c.blue() == 0 ? sawRed : sawOther) = true;
    }
  }
  EXPECT_TRUE(sawRed);
  EXPECT_FALSE(sawOther) << "source-in keeps the shape and paints it in the one colour";
  EXPECT_EQ(red.pixelColor(12, 12).alpha(), 0) << "the ring's inside stays clear";

  EXPECT_FALSE(loadIcon(64).isNull());
  FakeAssets svgOnly;
  svgOnly.files[u"assets/icon.svg"_s] = *appAssetLoader()(u"assets/icon.svg"_s);
  EXPECT_EQ(loadIcon(48, svgOnly.loader()).deviceIndependentSize().toSize(), QSize(48, 48));
}

TEST(AppAssetsTest, APaintedIconsPixmapHoldsItsPixelsAndPixelRatioAfterItsImageGoes) {
  QPixmap pixmap;
  QImage painted;
  {
    QImage image = iconCanvas(QSize(36, 36));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::transparent));
    QPainter painter(&image);
    painter.fillRect(QRect(9, 9, 18, 18), QColor(20, 120, 200, 128));
    painter.end();
    image.setDevicePixelRatio(2.0);
    painted = image.copy();
    pixmap = paintedPixmap(image);
  }
  EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
  EXPECT_EQ(pixmap.toImage().convertToFormat(painted.format()), painted);
}

TEST(AppAssetsTest, RasterAssetsDecodeByTheirSuffixElseByTheirContents) {
  QImage picture(7, 5, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
  const struct {
    QByteArray bytes;
    QString path;
    std::optional<QSize> size;  // none: nothing decodes
  } cases[] = {
      {pngBytes(), u"assets/logo.png"_s, QSize(480, 120)},
      {pngBytes(), u"assets/logo.PNG"_s, QSize(480, 120)},
      {pngBytes(), u"assets/logo"_s, QSize(480, 120)},
      // A brand's file whose suffix does not say what it holds still shows.
      {bmp, u"assets/logo.png"_s, QSize(7, 5)},
      {"not a picture", u"assets/logo.png"_s, std::nullopt},
      {QByteArray(), u"assets/logo.png"_s, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " of " + std::to_string(c.bytes.size()) + " bytes");
    QImage image;
    EXPECT_EQ(decodeAssetImage(c.bytes, c.path, image), c.size.has_value());
    if (c.size) {
      EXPECT_EQ(image.size(), *c.size);
    }
  }
}

TEST(AppAssetsTest, HardDrivePictureIsDecodedOnce) {
  const QImage& drive = iconHardDrive();
  EXPECT_EQ(drive.size(), QSize(200, 200));
  EXPECT_EQ(&drive, &iconHardDrive());
}

}  // namespace
}  // namespace marovane::ui
