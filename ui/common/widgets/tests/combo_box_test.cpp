// The drop-down selector: what it shows first, and which key a pick reports.

#include "common/widgets/combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(ComboBoxTest, StartsOnTheInitialKeysTextOrTheFirstOne) {
  const QStringList keys{u""_s, u"de"_s, u"fr"_s};
  const QStringList values{u"Default"_s, u"Deutsch"_s, u"Français"_s};
  EXPECT_EQ(ComboBox(keys, values, u"fr"_s, {}).shownText(), u"Français"_s);
  EXPECT_EQ(ComboBox(keys, values, u"xx"_s, {}).currentText(), u"Default"_s) << "a key no longer listed";
  EXPECT_EQ(ComboBox({}, {}, u"fr"_s, {}).shownText(), QString()) << "nothing to show, and no crash";
}

TEST(ComboBoxTest, APickReportsTheKeyOfTheFirstEqualTextAndNothingForTheShownOne) {
  const QStringList keys{u"a"_s, u"b"_s, u"c"_s};
  const QStringList values{u"Same"_s, u"Other"_s, u"Same"_s};
  QStringList reported;
  ComboBox box(keys, values, u"b"_s, [&reported](const QString& key) { reported << key; });
  box.pick(1);
  EXPECT_TRUE(reported.isEmpty()) << "the shown text picked again";
  box.pick(2);
  EXPECT_EQ(reported, QStringList{u"a"_s}) << "the second of two equal texts reports the first's key";
  EXPECT_EQ(box.shownText(), u"Same"_s);
  box.pick(0);
  EXPECT_EQ(reported, QStringList{u"a"_s}) << "the same text again";
  box.pick(7);
  EXPECT_EQ(reported.size(), 1);
}

TEST(ComboBoxTest, ADisabledBoxDoesNotOpen) {
  ComboBox box({u"a"_s, u"b"_s}, {u"A"_s, u"B"_s}, u"a"_s, {}, false);
  box.show();
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_FALSE(box.view()->isVisible());
  EXPECT_EQ(box.currentIndex(), 0);
}

}  // namespace
}  // namespace marovane::ui
