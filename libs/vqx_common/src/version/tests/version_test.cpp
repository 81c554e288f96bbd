#include "version/version.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vqx::version {
namespace {

TEST(VersionNumber, GivesTheWorkedValues) {
  const struct {
    std::string text;
    std::int64_t number;
  } cases[] = {
      {"", 0},
      {"2", 20},
      {"1.3", 1030},
      {"1.2.3", 1002030},
      {"1.5.5", 1005050},
      {"1.2.3.4", 1002003040},
      {"1.2.", 1002000},
      {"1.a.3", 1000030},
      {"1.2.3-4", 1002034},
      {"1.4.6-2", 1004062},
      {"1.2.3-4-5", 1002034},
      {"1.2.3-beta", 1002030},
      {"1.2.3-", 1002030},
      {"-1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(version_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(VersionNumber, ReadsPartsAsSignedDecimalIntegersOnly) {
  const struct {
    std::string text;
    std::int64_t number;
  } cases[] = {
      {"+1.2.3", 1002030},
      {" 1.2.3", 2030},                          // white space is not trimmed
      {"1.+.3", 1000030},                        // a sign needs digits after it
      {"1.2.+3", 1002030},
      {"1.2.3-+4", 1002034},
      {"1..3", 1000030},
      {"1.99999999999999999999.3", 1000030},     // out of range counts 0
      {"1.2.0x3", 1002000},
      {"1.2.3--4", 1002030},                     // the suffix is empty
  };
  for (const auto& c : cases) EXPECT_EQ(version_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(VersionNumber, WrapsInsteadOfOverflowing) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(version_number("9223372036854775807"), static_cast<std::int64_t>(static_cast<std::uint64_t>(max) * 10));
  EXPECT_EQ(version_number("1.2.3.4.5.6.7.8"),
            static_cast<std::int64_t>(1002003004005006007ull * 1000 + 8 + 72));
}

TEST(VersionNumber, OrdersVersionsWithTheSameNumberOfParts) {
  EXPECT_GT(version_number("1.2.10"), version_number("1.2.9"));
  EXPECT_GT(version_number("1.10.0"), version_number("1.9.9"));
  EXPECT_GT(version_number("1.2.3-4"), version_number("1.2.3"));
  EXPECT_LT(version_number("1.2.3-4"), version_number("1.2.4"));
  EXPECT_GT(version_number("1.5.6"), version_number("1.5.5"));
}

TEST(CompareVersions, OrdersVersionsOfAnyShape) {
  using std::strong_ordering;
  const struct {
    std::string left;
    std::string right;
    strong_ordering order;
  } cases[] = {
      {"1.3", "1.2.9", strong_ordering::greater},
      {"1.3", "1.3.0", strong_ordering::equal},
      {"2", "1.3", strong_ordering::greater},
      {"1.5.5", "1.2.3.4", strong_ordering::greater},
      {"1.2.3", "1.2.3.1", strong_ordering::less},
      {"1.2.100", "1.3.0", strong_ordering::less},
      {"1.2.100", "1.2.99", strong_ordering::greater},
      {"1.2.3-4", "1.2.3", strong_ordering::greater},
      {"1.2.3-4", "1.2.4", strong_ordering::less},
      {"1.2.3-beta", "1.2.3", strong_ordering::equal},
      {"1.a.3", "1.0.3", strong_ordering::equal},
      {"", "0.0.0", strong_ordering::equal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_versions(c.left, c.right), c.order) << c.left << " vs " << c.right;
    EXPECT_EQ(compare_versions(c.right, c.left), 0 <=> c.order) << c.right << " vs " << c.left;
  }
}

TEST(CompareVersions, AgreesWithVersionNumberWhereThatOrdersCorrectly) {
  const char* versions[] = {"0.9.9", "1.0.0", "1.2.3", "1.2.3-4", "1.2.4", "1.4.6-2", "1.5.5", "1.5.10", "2.0.0"};
  for (const char* a : versions) {
    for (const char* b : versions) {
      EXPECT_EQ(compare_versions(a, b), version_number(a) <=> version_number(b)) << a << " vs " << b;
    }
  }
}

}  // namespace
}  // namespace vqx::version
