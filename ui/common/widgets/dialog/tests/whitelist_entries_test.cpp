// The entries of the two whitelists: which addresses and IDs pass, how a typed list is split and
// stored, and how a stored one is shown again.

#include "common/widgets/dialog/whitelist_entries.h"

#include <gtest/gtest.h>

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

QString same(const QString& text) { return text; }

TEST(WhitelistEntriesTest, IpEntries) {
  const QString fortyDigits = u"0123456789abcdef0123456789abcdef01234567"_s;
  const std::pair<QString, bool> cases[] = {
      // Accepted and refused as ever.
      {u"10.0.0.0/8"_s, true},
      {u"192.168.1.10"_s, true},
      {u"::1"_s, true},
      {u"fe80::1/64"_s, true},
      {u"0.0.0.0/0"_s, false},
      {u"1.2.3.4/33"_s, false},
      {u"192.168.001.1"_s, false},
      {u"256.1.1.1"_s, false},
      {u"::ffff:1.2.3.4"_s, false},
      // The rest of IPv4: prefixes 1 to 32, parts without leading zeros.
      {u"0.0.0.0"_s, true},
      {u"255.255.255.255/32"_s, true},
      {u"1.2.3.4/1"_s, true},
      {u"1.2.3.4/"_s, false},
      {u"1.2.3.4/08"_s, false},
      {u"1.2.3"_s, false},
      {u"1.2.3.4.5"_s, false},
      // IPv6 as the system's parser reads it, with a prefix of 1 to 128.
      {u"::"_s, true},
      {u"1:2:3:4:5:6:7:8"_s, true},
      {u"FE80::ABCD:12/128"_s, true},
      {u"2001:db8::/32"_s, true},
      {u"fe80::1/0"_s, false},
      {u"fe80::1/129"_s, false},
      {u"fe80::1/064"_s, false},
      {u"ffffffff::1"_s, false},         // a group of eight digits
      {u"1:2:3:4:5:6:7:8:9"_s, false},   // nine groups
      {u"1::2::3"_s, false},
      {u":1::"_s, false},
      {fortyDigits + u"::1"_s, false},
      {u"fe80::1%eth0"_s, false},
      {u"[::1]"_s, false},
      {u"::1.2.3.4"_s, false},
      {u"abc"_s, false},
      {u""_s, false},
  };
  for (const auto& [entry, valid] : cases) EXPECT_EQ(isValidIpWhitelistEntry(entry), valid) << entry.toStdString();
}

TEST(WhitelistEntriesTest, IdEntriesRefuseControlCharactersByCodePoint) {
  const std::pair<QString, bool> cases[] = {
      {u"123456789"_s, true},
      {u"abc*"_s, true},
      {u"a\u00A0b"_s, true},  // 160 is past the second control block
      {QString::fromUcs4(U"id\U0001F600", 3), true},
      {u"a\u0007b"_s, false},
      {u"a\u001Fb"_s, false},
      {u"a\u007Fb"_s, false},
      {u"a\u0080b"_s, false},
      {u"a\u009Fb"_s, false},
  };
  for (const auto& [entry, valid] : cases) EXPECT_EQ(isValidIdWhitelistEntry(entry), valid) << entry.toStdString();
}

TEST(WhitelistEntriesTest, SubmitSplitsChecksAndJoins) {
  struct Case {
    WhitelistKind kind;
    QString text;
    QString defaultValue;
    bool store;
    QString valueOrError;
  };
  const Case cases[] = {
      {WhitelistKind::ip, u"10.0.0.0/8\n192.168.1.10\nfe80::1/64"_s, u""_s, true, u"10.0.0.0/8,192.168.1.10,fe80::1/64"_s},
      {WhitelistKind::ip, u"10.0.0.0/8, 192.168.1.10;fe80::1/64"_s, u""_s, true, u"10.0.0.0/8,192.168.1.10,fe80::1/64"_s},
      {WhitelistKind::ip, u"  10.0.0.0/8 \t 192.168.1.10  "_s, u""_s, true, u"10.0.0.0/8,192.168.1.10"_s},
      {WhitelistKind::ip, u"10.0.0.0/8\u2003192.168.1.10"_s, u""_s, true, u"10.0.0.0/8,192.168.1.10"_s},
      {WhitelistKind::ip, u"1.2.3.4\n256.1.1.1\n::1"_s, u""_s, false, u"Invalid IP 256.1.1.1"_s},
      {WhitelistKind::ip, u",1.2.3.4"_s, u""_s, false, u"Invalid IP "_s},  // an empty first piece
      {WhitelistKind::ip, u""_s, u""_s, true, u""_s},
      {WhitelistKind::ip, u" \n "_s, u","_s, true, u","_s},  // a custom client's empty list
      {WhitelistKind::id, u",,abc;;def\n\n"_s, u""_s, true, u"abc,def"_s},
      {WhitelistKind::id, u"abc a\u0007b"_s, u""_s, false, u"Invalid ID a\u0007b"_s},
      {WhitelistKind::id, u";"_s, u","_s, true, u","_s},
  };
  for (const Case& c : cases) {
    const WhitelistSubmit submit = checkWhitelistSubmit(c.kind, c.text, c.defaultValue, same);
    EXPECT_EQ(submit.store, c.store) << c.text.toStdString();
    EXPECT_EQ(c.store ? submit.value : submit.error, c.valueOrError) << c.text.toStdString();
  }
}

TEST(WhitelistEntriesTest, TheStoredListIsEditedOnePerLine) {
  EXPECT_EQ(whitelistEditedForm(u"10.0.0.0/8,::1"_s, u""_s), u"10.0.0.0/8\n::1"_s);
  EXPECT_EQ(whitelistEditedForm(u","_s, u","_s), QString());
  EXPECT_EQ(whitelistEditedForm(u""_s, u""_s), QString());
}

}  // namespace
}  // namespace marovane::ui
