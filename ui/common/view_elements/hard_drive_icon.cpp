#include "common/view_elements/hard_drive_icon.h"

#include <QByteArray>

namespace marovane::ui {

const QImage& iconHardDrive() {
  // Immutable picture data shared by every window of the process, like any other asset.
  static const QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray(hardDrivePngBase64())), "PNG");
  return image;
}

}  // namespace marovane::ui
