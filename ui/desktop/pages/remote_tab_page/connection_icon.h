#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace marovane::ui {

// The asset of a session tab's connection icon: "assets/" + "secure" or "insecure" + "" or
// "_relay" + ".svg".
QString connectionIconAsset(const QString& secure, const QString& direct);
// The picture of one of the four connection assets, `size` x `size`; empty for another path.
QPixmap connectionIcon(const QString& assetPath, int size, qreal devicePixelRatio = 1.0);

// A session tab's icon: a desktop screen, filled for the selected tab and outlined otherwise
// (single colour; the tab bar tints it).
QIcon desktopWindowsIcon(bool filled);

// The fingerprint as the tooltip shows it: "N/A" when empty; a longer one than 40 characters
// breaks after the 40th, every character kept.
QString fingerprintText(const QString& fingerprint);

}  // namespace marovane::ui
