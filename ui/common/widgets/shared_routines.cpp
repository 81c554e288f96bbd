#include "common/widgets/shared_routines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <array>

#include "log/log.h"

namespace marovane::ui {

QString readableFileSize(double bytes) {
  constexpr double kKb = 1024.0, kMb = 1048576.0, kGb = 1073741824.0;
  if (bytes < kKb) return QString::number(bytes, 'f', 2) + QStringLiteral(" B");
  if (bytes < kMb) return QString::number(bytes / kKb, 'f', 2) + QStringLiteral(" KB");
  if (bytes < kGb) return QString::number(bytes / kMb, 'f', 2) + QStringLiteral(" MB");
  return QString::number(bytes / kGb, 'f', 2) + QStringLiteral(" GB");
}

QString formatDurationToTime(std::chrono::seconds duration) {
  const long long total = duration.count();
  auto two = [](long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(total / 3600) + QLatin1Char(':') + two(total / 60 % 60) + QLatin1Char(':') + two(total % 60);
}

QColor str2color(const QString& text, int alpha) {
  std::uint32_t hash = 0;
  for (QChar c : text) hash = c.unicode() + hash * 31;  // only the low 24 bits are used
  return QColor::fromRgb(static_cast<int>((hash >> 16) & 0xFF), static_cast<int>((hash >> 8) & 0x7F),
                         static_cast<int>(hash & 0xFF), alpha & 0xFF);
}

QString getConnectionText(bool secure, bool direct, const QString& streamType, const TranslateText& translate) {
  const char* key = secure ? (direct ? "Direct and encrypted connection" : "Relayed and encrypted connection")
                           : (direct ? "Direct and unencrypted connection" : "Relayed and unencrypted connection");
  const QString text = translate(QString::fromLatin1(key));
  if (streamType.isEmpty()) return text;
  const QString shown = streamType == QLatin1String("Relay") ? QStringLiteral("TCP") : streamType;
  return text + QStringLiteral(" (") + shown + QLatin1Char(')');
}

QString platformImageAsset(const QString& platform) {
  if (platform.isEmpty()) return {};
  QString key = QStringLiteral("win");
  if (platform == QLatin1String("Mac OS")) key = QStringLiteral("mac");
  if (platform == QLatin1String("Linux") || platform == QLatin1String("Android")) key = platform.toLower();
  return QStringLiteral("assets/") + key + QStringLiteral(".svg");
}

bool matchPeer(const QString& searchText, const PeerSearchFields& peer, PeerTabKind tab) {
  if (searchText.isEmpty()) return true;
  auto has = [&](const QString& field) { return field.toLower().contains(searchText); };
  if (has(peer.id) || has(peer.hostname) || has(peer.username) || has(peer.alias)) return true;
  return (tab == PeerTabKind::AddressBook || tab == PeerTabKind::Group) && has(peer.note);
}

QStringList parsePrinterNames(const QString& json, const QString& appName) {
  if (json.isEmpty()) return {};
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) {
    const QString reason = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list");
    vqx::log::get("App::widgets")->debug("failed to parse printer names, err: {}", reason.toStdString());
    return {};
  }
  const QString own = appName + QStringLiteral(" Printer");
  QStringList names;
  for (const QJsonValue& value : doc.array()) {
    const QString name = value.toVariant().toString();
    if (name != own) names << name;
  }
  return names;
}

const QStringList& supportedLocales() {
  static const QStringList locales = QStringLiteral(
      "en-US zh-CN zh-TW zh-SG fr de it ja cs pl ko hu pt ru sk id da eo tr kz es nl nb et eu bg be vn uk fa ca el sv "
      "sq sr th sl ro lt lv ar he hr").split(QLatin1Char(' '));
  return locales;
}

void updateTextAndPreserveSelection(QLineEdit& edit, const QString& text) {
  const bool hadRange = edit.hasSelectedText();
  edit.setText(text);
  if (hadRange) {
    edit.selectAll();
  } else {
    edit.deselect();
  }
}

}  // namespace marovane::ui
