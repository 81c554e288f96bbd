// Where the settings' rows stand beside their neighbours: a card's texts and controls begin at
// its content inset, in the size of its rows' texts; the Network card's titles share one column
// and its dividers run from border to border; the proxy dialog's fields line up.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/desktop_setting_page/display_tab.h"
#include "desktop/pages/desktop_setting_page/general_tab.h"
#include "desktop/pages/desktop_setting_page/network_tab.h"
#include "desktop/pages/desktop_setting_page/proxy_dialog.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "models/shortcut_model/shortcut_model.h"
#include "painted_ink.h"
#include "settings_window_test.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class SettingsAlignmentTest : public SettingsWindowTest {
 protected:
  // The card that holds `widget`.
  static QWidget* cardOf(QWidget* widget) {
    while (widget != nullptr && widget->objectName() != u"settingsCard"_s) widget = widget->parentWidget();
    return widget;
  }
  static int leftIn(const QWidget* widget, const QWidget* card) { return widget->mapTo(card, QPoint()).x(); }
  static QRect rectIn(const QWidget* widget, const QWidget* card) {
    return QRect(widget->mapTo(card, QPoint()), widget->size());
  }
  // Where the card's title begins, in the card.
  static int titleStart(QWidget* card) {
    auto* title = card->findChild<QLabel*>(u"cardTitle"_s);
    return title == nullptr ? -1 : leftIn(title, card) + title->contentsMargins().left();
  }
};

TEST_F(SettingsAlignmentTest, TheGeneralTabsRecordingAndShortcutRowsStartWhereTheirCardsTextsDo) {
  start();
  auto enabling = settle(ShortcutModel::setEnabled(*context, true));
  ASSERT_TRUE(pumpUntil([&] { return enabling->done; }));
  auto tab = open<GeneralSettingsTab>();

  QLabel* directory = nullptr;
  for (QLabel* label : tab->findChildren<QLabel*>()) {
    if (label->text() == u"Directory:"_s) directory = label;
  }
  ASSERT_NE(directory, nullptr);
  QWidget* recording = cardOf(directory);
  ASSERT_NE(recording, nullptr);
  auto* box = recording->findChild<OptionCheckBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(directory->font().pixelSize(), box->label()->font().pixelSize()) << "in the size of the rows above it";
  EXPECT_EQ(leftIn(directory, recording), titleStart(recording));

  auto* configure = tab->findChild<QPushButton*>(u"ShortcutsConfigureRow"_s);
  ASSERT_NE(configure, nullptr);
  QWidget* shortcuts = cardOf(configure);
  ASSERT_NE(shortcuts, nullptr);
  // Inside the card's outline, and short of the arrow at the row's end.
  const QImage painted = shortcuts->grab().toImage();
  const QRect leftHalf(2, 0, shortcuts->width() / 2, shortcuts->height());
  const auto inside = [leftHalf](const QRect& band) { return band.intersected(leftHalf); };
  const int configureStart = firstInkX(painted, inside(rectIn(configure, shortcuts)));
  auto* title = shortcuts->findChild<QLabel*>(u"cardTitle"_s);
  const QRect titleText = title->contentsRect().translated(title->mapTo(shortcuts, QPoint()));
  const int titleInk = firstInkX(painted, inside(titleText.adjusted(-title->contentsMargins().left(), 0, 0, 0)));
  ASSERT_GE(titleInk, 0);
  // Within what the first letters' own side bearings differ by.
  EXPECT_NEAR(configureStart, titleInk, 2);
}

TEST_F(SettingsAlignmentTest, TheDisplayTabsSlidersStartWhereTheirCardsTitlesDo) {
  start();
  setUserDefault(u"scroll_style"_s, u"scrolledge"_s);
  setUserDefault(u"image_quality"_s, u"custom"_s);
  auto tab = open<DisplaySettingsTab>();
  int checked = 0;
  for (QSlider* slider : tab->findChildren<QSlider*>()) {
    if (!slider->isVisibleTo(tab.get())) continue;
    QWidget* card = cardOf(slider);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(leftIn(slider, card), titleStart(card)) << slider->accessibleName().toStdString();
    ++checked;
  }
  // The edge thickness, the custom quality's bitrate and frame rate, the trackpad speed.
  EXPECT_EQ(checked, 4);
}

TEST_F(SettingsAlignmentTest, TheNetworkCardsTitlesShareOneColumnAndItsDividersRunFromBorderToBorder) {
  start();
  setOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s);
  auto tab = open<NetworkSettingsTab>();
  QList<QWidget*> dividers;
  for (QWidget* line : tab->findChildren<QWidget*>(u"networkDivider"_s)) {
    if (line->isVisibleTo(tab.get())) dividers << line;
  }
  ASSERT_EQ(dividers.size(), 4);
  QWidget* card = cardOf(dividers.front());
  ASSERT_NE(card, nullptr);
  for (QWidget* divider : dividers) {
    EXPECT_EQ(leftIn(divider, card), 0);
    EXPECT_EQ(divider->width(), card->width());
  }

  // The server row's title stands after its picture; every other row's title in that column.
  const QImage painted = card->grab().toImage();
  const int inset = titleStart(card);
  std::optional<int> column;
  QStringList titles;
  for (auto* row : tab->findChildren<QPushButton*>(u"networkTapRow"_s)) {
    if (row->text() != u"ID/Relay Server"_s) continue;
    QRect past = rectIn(row, card);
    past.setLeft(inset + 21);
    column = firstInkX(painted, past);
  }
  ASSERT_TRUE(column.has_value());
  std::vector<QWidget*> others;
  for (auto* row : tab->findChildren<QPushButton*>(u"networkTapRow"_s)) {
    if (row->text() != u"ID/Relay Server"_s) others.push_back(row);
  }
  for (QWidget* row : tab->findChildren<QWidget*>(u"networkSwitchRow"_s)) others.push_back(row);
  ASSERT_EQ(others.size(), 4u);
  for (QWidget* row : others) {
    QRect band = rectIn(row, card);
    band.setLeft(inset);
    band.setWidth(card->width() / 2);
    EXPECT_NEAR(firstInkX(painted, band), *column, 2);
  }
}

TEST_F(SettingsAlignmentTest, TheProxyDialogsFieldsStandInOneColumn) {
  start();
  QWidget host;
  host.resize(900, 800);
  host.show();
  env->dialogs()->setOverlayState(&host);
  auto opened = settle(changeSocks5Proxy(env, *env->dialogs()));
  settleFor(0ms);
  ASSERT_FALSE(env->dialogs()->tags().isEmpty());
  QWidget* dialog = env->dialogs()->viewOf(env->dialogs()->tags().back());
  auto* server = dialog->findChild<QLineEdit*>(u"proxyServer"_s);
  auto* username = dialog->findChild<QLineEdit*>(u"proxyUsername"_s);
  auto* password = dialog->findChild<PasswordWidget*>(u"proxyPassword"_s);
  ASSERT_TRUE(server && username && password);
  EXPECT_EQ(leftIn(server, dialog), leftIn(username, dialog)) << "the help mark after \"Server\" moves no field";
  EXPECT_EQ(leftIn(password, dialog), leftIn(username, dialog));
  env->dialogs()->dismissAll();
  settleFor(0ms);
}

}  // namespace
}  // namespace marovane::ui::testing
