#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace marovane::ui {

// The QR code of a text (UTF-8, automatic version, error correction level L) as black square
// modules on white in a square image of `size` pixels: whole pixels per module, centred, with a
// white margin of at least two modules. None when the text does not fit a QR code or the encoder's
// library could not be opened (then qrCodeLibraryError() says why).
std::optional<QImage> qrCodeImage(const QString& text, int size);
// Why the encoder's library, opened at the first code, is missing; empty once it is open.
QString qrCodeLibraryError();

}  // namespace marovane::ui
