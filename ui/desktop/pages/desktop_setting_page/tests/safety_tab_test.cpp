// The Security tab over the stand-in core: its lock, the access mode with the permission
// switches, the password rows on the server model, the two-factor rows, the ID card, and the
// connection security rows with their number fields and dialogs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/view_elements/remote_block.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/desktop_setting_page/number_option_row.h"
#include "desktop/pages/desktop_setting_page/safety_tab.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "password_security/totp.h"
#include "settings_window_test.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

constexpr const char* kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";

const QStringList kAlwaysShown{u"Enable keyboard/mouse"_s,    u"Enable clipboard"_s,
                               u"Enable file transfer"_s,     u"Enable camera"_s,
                               u"Enable terminal"_s,          u"Enable TCP tunneling"_s,
                               u"Enable remote restart"_s,    u"Enable recording session"_s,
                               u"Enable remote configuration modification"_s};

class SafetyTabTest : public SettingsWindowTest {
 protected:
  void TearDown() override {
    tab.reset();
    SettingsWindowTest::TearDown();
  }
  void open() {
    tab.reset();
    tab = std::make_unique<SafetySettingsTab>(env);
    tab->resize(700, 3000);
    tab->show();
    env->dialogs()->setOverlayState(tab.get());
    settleFor(0ms);
  }
  void reloadPasswords() {
    auto done = settle(globalModels(*context).server.updatePasswordModel());
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    settleFor(0ms);
  }
  // The tab's current content: it is built anew after each change.
  QWidget* content() const { return tab->widget(); }
  std::vector<OptionCheckBox*> boxes() const {
    std::vector<OptionCheckBox*> found;
    for (OptionCheckBox* box : content()->findChildren<OptionCheckBox*>()) {
      if (box->isVisibleTo(tab.get())) found.push_back(box);
    }
    return found;
  }
  OptionCheckBox* box(const QString& label) const { return shownBox(*tab, label); }
  QAbstractButton* button(const QString& name) const { return shownButton(*tab, name); }
  std::vector<ComboBox*> combos() const {
    std::vector<ComboBox*> found;
    for (ComboBox* combo : content()->findChildren<ComboBox*>()) found.push_back(combo);
    return found;
  }
  OverlayDialogManager& dialogs() { return *env->dialogs(); }
  void enrolTwoFactor() {
    auto uri = settle(bridge.mainGenerate2Fa());
    ASSERT_TRUE(pumpUntil([&] { return uri->done; }));
    const auto key = vqx::password_security::decode_base32(kSecret);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto right = settle(bridge.mainVerify2Fa(QString::fromStdString(vqx::password_security::totp_code(*key, now))));
    ASSERT_TRUE(pumpUntil([&] { return right->done; }));
    ASSERT_TRUE(right->value.value_or(false));
  }

  std::unique_ptr<SafetySettingsTab> tab;
};

QStringList permissionLabels(const std::vector<OptionCheckBox*>& boxes) {
  QStringList labels;
  for (OptionCheckBox* box : boxes) {
    if (box->label()->text().startsWith(u"Enable "_s) && box->label()->text() != u"Enable direct IP access"_s &&
        box->label()->text() != u"Enable trusted devices"_s) {
      labels << box->label()->text();
    }
  }
  return labels;
}

