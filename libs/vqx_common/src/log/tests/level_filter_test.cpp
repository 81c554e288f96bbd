#include "log/level_filter.h"

#include <gtest/gtest.h>

#include "log/library_targets.h"

namespace vqx::log {
namespace {

using L = LevelFilter;

TEST(LevelSpec, RefusesEveryInvalidForm) {
  for (const char* text : {"info/a/b", "info,x=loud", "x=info=debug", "my module=info", "x= info", "info/(",
                           "x=warning"}) {
    EXPECT_FALSE(LevelSpec::parse(text).has_value()) << text;
  }
}

TEST(LevelSpec, GivesEachTargetTheLevelOfItsLongestNamedPrefix) {
  const struct {
    const char* spec;
    const char* target;
    LevelFilter level;
  } cases[] = {
      {"info", "vqx_common::config", L::Info},
      {"INFO", "anything", L::Info},
      {"  ,warn , ,", "anything", L::Warn},
      {"info,vqx_common=debug", "vqx_common::config", L::Debug},
      {"info,vqx_common=debug,vqx_common::config=error", "vqx_common::config::file", L::Error},
      {"info,vqx_common=debug,vqx_common::config=error", "vqx_common::proxy", L::Debug},
      {"info,vqx_common=debug", "libmarovane::ipc", L::Info},
      {"vqx_common", "vqx_common::config", L::Trace},       // name alone: trace
      {"vqx_common=", "vqx_common::config", L::Trace},      // empty level: trace
      {"vqx_common", "libmarovane::ipc", L::Off},           // no bare level: unnamed targets are off
      {"vqx_common=Off,trace", "vqx_common::x", L::Off},
      {"x=warn,x=debug", "x", L::Debug},                    // the later directive counts
      {"warn,info", "y", L::Info},
      {"", "y", L::Off},
  };
  for (const auto& c : cases) {
    const auto spec = LevelSpec::parse(c.spec);
    ASSERT_TRUE(spec.has_value()) << c.spec;
    EXPECT_EQ(spec->level_for(c.target), c.level) << c.spec << " for " << c.target;
  }
}

TEST(LevelSpec, FiltersMessagesByTheTextAfterTheSlash) {
  const auto spec = LevelSpec::parse("info,vqx_common::proxy=trace/keep|hold");
  ASSERT_TRUE(spec.has_value());
  EXPECT_EQ(spec->level_for("vqx_common::proxy"), L::Trace);
  EXPECT_TRUE(spec->passes_text_filter("please keep this"));
  EXPECT_TRUE(spec->passes_text_filter("hold"));
  EXPECT_FALSE(spec->passes_text_filter("drop this"));
  EXPECT_TRUE(LevelSpec::parse("info")->passes_text_filter("anything"));
  EXPECT_TRUE(LevelSpec::parse("info/")->passes_text_filter("anything"));
}

TEST(LevelSpec, DefaultHoldsBackTheOutsideLibraries) {
  namespace t = library_targets;
  const struct {
    std::string target;
    LevelFilter level;
  } cases[] = {
      {"vqx_common::config", L::Debug},
      {"libmarovane::ipc", L::Debug},
      {std::string(t::kHttpClient) + "::pool", L::Warn},
      {t::kHttpConnection, L::Warn},
      {t::kPortableTls, L::Warn},
      {std::string(t::kWebRtc) + "::sctp", L::Warn},
      {std::string(t::kWebRtcIceAgentInternals) + "::gather", L::Error},
      {t::kWebRtcPeerConnection, L::Error},
      {t::kWaylandToolkit, L::Warn},
  };
  const LevelSpec spec = default_level_spec();
  for (const auto& c : cases) EXPECT_EQ(spec.level_for(c.target), c.level) << c.target;
  EXPECT_FALSE(spec.has_text_filter());
}

}  // namespace
}  // namespace vqx::log
