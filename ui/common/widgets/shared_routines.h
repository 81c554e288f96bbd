#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

#include "models/ab_model/tag_colors.h"

namespace marovane::ui {

using TranslateText = std::function<QString(const QString&)>;

// "1023.00 B", "1.00 KB", "1.50 MB", "1.00 GB": two decimals, binary steps.
QString readableFileSize(double bytes);

// "HH:MM:SS" with at least two digits each; hours keep counting past 24 ("100:00:00").
QString formatDurationToTime(std::chrono::seconds duration);

// A stable colour for a name, used by initials avatars.
QColor str2color(const QString& text, int alpha = 255);

// The connection description of a session tab, such as "Direct and encrypted connection (TCP)".
QString getConnectionText(bool secure, bool direct, const QString& streamType, const TranslateText& translate);

// The asset of a peer's platform icon; empty for an empty platform name.
QString platformImageAsset(const QString& platform);

enum class PeerTabKind { Recent, Favorite, Discovered, AddressBook, Group };
struct PeerSearchFields {
  QString id;
  QString hostname;
  QString username;
  QString alias;
  QString note;
};
// An empty search matches every peer; the note counts only on the address-book and group tabs.
bool matchPeer(const QString& searchText, const PeerSearchFields& peer, PeerTabKind tab);

// The local printers from the core's JSON answer, without the app's own virtual printer.
QStringList parsePrinterNames(const QString& json, const QString& appName);

// The locales every window offers, in menu order.
const QStringList& supportedLocales();

// Replaces the text; a non-empty selection before becomes a selection of the whole new text.
void updateTextAndPreserveSelection(QLineEdit& edit, const QString& text);

}  // namespace marovane::ui
