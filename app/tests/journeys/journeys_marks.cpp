// The home page's marks on a real display, in both themes: a recent peer's card menu, whose
// star and bin stand at its rows' end, read against what it is painted on; then the ID board's
// settings mark, which opens the Settings tab.

#include "journey_run.h"

namespace journey {
namespace {

Journey homeMarks(bool dark) {
  return {.steps = {"--peer-tab", "recent", "--card-menu", "123456789", "--contrast", "--key", "Escape", "--click",
                    "Settings", "--await", "General", "--shot", "settings"},
          .standin = themeSettings(dark, {{"recent_peers", Json::array({{{"id", "123456789"},
                                                                        {"username", "ana"},
                                                                        {"hostname", "desk"},
                                                                        {"platform", "Windows"}}})}}),
          .expected = {"^menu: Add to Favorites$", "^menu: Delete$", kReadsWell,
                       "^seen: General$", "^shot: settings [1-9]", kQuit}};
}

TEST_F(journeys, e_home_marks_in_the_light_theme) { travel(homeMarks(false)); }
TEST_F(journeys, e_home_marks_in_the_dark_theme) { travel(homeMarks(true)); }

}  // namespace
}  // namespace journey