TEST_F(SafetyTabTest, TheSwitchesShowTheAccessModesValuesAndKeepTheirOwn) {
  start();
  setOption(u"enable-clipboard"_s, u"N"_s);
  struct Case {
    const char* mode;
    const char* shown;  // the selector's text
    std::optional<bool> all;  // every switch's shown value, none: their own
  };
  const Case cases[] = {{"", "Custom", std::nullopt},
                        {"full", "Full Access", true},
                        {"view", "Screen Share", false},
                        {"FULL", "Custom", std::nullopt}};
  for (const Case& c : cases) {
    setOption(u"access-mode"_s, QString::fromLatin1(c.mode));
    open();
    EXPECT_EQ(combos().at(0)->shownText(), QString::fromLatin1(c.shown)) << c.mode;
    // No privacy-mode implementation here: that switch is left out, audio is in.
    QStringList expected = kAlwaysShown;
    expected.insert(3, u"Enable audio"_s);
    const std::vector<OptionCheckBox*> shown = boxes();
    EXPECT_EQ(permissionLabels(shown), expected) << c.mode;
    for (OptionCheckBox* permission : shown) {
      if (!expected.contains(permission->label()->text())) continue;
      if (c.all) {
        EXPECT_EQ(permission->shownValue(), *c.all) << c.mode << " " << permission->label()->text().toStdString();
        EXPECT_FALSE(permission->box()->isEnabled());
      } else {
        const bool own = permission->label()->text() != u"Enable clipboard"_s &&
                         permission->label()->text() != u"Enable remote configuration modification"_s;
        EXPECT_EQ(permission->shownValue(), own) << c.mode << " " << permission->label()->text().toStdString();
        EXPECT_TRUE(permission->reacts());
      }
    }
  }
  EXPECT_EQ(option(u"enable-clipboard"_s), u"N"_s) << "the switches' own values stay";
  // Choosing Custom stores "" in an ordinary build.
  setOption(u"access-mode"_s, u"view"_s);
  open();
  combos().at(0)->pick(0);
  settleFor(0ms);
  EXPECT_EQ(option(u"access-mode"_s), QString());
  EXPECT_TRUE(box(u"Enable keyboard/mouse"_s)->reacts()) << "the tab was built again for the new mode";
}

TEST_F(SafetyTabTest, TheBuildDecidesTheAudioAndPrivacyRowsAndACustomClientStoresCustom) {
  start(R"({"build-flags": {"custom-client": true}, "override-settings": {"orlena-no-audio": "Y"},
            "privacy_mode_impls": [["privacy_mode_impl_virtual_display", "Virtual display"]]})");
  setOption(u"access-mode"_s, u"full"_s);
  open();
  QStringList expected = kAlwaysShown;
  expected.insert(8, u"Enable privacy mode"_s);
  EXPECT_EQ(permissionLabels(boxes()), expected);
  combos().at(0)->pick(0);
  settleFor(0ms);
  EXPECT_EQ(option(u"access-mode"_s), u"custom"_s);
}

TEST_F(SafetyTabTest, ALockedTabLetsOnlyTheUnlockButtonReact) {
  start(R"({"installed": true})");
  open();
  EXPECT_TRUE(tab->locked());
  QStringList enabled;
  for (QWidget* widget : content()->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                         qobject_cast<QLineEdit*>(widget);
    if (control && widget->isVisibleTo(tab.get()) && widget->isEnabled()) {
      enabled << (widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName());
    }
  }
  EXPECT_EQ(enabled, QStringList{u"unlockButton"_s});
  auto* blocker = content()->findChild<InputBlocker*>();
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(blocker->isBlocked());
  // The installed-only rows are there, disabled.
  EXPECT_NE(box(u"Accept connections only while the Marovane window is open"_s), nullptr);
  EXPECT_NE(button(u"Unlock with PIN"_s), nullptr);

  content()->findChild<QPushButton*>(u"unlockButton"_s)->click();
  settleFor(0ms);
  settleFor(0ms);
  EXPECT_FALSE(tab->locked());
  EXPECT_TRUE(box(u"Enable keyboard/mouse"_s)->reacts());
  EXPECT_FALSE(content()->findChild<InputBlocker*>()->isBlocked());
}

