// The build configuration the stand-in reads from MAROVANE_STANDIN_CONFIG: build flags, the
// settings a branded build routes into the option maps (built-in, forced, defaults), and the
// translations.

#include <fstream>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;

constexpr const char* kConfiguration = R"json({
  "build-flags": {"custom-client": true, "incoming-only": true, "disable-settings": true, "disable-ab": "yes"},
  "default-settings": {"view_style": "original", "access-mode": "full", "theme": "dark"},
  "override-settings": {"hide-powered-by-me": "Y", "approve-mode": "password", "image_quality": "best"},
  "languages": [
    {"code": "de", "name": "Deutsch", "texts": {"Connect": "Verbinden"}},
    {"code": "en", "name": "English", "texts": {"enter-id-tip": "Enter the remote ID"}},
    {"code": "pt-BR", "name": "Português (Brasil)", "texts": {"Connect": "Conectar"}},
    {"code": "pt", "name": "Português", "texts": {"Connect": "Ligar"}}
  ]
})json";

class BuildConfigurationTest : public StandinWindowTest {
 protected:
  void TearDown() override {
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    StandinWindowTest::TearDown();
  }

  // Starts the core again with this configuration file content (none for an ordinary build).
  MarovaneImpl& startWith(std::optional<std::string> content) {
    if (content) {
      const auto path = home() / "standin.json";
      std::ofstream(path) << *content;
      ::setenv("MAROVANE_STANDIN_CONFIG", path.c_str(), 1);
    }
    mvtest_restart_core();
    return openWindow(QStringLiteral("main"), DesktopType::main).platformFFI().ffiBind();
  }

  static std::vector<bool> flags(MarovaneImpl& w) {
    return {w.isCustomClient().value(),   w.isIncomingOnly().value(),   w.isOutgoingOnly().value(),
            w.isDisableAb().value(),      w.isDisableAccount().value(), w.isDisableGroupPanel().value(),
            w.isDisableSettings().value()};
  }
};

TEST_F(BuildConfigurationTest, BuildFlagsComeFromTheConfiguration) {
  struct Case {
    const char* what;
    std::optional<std::string> content;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"ordinary build", std::nullopt, {false, false, false, false, false, false, false}},
      {"configured (a flag that is not a bool is off)", kConfiguration, {true, true, false, false, false, false, true}},
      {"a file that is not JSON gives the ordinary build", "{build-flags", {false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(flags(startWith(c.content)), c.expected);
  }
}

TEST_F(BuildConfigurationTest, ConfiguredSettingsAreBuiltInForcedOrDefaults) {
  MarovaneImpl& w = startWith(kConfiguration);
  EXPECT_EQ(w.mainGetBuildinOption(QStringLiteral("hide-powered-by-me")).value(), QStringLiteral("Y"));
  EXPECT_EQ(w.mainGetBuildinOption(QStringLiteral("hide-tray")).value(), QString());

  EXPECT_TRUE(w.mainIsOptionFixed(QStringLiteral("approve-mode")).value());
  EXPECT_TRUE(w.mainIsOptionFixed(QStringLiteral("image_quality")).value());
  EXPECT_FALSE(w.mainIsOptionFixed(QStringLiteral("access-mode")).value());

  // A forced value wins over any write; a default gives way to one.
  await(w.mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("click")));
  await(w.mainSetUserDefaultOption(QStringLiteral("image_quality"), QStringLiteral("low")));
  EXPECT_EQ(w.mainGetOptionSync(QStringLiteral("approve-mode")).value(), QStringLiteral("password"));
  EXPECT_EQ(w.mainGetUserDefaultOption(QStringLiteral("image_quality")).value(), QStringLiteral("best"));
  EXPECT_EQ(w.mainGetOptionSync(QStringLiteral("access-mode")).value(), QStringLiteral("full"));
  EXPECT_EQ(w.mainGetLocalOption(QStringLiteral("theme")).value(), QStringLiteral("dark"));
  EXPECT_EQ(w.mainGetUserDefaultOption(QStringLiteral("view_style")).value(), QStringLiteral("original"));
  await(w.mainSetUserDefaultOption(QStringLiteral("view_style"), QStringLiteral("adaptive")));
  EXPECT_EQ(w.mainGetUserDefaultOption(QStringLiteral("view_style")).value(), QStringLiteral("adaptive"));
  EXPECT_TRUE(nlohmann::json::parse(await(w.mainGetOptions()).toStdString()).contains("approve-mode"));
}

TEST_F(BuildConfigurationTest, TextsAreTranslatedWithEnglishAndTheKeyAsFallbacks) {
  MarovaneImpl& w = startWith(kConfiguration);
  EXPECT_EQ(await(w.mainGetLangs()).toStdString(),
            R"json([["de","Deutsch"],["en","English"],["pt-BR","Português (Brasil)"],["pt","Português"]])json");
  struct Case {
    const char* lang;  // the local option "lang"
    const char* locale;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"", "de_DE", "Connect", "Verbinden"},
      {"default", "de-AT", "Connect", "Verbinden"},
      {"", "pt_BR", "Connect", "Conectar"},
      {"", "pt_PT", "Connect", "Ligar"},
      {"de", "fr_FR", "Connect", "Verbinden"},
      {"", "de_DE", "enter-id-tip", "Enter the remote ID"},
      {"", "fr_FR", "enter-id-tip", "Enter the remote ID"},
      {"", "de_DE", "Unknown key", "Unknown key"},
      {"", "", "Connect", "Connect"},
      // Parts in braces fill the "{}" of their key's text, in order.
      {"", "de_DE", "rel-mouse-exit-{Cmd+G}-tip", "Press Cmd+G to leave relative mouse mode"},
      {"", "de_DE", "#{2} monitor", "Monitor 2"},
      {"", "de_DE", "Unknown {part}", "Unknown {part}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.locale + " " + c.key);
    await(w.mainSetLocalOption(QStringLiteral("lang"), QString::fromUtf8(c.lang)));
    EXPECT_EQ(w.translate(QString::fromUtf8(c.key), QString::fromUtf8(c.locale)).value(),
              QString::fromUtf8(c.expected));
  }
}

TEST_F(BuildConfigurationTest, AnOrdinaryBuildShowsKeysInOurEnglishAndListsNoLanguages) {
  MarovaneImpl& w = startWith(std::nullopt);
  EXPECT_EQ(w.translate(QStringLiteral("Connect"), QStringLiteral("de_DE")).value(), QStringLiteral("Connect"));
  EXPECT_EQ(w.translate(QStringLiteral("relay_hint_tip"), QStringLiteral("de_DE")).value(),
            QStringLiteral("If a direct connection is not possible, try connecting through a relay server."));
  EXPECT_EQ(await(w.mainGetLangs()), QStringLiteral("[]"));
}

}  // namespace
}  // namespace marovane::ui::testing
