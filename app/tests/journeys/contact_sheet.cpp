// journeys_contact_sheet DIR OUT: lays every journey's pictures (DIR/<journey>/shots/*.png) out
// in one PNG for a person to look at, a row of pictures per journey under its name and result
// (DIR/<journey>/result.txt), each picture labelled with its file and its window's title.
// Prints "contact sheet: OUT (N pictures of M journeys)".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window_pictures.h"

namespace {

constexpr int kColumns = 6;
constexpr int kTileWidth = 300;
constexpr int kTileHeight = 190;
constexpr int kLabelHeight = 34;
constexpr int kHeaderHeight = 30;
constexpr int kGap = 12;
using window_pictures::kTitleKey;

struct Picture {
  QString file;
  QString title;
  QImage image;
};

struct JourneyPictures {
  QString name;
  QString result;
  std::vector<Picture> pictures;
};

// main.png repeats one of the launch_window pictures.
bool repeated(const QString& file) { return file == QLatin1String("main.png"); }

JourneyPictures readJourney(const QDir& folder) {
  JourneyPictures journey{folder.dirName(), {}, {}};
  QFile result(folder.filePath(QStringLiteral("result.txt")));
  journey.result = result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()).trimmed() : QStringLiteral("no result");
  const QDir shots(folder.filePath(QStringLiteral("shots")));
  // In the order they were taken.
  for (const QFileInfo& file : shots.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Time | QDir::Reversed)) {
    if (repeated(file.fileName())) continue;
    QImage image(file.filePath());
    if (image.isNull()) continue;
    journey.pictures.push_back({file.fileName(), image.text(QString::fromLatin1(kTitleKey)), image});
  }
  return journey;
}

int rowsOf(const JourneyPictures& journey) { return std::max<int>(1, (int(journey.pictures.size()) + kColumns - 1) / kColumns); }

void drawTile(QPainter& painter, const Picture& picture, const QRect& tile) {
  const QImage scaled = picture.image.scaled(tile.width(), tile.height() - kLabelHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.fillRect(tile, QColor(40, 40, 40));
  painter.drawImage(tile.left() + (tile.width() - scaled.width()) / 2, tile.top(), scaled);
  const QRect label(tile.left() + 4, tile.bottom() - kLabelHeight + 2, tile.width() - 8, kLabelHeight - 2);
  painter.setPen(Qt::white);
  const QFontMetrics metrics = painter.fontMetrics();
  QString text = metrics.elidedText(picture.file, Qt::ElideRight, label.width());
  if (!picture.title.isEmpty()) text += QStringLiteral("\n") + metrics.elidedText(picture.title, Qt::ElideRight, label.width());
  painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: journeys_contact_sheet DIR OUT\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  const QString out = QString::fromLocal8Bit(argv[2]);
  std::vector<JourneyPictures> journeys;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    journeys.push_back(readJourney(QDir(dir.filePath(name))));
  }
  int height = kGap;
  for (const JourneyPictures& journey : journeys) height += kHeaderHeight + rowsOf(journey) * (kTileHeight + kGap);
  const int width = kGap + kColumns * (kTileWidth + kGap);
  QImage sheet(width, std::max(height, 2 * kHeaderHeight), QImage::Format_RGB32);
  sheet.fill(QColor(24, 24, 24));
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  QFont header = font;
  header.setPixelSize(16);
  header.setBold(true);
  int y = kGap;
  int pictures = 0;
  if (journeys.empty()) {
    painter.setPen(Qt::white);
    painter.drawText(QRect(kGap, y, width - 2 * kGap, kHeaderHeight), Qt::AlignVCenter, QStringLiteral("no journey ran"));
  }
  for (const JourneyPictures& journey : journeys) {
    painter.setFont(header);
    painter.setPen(journey.result == QLatin1String("passed") ? QColor(120, 220, 120) : QColor(255, 110, 110));
    painter.drawText(QRect(kGap, y, width - 2 * kGap, kHeaderHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(journey.name + QStringLiteral(": ") + journey.result, Qt::ElideRight,
                                                      width - 2 * kGap));
    painter.setFont(font);
    y += kHeaderHeight;
    for (std::size_t i = 0; i < journey.pictures.size(); ++i) {
      const int column = int(i) % kColumns;
      const int row = int(i) / kColumns;
      drawTile(painter, journey.pictures[i],
               QRect(kGap + column * (kTileWidth + kGap), y + row * (kTileHeight + kGap), kTileWidth, kTileHeight));
      ++pictures;
    }
    y += rowsOf(journey) * (kTileHeight + kGap);
  }
  painter.end();
  if (!sheet.save(out)) {
    std::fprintf(stderr, "error: cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::printf("contact sheet: %s (%d pictures of %zu journeys)\n", qPrintable(out), pictures, journeys.size());
  return 0;
}
