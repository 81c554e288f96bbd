#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings_map.h"
#include "config/temporary_password/temporary_password.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;

class TemporaryPassword : public ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    clear_settings_maps_for_tests();
    reset_temporary_password_for_tests();
  }
  void TearDown() override {
    reset_temporary_password_for_tests();
    clear_settings_maps_for_tests();
    ConfigTestHome::TearDown();
  }

  // Sets the option as the forced value; an empty text leaves it unset.
  static void set_option(const std::string& key, const std::string& value) {
    if (!value.empty()) override_settings().set(key, value);
  }
};

std::set<char> chars_between(char first, char last) {
  std::set<char> chars;
  for (char c = first; c <= last; ++c) chars.insert(c);
  return chars;
}

const std::set<char> kDigits = chars_between('0', '9');
// Digits and lower-case letters without the look-alikes 0, 1, l and o.
const std::set<char> kReadable = [] {
  std::set<char> chars = chars_between('2', '9');
  for (const char c : chars_between('a', 'z')) {
    if (c != 'l' && c != 'o') chars.insert(c);
  }
  return chars;
}();

TEST_F(TemporaryPassword, LengthAndAlphabetFollowTheOptionsExactly) {
  struct Case {
    std::string length_option;
    std::string numeric_option;
    std::size_t length;
    const std::set<char>* alphabet;
  };
  const std::vector<Case> cases = {
      {"10", "Y", 10, &kDigits},   {"8", "", 8, &kReadable},     {"", "", 6, &kReadable},
      {"6", "Y", 6, &kDigits},     {"12", "", 6, &kReadable},    {"08", "", 6, &kReadable},
      {" 10", "Y", 6, &kDigits},   {"10 ", "", 6, &kReadable},   {"10", "y", 10, &kReadable},
      {"8", "N", 8, &kReadable},   {"8", "YES", 8, &kReadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length '" + c.length_option + "', numeric '" + c.numeric_option + "'");
    clear_settings_maps_for_tests();
    set_option("temporary-password-length", c.length_option);
    set_option("allow-numeric-one-time-password", c.numeric_option);

    // Enough draws that every character of the alphabet turns up, so the set seen must be the
    // alphabet itself: nothing outside it, nothing of it missing.
    std::set<char> seen;
    for (int i = 0; i < 400; ++i) {
      const std::string password = new_temporary_password();
      ASSERT_EQ(password.size(), c.length) << password;
      seen.insert(password.begin(), password.end());
    }
    EXPECT_EQ(seen, *c.alphabet);
  }
}

TEST_F(TemporaryPassword, CurrentPasswordChangesOnlyOnUpdate) {
  const std::string first = temporary_password();
  ASSERT_EQ(first.size(), 6u);
  for (const char c : first) EXPECT_TRUE(kReadable.contains(c)) << first;

  // New options shape the next password, not the current one.
  set_option("temporary-password-length", "10");
  set_option("allow-numeric-one-time-password", "Y");
  EXPECT_EQ(temporary_password(), first);

  update_temporary_password();
  const std::string second = temporary_password();
  ASSERT_EQ(second.size(), 10u);
  for (const char c : second) EXPECT_TRUE(kDigits.contains(c)) << second;
  EXPECT_EQ(temporary_password(), second);
}

TEST_F(TemporaryPassword, HideCmNeedsPermanentPasswordApprovalAndTheSwitch) {
  struct Case {
    std::string approve_mode;
    std::string verification_method;
    std::string allow_hide_cm;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"password", "use-permanent-password", "Y", true},
      {"password", "use-permanent-password", "y", false},
      {"password", "use-permanent-password", "", false},
      {"password", "use-permanent-password", "N", false},
      {"password", "use-both-passwords", "Y", false},
      {"password", "", "Y", false},
      {"", "use-permanent-password", "Y", false},
      {"click", "use-permanent-password", "Y", false},
      {"password-click", "use-permanent-password", "Y", false},
      {"Password", "use-permanent-password", "Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approve_mode + " / " + c.verification_method + " / " + c.allow_hide_cm);
    clear_settings_maps_for_tests();
    set_option("approve-mode", c.approve_mode);
    set_option("verification-method", c.verification_method);
    set_option("allow-hide-cm", c.allow_hide_cm);
    EXPECT_EQ(hide_cm_allowed(), c.allowed);
  }
}

}  // namespace
}  // namespace vqx::config
