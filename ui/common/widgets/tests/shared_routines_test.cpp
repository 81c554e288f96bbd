#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(SharedRoutinesTest, FileSizesAndDurations) {
  const std::vector<std::pair<double, QString>> sizes{{0, u"0.00 B"_s},          {1023, u"1023.00 B"_s},
                                                      {1024, u"1.00 KB"_s},      {1536, u"1.50 KB"_s},
                                                      {1048576, u"1.00 MB"_s},   {1073741824, u"1.00 GB"_s},
                                                      {5.5 * 1073741824, u"5.50 GB"_s}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(readableFileSize(bytes), text) << bytes;

  EXPECT_EQ(formatDurationToTime(1h + 2min + 5s), u"01:02:05"_s);
  EXPECT_EQ(formatDurationToTime(100h), u"100:00:00"_s);
  EXPECT_EQ(formatDurationToTime(0s), u"00:00:00"_s);
}

TEST(SharedRoutinesTest, ConnectionTextNamesTheRouteAndStream) {
  auto tr = [](const QString& s) -> QString { return s; };
  EXPECT_EQ(getConnectionText(true, true, u"Relay"_s, tr), u"Direct and encrypted connection (TCP)"_s);
  EXPECT_EQ(getConnectionText(true, false, u"UDP"_s, tr), u"Relayed and encrypted connection (UDP)"_s);
  EXPECT_EQ(getConnectionText(false, true, QString(), tr), u"Direct and unencrypted connection"_s);
  EXPECT_EQ(getConnectionText(false, false, QString(), tr), u"Relayed and unencrypted connection"_s);
}

TEST(SharedRoutinesTest, ColoursFromNames) {
  // hash("ab") = 'a' * 31 + 'b' = 3105 = 0x000C21: red 0x00, green 0x0C, blue 0x21.
  EXPECT_EQ(str2color(u"ab"_s), QColor(0x00, 0x0C, 0x21));
  // Bit 15 of the hash never reaches green: "\u8000" hashes to 0x8000.
  EXPECT_EQ(str2color(QString(QChar(0x8000)), 0x80), QColor(0, 0, 0, 0x80));

  EXPECT_EQ(str2color2(u"Red"_s).rgba(), 0xFFF44336u);
  EXPECT_EQ(str2color2(u"yellow"_s).rgba(), 0xFFFFEB3Bu);
  // "ab" sums to 195, 195 % 12 = 3: orange; with orange and red in use, green is the first free.
  EXPECT_EQ(str2color2(u"ab"_s).rgba(), 0xFFFF9800u);
  EXPECT_EQ(str2color2(u"ab"_s, {0xFFFF9800u, 0xFFF44336u}).rgba(), 0xFF4CAF50u);
}

TEST(SharedRoutinesTest, PlatformAssetsPeerSearchAndPrinters) {
  EXPECT_EQ(platformImageAsset(u"Mac OS"_s), u"assets/mac.svg"_s);
  EXPECT_EQ(platformImageAsset(u"Android"_s), u"assets/android.svg"_s);
  EXPECT_EQ(platformImageAsset(u"Windows"_s), u"assets/win.svg"_s);
  EXPECT_EQ(platformImageAsset(QString()), QString());

  const PeerSearchFields peer{u"123456"_s, u"Office-PC"_s, u"ann"_s, u"desk"_s, u"third floor"_s};
  EXPECT_TRUE(matchPeer(QString(), peer, PeerTabKind::Recent));
  EXPECT_TRUE(matchPeer(u"office"_s, peer, PeerTabKind::Recent));
  EXPECT_FALSE(matchPeer(u"floor"_s, peer, PeerTabKind::Recent));
  EXPECT_TRUE(matchPeer(u"floor"_s, peer, PeerTabKind::AddressBook));
  EXPECT_TRUE(matchPeer(u"floor"_s, peer, PeerTabKind::Group));

  EXPECT_EQ(parsePrinterNames(u"[\"Laser\",\"Marovane Printer\"]"_s, u"Marovane"_s), QStringList{u"Laser"_s});
  EXPECT_TRUE(parsePrinterNames(u"{\"a\":1}"_s, u"Marovane"_s).isEmpty());
  EXPECT_TRUE(parsePrinterNames(QString(), u"Marovane"_s).isEmpty());
  EXPECT_EQ(supportedLocales().size(), 43);
  EXPECT_EQ(supportedLocales().front(), u"en-US"_s);
}

TEST(SharedRoutinesTest, ReplacedTextKeepsAWholeSelectionOnlyWhenThereWasOne) {
  QLineEdit edit(u"old text"_s);
  edit.setSelection(0, 3);
  updateTextAndPreserveSelection(edit, u"new value"_s);
  EXPECT_EQ(edit.selectedText(), u"new value"_s);
  edit.deselect();
  updateTextAndPreserveSelection(edit, u"other"_s);
  EXPECT_FALSE(edit.hasSelectedText());
}

}  // namespace
}  // namespace marovane::ui
