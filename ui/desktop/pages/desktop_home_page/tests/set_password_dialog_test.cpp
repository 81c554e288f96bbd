// What a submit of the set-password dialog finds for the typed texts.

#include <gtest/gtest.h>

#include "desktop/pages/desktop_home_page/set_password_dialog.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(SetPasswordDialogTest, SubmitChecksInTheirOrder) {
  struct Case {
    const char* what;
    const char* password;
    const char* confirmation;
    const char* passwordError;
    const char* confirmationError;
    bool store;
  };
  const Case cases[] = {
      {"six lower-case letters and digits: upper case first, then length", "abc123", "abc123",
       "Prompt: uppercase, length>=8", "", false},
      {"a mismatch", "Abcdefg1", "Abcdefg2", "", "Prompt: The confirmation is not identical.", false},
      {"a matching strong password", "Abcdefg1", "Abcdefg1", "", "", true},
      {"white space around is not part of it", "  Abcdefg1 ", "Abcdefg1\t", "", "", true},
      {"an empty password with a confirmation is a mismatch", "", "Abcdefg1", "",
       "Prompt: The confirmation is not identical.", false},
      {"both empty remove it", "", " ", "", "", true},
  };
  const TranslateText same = [](const QString& text) { return text; };
  for (const Case& c : cases) {
    const PasswordSubmitCheck check = checkPasswordSubmit(QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation), same);
    EXPECT_EQ(check.passwordError, QString::fromUtf8(c.passwordError)) << c.what;
    EXPECT_EQ(check.confirmationError, QString::fromUtf8(c.confirmationError)) << c.what;
    EXPECT_EQ(check.store, c.store) << c.what;
  }
}

}  // namespace
}  // namespace marovane::ui