TEST_F(SafetyTabTest, ThePasswordRowsFollowTheVerificationMethodAndTheApproveMode) {
  start();
  struct Case {
    const char* method;
    bool lengths;
    bool permanentButton;
  };
  const Case cases[] = {{"use-permanent-password", false, true},
                        {"use-temporary-password", true, false},
                        {"use-both-passwords", true, true},
                        {"anything", true, true}};
  for (const Case& c : cases) {
    setOption(u"verification-method"_s, QString::fromLatin1(c.method));
    reloadPasswords();
    open();
    for (const char* length : {"6", "8", "10"}) {
      EXPECT_EQ(button(QString::fromLatin1(length))->isEnabled(), c.lengths) << c.method << " " << length;
    }
    EXPECT_EQ(box(u"Numeric one-time password"_s)->reacts(), c.lengths) << c.method;
    EXPECT_EQ(button(u"Set permanent password"_s)->isEnabled(), c.permanentButton) << c.method;
    EXPECT_TRUE(button(u"Use both passwords"_s)->isChecked() ==
                (QString::fromLatin1(c.method) != u"use-permanent-password"_s &&
                 QString::fromLatin1(c.method) != u"use-temporary-password"_s))
        << c.method;
  }
  EXPECT_TRUE(button(u"6"_s)->isChecked());
  button(u"10"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"temporary-password-length"_s), u"10"_s);
  EXPECT_TRUE(button(u"10"_s)->isChecked()) << "the card follows the reloaded server model";

  // A stored "password-click" is none of an ordinary build's keys: shown as both.
  setOption(u"approve-mode"_s, u"password-click"_s);
  reloadPasswords();
  open();
  EXPECT_EQ(combos().at(1)->shownText(), u"Accept sessions via both"_s);
  combos().at(1)->pick(1);
  settleFor(0ms);
  EXPECT_EQ(option(u"approve-mode"_s), u"click"_s);
  reloadPasswords();
  EXPECT_EQ(button(u"Use one-time password"_s), nullptr) << "with click only the selector is left";
}

TEST_F(SafetyTabTest, UsingThePermanentPasswordWithoutOneAsksForItFirst) {
  start();
  setOption(u"verification-method"_s, u"use-temporary-password"_s);
  reloadPasswords();
  open();
  button(u"Use permanent password"_s)->click();
  settleFor(0ms);
  ASSERT_EQ(dialogs().tags().size(), 1);
  EXPECT_EQ(option(u"verification-method"_s), u"use-temporary-password"_s) << "unchanged while the dialog is open";
  dialogs().dismissAll();
  settleFor(0ms);
  EXPECT_EQ(option(u"verification-method"_s), u"use-temporary-password"_s);

  // A build that fixes the permanent password sets the method at once.
  tab.reset();
  context.reset();
  start(R"({"override-settings": {"disable-change-permanent-password": "Y"}})");
  reloadPasswords();
  open();
  EXPECT_EQ(button(u"Set permanent password"_s), nullptr);
  button(u"Use permanent password"_s)->click();
  settleFor(0ms);
  EXPECT_TRUE(dialogs().tags().isEmpty());
  EXPECT_EQ(option(u"verification-method"_s), u"use-permanent-password"_s);
}

