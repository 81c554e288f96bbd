#pragma once

#include <QImage>

namespace marovane::ui {

// The built-in 200 x 200 picture of a hard drive that the file manager shows for drives;
// decoded from the program's Base64 text on first use.
const QImage& iconHardDrive();

// The Base64 text of the picture's PNG file.
const char* hardDrivePngBase64();

}  // namespace marovane::ui
