#include "base/option_truth.h"

#include <gtest/gtest.h>

namespace marovane::ui {
namespace {

struct ReadCase {
  const char* key;
  const char* value;
  bool on;
};

TEST(OptionTruthTest, ReadingFollowsTheKeyFamily) {
  const ReadCase cases[] = {
      {"enable-keyboard", "", true},
      {"enable-keyboard", "Y", true},
      {"enable-keyboard", "N", false},
      {"enable-keyboard", "junk", true},
      {"allow-remote-config-modification", "", false},
      {"allow-remote-config-modification", "Y", true},
      {"allow-remote-config-modification", "N", false},
      {"stop-service", "", false},
      {"stop-service", "Y", true},
      {"direct-server", "Y", true},
      {"direct-server", "", false},
      {"force-always-relay", "", false},
      {"keep-awake-during-outgoing-sessions", "", true},
      {"keep-awake-during-outgoing-sessions", "N", false},
      // A key is matched by its prefix only where it starts.
      {"x-allow-y", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(option2bool(QString::fromLatin1(c.key), QString::fromLatin1(c.value)), c.on)
        << c.key << " = \"" << c.value << "\"";
  }
}

struct WriteCase {
  const char* key;
  bool on;
  const char* ordinary;
  const char* customClient;
};

TEST(OptionTruthTest, WritingStoresTheDefaultAsEmptyOnlyInAnOrdinaryBuild) {
  const WriteCase cases[] = {
      {"enable-keyboard", true, "", "Y"},
      {"enable-keyboard", false, "N", "N"},
      {"enable-udp-punch", true, "Y", "Y"},
      {"enable-udp-punch", false, "N", "N"},
      {"enable-ipv6-punch", true, "Y", "Y"},
      {"enable-webrtc", false, "N", "N"},
      {"allow-auto-update", true, "Y", "Y"},
      {"allow-auto-update", false, "", "N"},
      {"stop-service", false, "", "N"},
      {"direct-server", true, "Y", "Y"},
      {"force-always-relay", false, "", "N"},
      {"keep-awake-during-outgoing-sessions", false, "N", "N"},
      {"keep-awake-during-outgoing-sessions", true, "Y", "Y"},
  };
  for (const auto& c : cases) {
    const QString key = QString::fromLatin1(c.key);
    EXPECT_EQ(bool2option(key, c.on, false), QString::fromLatin1(c.ordinary)) << c.key << " " << c.on;
    EXPECT_EQ(bool2option(key, c.on, true), QString::fromLatin1(c.customClient)) << c.key << " " << c.on << " custom";
  }
}

TEST(OptionTruthTest, WrittenValuesReadBackAsWritten) {
  for (const char* key : {"enable-keyboard", "enable-udp-punch", "allow-auto-update", "stop-service", "other"}) {
    for (bool customClient : {false, true}) {
      for (bool on : {false, true}) {
        const QString k = QString::fromLatin1(key);
        EXPECT_EQ(option2bool(k, bool2option(k, on, customClient)), on) << key << " " << customClient << " " << on;
      }
    }
  }
}

TEST(OptionTruthTest, CustomClientDefaultsAreExplicit) {
  using Getter = QString (*)(bool);
  const std::pair<Getter, const char*> cases[] = {
      {defaultOptionYes, "Y"},
      {defaultOptionNo, "N"},
      {defaultOptionWhitelist, ","},
      {defaultOptionApproveMode, "password-click"},
      {defaultOptionAccessMode, "custom"},
      {defaultOptionLang, "default"},
      {defaultOptionTheme, "system"},
  };
  for (const auto& [getter, custom] : cases) {
    EXPECT_EQ(getter(false), QString()) << custom;
    EXPECT_EQ(getter(true), QString::fromLatin1(custom));
  }
}

}  // namespace
}  // namespace marovane::ui