TEST_F(SafetyTabTest, TheTwoFactorRowsShowOnlyWhileItIsSetUpAndTurningItOffAsksFirst) {
  start(std::string(R"({"2fa-secret": ")") + kSecret + R"("})");
  open();
  ASSERT_NE(button(u"Enable two-factor authentication"_s), nullptr);
  EXPECT_FALSE(button(u"Enable two-factor authentication"_s)->isChecked());
  EXPECT_EQ(button(u"Telegram bot"_s), nullptr);
  EXPECT_EQ(box(u"Enable trusted devices"_s), nullptr);

  enrolTwoFactor();
  open();
  EXPECT_TRUE(button(u"Enable two-factor authentication"_s)->isChecked());
  EXPECT_FALSE(button(u"Telegram bot"_s)->isChecked());
  EXPECT_EQ(button(u"Telegram bot"_s)->toolTip(), u"A bot sends you the code of every two-factor login."_s);
  ASSERT_NE(box(u"Enable trusted devices"_s), nullptr);
  EXPECT_TRUE(box(u"Enable trusted devices"_s)->shownValue()) << "on while unset";
  EXPECT_NE(button(u"Manage trusted devices"_s), nullptr);
  EXPECT_NE(content()->findChild<QWidget*>(u"trustedDeviceExpiration"_s), nullptr);
  box(u"Enable trusted devices"_s)->toggle();
  settleFor(0ms);
  EXPECT_EQ(option(u"enable-trusted-devices"_s), u"N"_s);
  EXPECT_EQ(button(u"Manage trusted devices"_s), nullptr);
  EXPECT_EQ(content()->findChild<QWidget*>(u"trustedDeviceExpiration"_s), nullptr);

  button(u"Enable two-factor authentication"_s)->click();
  settleFor(0ms);
  ASSERT_EQ(dialogs().tags().size(), 1) << "turning it off asks first";
  EXPECT_TRUE(bridge.mainHasValid2FaSync().value_or(false));
  dialogs().viewOf(dialogs().tags().back())->findChild<QPushButton*>(u"OK"_s)->click();
  settleFor(0ms);
  settleFor(0ms);
  EXPECT_FALSE(bridge.mainHasValid2FaSync().value_or(true));
  EXPECT_FALSE(button(u"Enable two-factor authentication"_s)->isChecked()) << "the callback built the tab again";
  EXPECT_EQ(button(u"Telegram bot"_s), nullptr);
}

TEST(PortNumberTest, OnlyWholeNumbersUpTo65535WithoutLeadingZeros) {
  const std::pair<const char*, bool> cases[] = {{"0", true},     {"9", true},      {"10", true},    {"21118", true},
                                                {"59999", true}, {"64999", true},  {"65499", true}, {"65529", true},
                                                {"65535", true}, {"65536", false}, {"70000", false}, {"012", false},
                                                {"00", false},   {"-1", false},    {"1.5", false},  {"123456", false}};
  for (const auto& [text, fits] : cases) EXPECT_EQ(PortNumberValidator::fits(QString::fromLatin1(text)), fits) << text;
}

TEST_F(SafetyTabTest, ThePortAndTimeoutFieldsRefuseABadKeystrokeAndApplyOnlyAnEdit) {
  start();
  open();
  EXPECT_EQ(content()->findChild<QLineEdit*>(u"direct-access-port"_s), nullptr) << "only while direct access is on";
  box(u"Enable direct IP access"_s)->toggle();
  settleFor(0ms);
  auto* port = content()->findChild<QLineEdit*>(u"direct-access-port"_s);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->placeholderText(), u"21118"_s);
  auto* apply = content()->findChild<QPushButton*>(u"direct-access-portApply"_s);
  EXPECT_FALSE(apply->isEnabled()) << "nothing edited yet";
  QTest::keyClicks(port, u"7000"_s);
  QTest::keyClicks(port, u"0"_s);
  EXPECT_EQ(port->text(), u"7000"_s) << "the keystroke that leaves the range is refused";
  QTest::keyClick(port, Qt::Key_Home);
  QTest::keyClicks(port, u"0"_s);
  EXPECT_EQ(port->text(), u"7000"_s) << "no leading zero";
  EXPECT_TRUE(apply->isEnabled());
  apply->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"direct-access-port"_s), u"7000"_s);
  EXPECT_FALSE(apply->isEnabled()) << "disabled again once applied";

  box(u"Close incoming sessions automatically when the user is inactive"_s)->toggle();
  settleFor(0ms);
  auto* timeout = content()->findChild<QLineEdit*>(u"auto-disconnect-timeout"_s);
  ASSERT_NE(timeout, nullptr);
  EXPECT_EQ(timeout->placeholderText(), u"10"_s);
  QTest::keyClicks(timeout, u"15"_s);
  content()->findChild<QPushButton*>(u"auto-disconnect-timeoutApply"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"auto-disconnect-timeout"_s), u"15"_s);
  open();
  EXPECT_EQ(content()->findChild<QLineEdit*>(u"auto-disconnect-timeout"_s)->text(), u"15"_s) << "filled from the store";
}

