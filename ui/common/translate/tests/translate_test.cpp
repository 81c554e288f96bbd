#include "common/translate/translate.h"

#include <gtest/gtest.h>

#include "libmarovane_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using testing::journal;
using testing::queueAnswer;

class TranslateTest : public testing::StandinTest {
 protected:
  Translator translate{coreTranslate(bridge), QStringLiteral("fr_FR")};

  std::vector<std::string> askedNames() {
    std::vector<std::string> names;
    for (const auto& call : journal()) {
      EXPECT_EQ(call["op"], "translate");
      EXPECT_EQ(call["args"]["locale"], "fr_FR");
      names.push_back(call["args"]["name"]);
    }
    return names;
  }
};

TEST_F(TranslateTest, AFailureChainIsTranslatedPieceByPiece) {
  queueAnswer("translate", "Échec de la connexion");
  queueAnswer("translate", "délai dépassé");
  queueAnswer("translate", "hôte");
  EXPECT_EQ(translate(QStringLiteral("Failed to connect: Timeout: host")),
            QStringLiteral("Échec de la connexion: délai dépassé: hôte"));
  EXPECT_EQ(askedNames(), (std::vector<std::string>{"Failed to connect", "Timeout", "host"}));
}

TEST_F(TranslateTest, OtherTextsAreTranslatedWhole) {
  const char* texts[] = {"Failed to connect", "Failed to connect:no blank", "Connection failed: Timeout", "OK"};
  for (const char* text : texts) {
    mvtest_reset();
    queueAnswer("translate", "x");
    EXPECT_EQ(translate(QString::fromUtf8(text)), QStringLiteral("x")) << text;
    EXPECT_EQ(askedNames(), std::vector<std::string>{text});
  }
}

}  // namespace
}  // namespace marovane::ui
