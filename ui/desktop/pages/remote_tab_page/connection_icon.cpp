#include "desktop/pages/remote_tab_page/connection_icon.h"

#include <QImage>
#include <map>

#include "base/svg_image.h"

namespace marovane::ui {

namespace {

constexpr int kFingerprintLine = 40;

// A shield, green for an encrypted connection and orange for one that is not; a connection
// through the relay adds a small cloud at the shield's foot. Both shades read at 3:1 or better on
// a selected tab's lime and on either look's tab bar.
QString picture(const char* colour, bool relay) {
  QString body = QStringLiteral(R"(<path fill="%1" d="M12 2l8 3v6c0 5-3.4 9.3-8 11-4.6-1.7-8-6-8-11V5z"/>)")
                     .arg(QLatin1String(colour));
  body += QStringLiteral(R"(<path fill="#ffffff" d="M10.6 15.2l-3.3-3.3 1.4-1.4 1.9 1.9 4.6-4.6 1.4 1.4z"/>)");
  if (relay) {
    body += QStringLiteral(
        R"(<path fill="#2f6fd6" stroke="#ffffff" stroke-width="1" d="M15.5 23.5h6a2.5 2.5 0 0 0 .2-5 3.5 3.5 0 0 0-6.7 1 2 2 0 0 0 .5 4z"/>)");
  }
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)") + body +
         QStringLiteral("</svg>");
}

const std::map<QString, QString>& pictures() {
  static const std::map<QString, QString> all{
      {QStringLiteral("assets/secure.svg"), picture("#27894a", false)},
      {QStringLiteral("assets/secure_relay.svg"), picture("#27894a", true)},
      {QStringLiteral("assets/insecure.svg"), picture("#bf6418", false)},
      {QStringLiteral("assets/insecure_relay.svg"), picture("#bf6418", true)},
  };
  return all;
}

}  // namespace

QString connectionIconAsset(const QString& secure, const QString& direct) {
  return QStringLiteral("assets/") + secure + direct + QStringLiteral(".svg");
}

QPixmap connectionIcon(const QString& assetPath, int size, qreal devicePixelRatio) {
  auto it = pictures().find(assetPath);
  if (it == pictures().end()) return {};
  const int side = qRound(size * devicePixelRatio);
  QPixmap pixmap = QPixmap::fromImage(svgImage(it->second.toUtf8(), QSize(side, side)));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon desktopWindowsIcon(bool filled) {
  const QString screen = filled ? QStringLiteral(R"(<path d="M2 4h20v13H2z"/>)")
                                : QStringLiteral(R"(<path fill-rule="evenodd" d="M2 4h20v13H2zm2 2v9h16V6z"/>)");
  const QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)") + screen +
                      QStringLiteral(R"(<path d="M8 19h8v2H8z"/></svg>)");
  QIcon icon;
  for (int side : {18, 36}) icon.addPixmap(QPixmap::fromImage(svgImage(svg.toUtf8(), QSize(side, side))));
  return icon;
}

QString fingerprintText(const QString& fingerprint) {
  if (fingerprint.isEmpty()) return QStringLiteral("N/A");
  if (fingerprint.size() <= kFingerprintLine) return fingerprint;
  return fingerprint.left(kFingerprintLine) + QLatin1Char('\n') + fingerprint.mid(kFingerprintLine);
}

}  // namespace marovane::ui