TEST_F(SafetyTabTest, TheWhitelistRowsShowWhetherAListIsInUseAndOpenTheirDialogs) {
  start();
  setOption(u"whitelist"_s, u","_s);
  open();
  EXPECT_FALSE(button(u"Use IP Whitelisting"_s)->isChecked()) << "\",\" counts as empty";
  EXPECT_EQ(content()->findChild<QLabel*>(u"whitelistWarning"_s), nullptr);
  EXPECT_EQ(box(u"Accept connections only while the Marovane window is open"_s), nullptr) << "only when installed";
  EXPECT_EQ(button(u"Unlock with PIN"_s), nullptr);
  setOption(u"whitelist"_s, u"10.0.0.0/8"_s);
  open();
  EXPECT_TRUE(button(u"Use IP Whitelisting"_s)->isChecked());
  EXPECT_NE(content()->findChild<QLabel*>(u"whitelistWarning"_s), nullptr);
  button(u"Use IP Whitelisting"_s)->click();
  settleFor(0ms);
  ASSERT_EQ(dialogs().tags().size(), 1) << "a click opens the dialog whatever the box shows";
  QWidget* dialog = dialogs().viewOf(dialogs().tags().back());
  dialog->findChild<QPushButton*>(u"Clear"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"whitelist"_s), QString());
  EXPECT_FALSE(button(u"Use IP Whitelisting"_s)->isChecked()) << "the callback built the tab again";
}

TEST_F(SafetyTabTest, AFixedListIsShownReadOnlyByAClickOnItsDisabledBoxOrItsRow) {
  start(R"({"installed": true, "override-settings": {"whitelist": "10.0.0.0/8", "id-whitelist": "123456789"}})");
  open();
  content()->findChild<QPushButton*>(u"unlockButton"_s)->click();
  settleFor(0ms);
  settleFor(0ms);
  ASSERT_FALSE(tab->locked());
  // A click where the window system would deliver it: to what lies at that point of the row.
  auto clickInRow = [](QWidget* row, QPoint at) {
    QWidget* hit = row->childAt(at);
    if (hit == nullptr) hit = row;
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(row, at));
  };
  struct Case {
    QString row;
    bool listDialog;  // else the unlock PIN's
  };
  const Case cases[] = {{u"Use IP Whitelisting"_s, true}, {u"Use ID whitelisting"_s, true}, {u"Unlock with PIN"_s, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.toStdString());
    QAbstractButton* box = button(c.row);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled()) << "the list is fixed";
    QWidget* row = box->parentWidget();
    for (const QPoint at : {box->geometry().center(), QPoint(row->width() - 4, row->height() / 2)}) {
      clickInRow(row, at);
      settleFor(0ms);
      ASSERT_EQ(dialogs().tags().size(), 1) << "a click at " << at.x() << "," << at.y();
      QWidget* dialog = dialogs().viewOf(dialogs().tags().back());
      auto* field = dialog->findChild<QWidget*>(u"whitelistField"_s);
      EXPECT_EQ(field != nullptr, c.listDialog);
      if (field != nullptr) {
        EXPECT_FALSE(field->isEnabled()) << "read-only";
        EXPECT_EQ(dialog->findChild<QPushButton*>(u"OK"_s), nullptr);
      }
      dialogs().dismissAll();
      settleFor(0ms);
    }
  }
  EXPECT_EQ(option(u"whitelist"_s), u"10.0.0.0/8"_s);
}

TEST_F(SafetyTabTest, ChangeIdWaitsForTheIdServerAndABuildCanHideIt) {
  start();
  open();
  EXPECT_FALSE(button(u"Change ID"_s)->isEnabled()) << "not connected to the ID server";
  tab.reset();
  context.reset();
  start(R"({"connect_status": {"status_num": 1}})");
  auto polled = settle(globalModels(*context).server.poll());
  ASSERT_TRUE(pumpUntil([&] { return polled->done; }));
  open();
  ASSERT_TRUE(button(u"Change ID"_s)->isEnabled());
  button(u"Change ID"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(dialogs().tags().size(), 1);
  tab.reset();
  context.reset();
  start(R"({"override-settings": {"disable-change-id": "Y"}})");
  open();
  EXPECT_EQ(button(u"Change ID"_s), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
