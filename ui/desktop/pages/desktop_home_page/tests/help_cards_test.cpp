// Which help card is due for each build kind and state, and which ones "hide-help-cards" hides.

#include <gtest/gtest.h>

#include <functional>

#include "desktop/pages/desktop_home_page/help_cards.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(HelpCardsTest, TheFirstDueRowWins) {
  HelpCardFacts ordinary;
  ordinary.uriPrefix = u"marovane://"_s;
  ordinary.installed = true;
  ordinary.installedDaemon = true;
  struct Case {
    const char* what;
    std::function<void(HelpCardFacts&)> change;
    HelpCardKind due;
  };
  const Case cases[] = {
      {"nothing due", [](HelpCardFacts&) {}, HelpCardKind::none},
      {"an update", [](HelpCardFacts& f) { f.updateUrl = u"u"_s; }, HelpCardKind::update},
      {"no update card in a custom client", [](HelpCardFacts& f) { f.updateUrl = u"u"_s, f.customClient = true; }, HelpCardKind::none},
      {"nor without the app's link prefix", [](HelpCardFacts& f) { f.updateUrl = u"u"_s, f.uriPrefix = u"other://"_s; }, HelpCardKind::none},
      {"nor once closed", [](HelpCardFacts& f) { f.updateUrl = u"u"_s, f.updateCardClosed = true, f.coreErrorText = u"e"_s; },
       HelpCardKind::coreError},
      {"the core's error", [](HelpCardFacts& f) { f.coreErrorText = u"e"_s, f.canScreenRecording = false; }, HelpCardKind::coreError},
      {"screen recording", [](HelpCardFacts& f) { f.canScreenRecording = false, f.processTrusted = false; }, HelpCardKind::screenRecording},
      {"accessibility", [](HelpCardFacts& f) { f.processTrusted = false; }, HelpCardKind::accessibility},
      {"input monitoring", [](HelpCardFacts& f) { f.canInputMonitoring = false; }, HelpCardKind::inputMonitoring},
      {"outgoing-only: only input monitoring of the permissions",
       [](HelpCardFacts& f) { f.outgoingOnly = true, f.canScreenRecording = false, f.processTrusted = false, f.canInputMonitoring = false; },
       HelpCardKind::inputMonitoring},
      {"outgoing-only never offers the service", [](HelpCardFacts& f) { f.outgoingOnly = true, f.installedDaemon = false; }, HelpCardKind::none},
      {"the service to install", [](HelpCardFacts& f) { f.installedDaemon = false; }, HelpCardKind::installDaemon},
      {"not while the service is stopped", [](HelpCardFacts& f) { f.installedDaemon = false, f.serviceStopped = true; }, HelpCardKind::none},
      {"incoming-only without a card: Quit", [](HelpCardFacts& f) { f.incomingOnly = true; }, HelpCardKind::quit},
  };
  for (const Case& c : cases) {
    HelpCardFacts facts = ordinary;
    c.change(facts);
    EXPECT_EQ(dueHelpCard(facts), c.due) << c.what;
  }
}

TEST(HelpCardsTest, HideHelpCardsKeepsOnlyTheServiceCard) {
  EXPECT_FALSE(helpCardShown({.content = u"config_screen"_s}, u"Y"_s));
  EXPECT_TRUE(helpCardShown({.content = u"install_daemon_tip"_s}, u"Y"_s));
  EXPECT_TRUE(helpCardShown({.content = u"config_screen"_s}, u""_s));
}

}  // namespace
}  // namespace marovane::ui
