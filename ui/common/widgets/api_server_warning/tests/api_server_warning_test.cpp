// The API-server warning on the addresses the stand-in core resolves from the typed fields.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/widgets/api_server_warning/api_server_warning.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class ApiServerWarningTest : public StandinTest {
 protected:
  ApiServerResolver resolver() {
    return [this](const QString& api, const QString& custom) { return resolveApiServer(bridge, api, custom); };
  }
};

TEST_F(ApiServerWarningTest, WarnsForPlainHttpToAnotherHost) {
  QLineEdit api;
  QLineEdit id;
  ApiServerWarning warning(&api, &id, u"filled"_s, u"empty"_s, resolver());
  struct Case {
    const char* api;
    const char* id;
    const char* shown;  // "" for no warning
  };
  const Case cases[] = {
      {"http://localhost:21114", "", ""},
      {"http://127.0.0.1", "", ""},
      {"  http://[::1]:8080/  ", "", ""},
      {"http://api.example.com", "", "filled"},
      {"https://api.example.com", "", ""},
      {"", "rs.example.com", "empty"},
      {"", "rs.example.com:21116", "empty"},
      {"", "127.0.0.1", ""},
      {"", "", ""},
      {"not a uri", "", ""},
      {"http://", "", ""},
      {"ftp://files.example.com", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.api) + " | " + c.id);
    api.setText(QString::fromUtf8(c.api));
    id.setText(QString::fromUtf8(c.id));
    EXPECT_EQ(warning.text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(!warning.isHidden(), *c.shown != '\0');
  }
}

TEST_F(ApiServerWarningTest, AFailedResolutionShowsNothing) {
  QLineEdit api(u"http://api.example.com"_s);
  QLineEdit id;
  ApiServerWarning warning(&api, &id, u"filled"_s, u"empty"_s,
                           [](const QString&, const QString&) { return vqx::Result<QString, QString>::failure(u"broken"_s); });
  EXPECT_TRUE(warning.isHidden());
  EXPECT_TRUE(warning.text().isEmpty());
}

}  // namespace
}  // namespace marovane::ui::testing
