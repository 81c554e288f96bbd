// The error banner, the network-error panel, the preset-password warning and the powered-by link.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/view_elements/error_banner.h"
#include "common/view_elements/network_error_widget.h"
#include "common/view_elements/powered_by.h"
#include "common/view_elements/preset_password_warning.h"
#include "generated_bridge/bridge_errors.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QString fakeTranslate(const QString& text) { return u"<"_s + text + u">"_s; }

TEST(ErrorBannerTest, ShownOnlyWithAnErrorWhileNotLoading) {
  auto error = std::make_shared<ObservableText>();
  auto loading = std::make_shared<ObservableFlag>(false);
  int closed = 0;
  std::unique_ptr<ErrorBanner> banner(
      buildErrorBanner(QColor(0xFD, 0xEC, 0xEA), [&] { ++closed; }, error, loading, fakeTranslate));
  EXPECT_FALSE(banner->isShown());

  error->set(u"Wrong credentials"_s);
  EXPECT_TRUE(banner->isShown());
  EXPECT_EQ(banner->textLabel()->text(), u"<Wrong credentials>"_s);
  EXPECT_EQ(banner->textLabel()->toolTip(), u"<Wrong credentials>"_s);

  loading->set(true);
  EXPECT_FALSE(banner->isShown());
  loading->set(false);
  EXPECT_TRUE(banner->isShown());

  QTest::mouseClick(qobject_cast<QToolButton*>(banner->closeMark()), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
  error->set(QString());
  EXPECT_FALSE(banner->isShown());
}

class FakeAccount : public NetworkErrorSource {
 public:
  QString networkError() const override { return error; }
  bool isErrorFromServer() const override { return fromServer; }
  void refreshCurrentUser() override { ++refreshes; }
  void change(QString text, bool server) {
    error = std::move(text);
    fromServer = server;
    Q_EMIT changed();
  }

  QString error;
  bool fromServer = false;
  int refreshes = 0;
};

TEST(NetworkErrorWidgetTest, HintOnlyForLocalErrorsAndRetryRefreshes) {
  FakeAccount account;
  account.error = u"connection refused"_s;
  std::unique_ptr<NetworkErrorWidget> panel(netWorkErrorWidget(account, fakeTranslate));
  EXPECT_EQ(panel->hintLabel()->text(), u"<network_error_tip>"_s);
  EXPECT_FALSE(panel->hintLabel()->isHidden());
  EXPECT_EQ(panel->retryButton()->text(), u"<Retry>"_s);
  EXPECT_EQ(panel->errorLabel()->text(), u"connection refused"_s);
  EXPECT_EQ(panel->errorLabel()->font().pixelSize(), 11);

  account.change(u"invalid token"_s, true);
  EXPECT_TRUE(panel->hintLabel()->isHidden());
  EXPECT_EQ(panel->errorLabel()->text(), u"invalid token"_s);

  QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
  EXPECT_EQ(account.refreshes, 1);
}

TEST(PresetPasswordWarningTest, BoxOnlyForExactlyN) {
  for (const char* value : {"", "Y", "n", "N ", "NN"}) {
    EXPECT_EQ(buildPresetPasswordWarningBox(QString::fromLatin1(value), fakeTranslate), nullptr) << value;
  }
  std::unique_ptr<QWidget> box(buildPresetPasswordWarningBox(u"N"_s, fakeTranslate));
  ASSERT_NE(box, nullptr);
  auto* title = box->findChild<QLabel*>(u"presetPasswordWarningTitle"_s);
  EXPECT_EQ(title->text(), u"<Security Alert>"_s);
  EXPECT_EQ(title->font().pixelSize(), 18);
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(box->findChild<QLabel*>(u"presetPasswordWarningText"_s)->text(), u"<preset_password_warning>"_s);
}

TEST(PresetPasswordWarningTest, WaitsThenShowsTheAnswer) {
  using Stage = PresetPasswordWarning::Stage;
  testing::ManualClock time;
  const UiClock clock = time.clock();
  struct Case {
    const char* name;
    bool inUse;
    bool fails;
    const char* option;
    Stage expected;
  } cases[] = {
      {"preset in use, warning kept", true, false, "N", Stage::warning},
      {"preset in use, warning removed by the build", true, false, "Y", Stage::nothing},
      {"own password", false, false, "N", Stage::nothing},
      {"question failed", false, true, "N", Stage::failed},
  };
  for (const auto& c : cases) {
    PresetPasswordQueries queries{
        [clock, c]() -> QCoro::Task<bool> {
          co_await clock.sleep(10ms);
          if (c.fails) throw bridge::BridgeError("ERR", "core gone");
          co_return c.inUse;
        },
        [c](const QString& key) {
          EXPECT_EQ(key, u"remove-preset-password-warning"_s);
          return QString::fromLatin1(c.option);
        }};
    std::unique_ptr<PresetPasswordWarning> warning(buildPresetPasswordWarning(queries, fakeTranslate));
    EXPECT_EQ(warning->stage(), Stage::waiting) << c.name;
    time.advance(10ms);
    EXPECT_EQ(warning->stage(), c.expected) << c.name;
    if (c.fails) {
      auto labels = warning->findChildren<QLabel*>();
      ASSERT_FALSE(labels.isEmpty());
      EXPECT_TRUE(labels.back()->text().startsWith(u"Error: "_s)) << labels.back()->text().toStdString();
      EXPECT_TRUE(labels.back()->text().contains(u"core gone"_s));
    }
  }
}

TEST(PoweredByTest, HiddenByTheBuildOtherwiseOpensTheProductPage) {
  QStringList opened;
  EXPECT_EQ(loadPowered(u"Y"_s, fakeTranslate, [&](const QString& url) { opened << url; }), nullptr);
  std::unique_ptr<QLabel> link(loadPowered(QString(), fakeTranslate, [&](const QString& url) { opened << url; }));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), u"<powered_by_me>"_s);
  EXPECT_EQ(link->font().pixelSize(), 9);
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  link->resize(link->sizeHint());
  QTest::mouseClick(link.get(), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{kProductWebPage});
}

}  // namespace
}  // namespace marovane::ui
