// A named family is asked for only when it is installed; otherwise the widget's own family holds.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QWidget>

#include "base/installed_font.h"

namespace marovane::ui {
namespace {

QString someInstalledFamily() {
  for (const QString& family : QFontDatabase::families()) {
    if (!family.contains(u'[') && family.size() > 4) return family;
  }
  return {};
}

TEST(InstalledFontTest, NamesTheFamilyOnlyWhenItIsInstalled) {
  const QString installed = someInstalledFamily();
  ASSERT_FALSE(installed.isEmpty()) << "the test machine has no fonts";
  struct Case {
    QString asked;
    bool named;
  };
  const Case cases[] = {
      {installed, true},
      {installed.toUpper(), true},
      {installed.left(3), false},  // the start of an installed name is not that family
      {QStringLiteral("No Such Family Anywhere"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.toStdString());
    const QFont font = installedFamilyFont(c.asked);
    EXPECT_EQ(bool(font.resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved)), c.named);
    if (c.named) {
      EXPECT_EQ(font.family(), c.asked);
    }
  }
}

TEST(InstalledFontTest, AWidgetGivenAMissingFamilyKeepsItsParentsFamilyAndTakesTheSizeItIsGiven) {
  QWidget parent;
  QFont parentFont = parent.font();
  parentFont.setFamily(someInstalledFamily());
  parent.setFont(parentFont);
  QWidget child(&parent);
  QFont font = installedFamilyFont(QStringLiteral("No Such Family Anywhere"));
  font.setPixelSize(22);
  child.setFont(font);
  EXPECT_EQ(child.font().family(), parentFont.family());
  EXPECT_EQ(child.font().pixelSize(), 22);
}

}  // namespace
}  // namespace marovane::ui
