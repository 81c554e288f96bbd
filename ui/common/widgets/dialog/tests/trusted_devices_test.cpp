// Trusted devices: the strict reading of the core's list, the days left on the window's clock,
// the table's model with its selection and precise signals, and the management dialog over the
// stand-in's grant store (renew, delete some, delete all with one call, the trust duration).

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/options/option_helpers.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/dialog/trusted_device.h"
#include "common/widgets/dialog/trusted_device_dialogs.h"
#include "common/widgets/dialog/trusted_device_model.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "dialog_test_support.h"
#include "orlena_theme/my_theme.h"
#include "orlena_theme/theme_style.h"
#include "painted_ink.h"
#include "shell_test_support.h"
#include "testing/ink_reading.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kNow = 1'700'000'000'000;

QString same(const QString& text) { return text; }

TrustedDevice device(char id, std::int64_t time, std::int64_t expiresAt) {
  return TrustedDevice{QByteArray(1, id), time, expiresAt, QString(QLatin1Char(id)), u"user"_s, u"Mac OS"_s};
}

TEST(TrustedDeviceTest, TheListIsReadStrictlyAndSortedNewestFirst) {
  const auto list = TrustedDevice::listFromJson(uR"({"devices": [
      {"record_id": [1, 2], "time": 5, "expires_at": 0, "id": "a", "name": "ana", "platform": "Mac OS"},
      {"record_id": [255], "time": 9, "expires_at": 1700000000000, "id": "b", "name": "bob", "platform": "Linux"}]})"_s);
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].id, u"b"_s);
  EXPECT_EQ(list[0].recordId, QByteArray(1, char(255)));
  EXPECT_EQ(list[1].recordId, QByteArray::fromHex("0102"));
  EXPECT_EQ(list[1].expiresAt, 0);

  const QString good = uR"({"record_id": [1], "time": 5, "expires_at": 0, "id": "a", "name": "n", "platform": "p"})"_s;
  const char* broken[] = {
      R"({"record_id": [1], "time": 5, "id": "a", "name": "n", "platform": "p"})",              // no expires_at
      R"({"record_id": [1], "time": "5", "expires_at": 0, "id": "a", "name": "n", "platform": "p"})",
      R"({"record_id": [1], "time": 5, "expires_at": 1.5, "id": "a", "name": "n", "platform": "p"})",
      R"({"record_id": [1, "2"], "time": 5, "expires_at": 0, "id": "a", "name": "n", "platform": "p"})",
      R"({"record_id": [256], "time": 5, "expires_at": 0, "id": "a", "name": "n", "platform": "p"})",
      R"({"record_id": "AQ==", "time": 5, "expires_at": 0, "id": "a", "name": "n", "platform": "p"})",
      R"({"record_id": [1], "time": 5, "expires_at": 0, "id": 7, "name": "n", "platform": "p"})",
      R"({"record_id": [1], "time": 5, "expires_at": 0, "id": "a", "name": null, "platform": "p"})",
      R"({"record_id": [1], "time": 5, "expires_at": 0, "id": "a", "name": "n"})",
      R"([1])",
  };
  for (const char* entry : broken) {
    // One bad entry fails the whole list, also beside a good one.
    const QString text = u"{\"devices\": ["_s + good + u","_s + QString::fromUtf8(entry) + u"]}"_s;
    EXPECT_THROW(TrustedDevice::listFromJson(text), TrustedDeviceError) << entry;
  }
  for (const char* text : {"{}", R"({"devices": {}})", "[]", "not json"}) {
    EXPECT_THROW(TrustedDevice::listFromJson(QString::fromUtf8(text)), TrustedDeviceError) << text;
  }
  EXPECT_EQ(TrustedDevice::fromJson(good.toUtf8()).name, u"n"_s);
}

TEST(TrustedDeviceTest, DaysRemainingRoundToTheNearestDayWithAHalfUp) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {36 * kHour, "2"}, {35 * kHour, "1"}, {12 * kHour, "1"}, {12 * kHour - 1, "0"}, {0, "0"},
      {-1, "0"},  // ended a moment ago
      {-24 * kHour, "0"}, {90 * 24 * kHour, "90"},
  };
  for (const auto& [left, shown] : cases) {
    EXPECT_EQ(device('a', 1, kNow + left).daysRemaining(kNow, same), QString::fromLatin1(shown)) << left;
  }
  EXPECT_EQ(device('a', 1, 0).daysRemaining(kNow, same), u"Forever"_s);
  EXPECT_EQ(device('a', 1, std::numeric_limits<std::int64_t>::max()).daysRemaining(kNow, same),
            QString::number((std::numeric_limits<std::int64_t>::max() - kNow) / (24 * kHour)));
}

TEST(TrustedDeviceTest, RequestsNameRecordIdsAsByteLists) {
  TrustedDevice renewed = device('a', 1, 0);
  renewed.recordId = QByteArray::fromHex("0102");
  EXPECT_EQ(renewTrustedDevicePayload(renewed), u"[[1,2]]"_s);
  EXPECT_EQ(removeTrustedDevicesPayload({QByteArray::fromHex("03"), QByteArray::fromHex("01ff")}), u"[[3],[1,255]]"_s);
}

TEST(TrustedDeviceModelTest, TheSelectionAndItsHeaderBoxWithPreciseSignals) {
  ManualClock time(kNow);
  TrustedDeviceModel model(time.clock(), same);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setDevices({device('a', 3, kNow + 36 * kHour), device('b', 2, 0), device('c', 1, kNow - 1)});
  EXPECT_EQ(model.data(model.index(0, TrustedDeviceModel::daysColumn), Qt::DisplayRole).toString(), u"2"_s);
  EXPECT_EQ(model.data(model.index(1, TrustedDeviceModel::daysColumn), Qt::DisplayRole).toString(), u"Forever"_s);
  EXPECT_FALSE(model.data(model.index(1, 0), TrustedDeviceModel::kRenewableRole).toBool());
  EXPECT_TRUE(model.data(model.index(2, 0), TrustedDeviceModel::kRenewableRole).toBool()) << "an ended trust still renews";
  time.advance(std::chrono::milliseconds(2 * kHour));
  EXPECT_EQ(model.data(model.index(0, TrustedDeviceModel::daysColumn), Qt::DisplayRole).toString(), u"1"_s)
      << "read on the window's clock";

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
  auto headerBox = [&model] { return model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).value<Qt::CheckState>(); };
  ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(2, 0));
  EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
  model.setSelected(0, true);
  EXPECT_EQ(header.size(), 0);
  model.setSelected(1, true);
  EXPECT_EQ(headerBox(), Qt::Checked) << "every row selected by hand turns the header on";
  EXPECT_EQ(header.size(), 1);
  EXPECT_EQ(model.selection(), (QList<QByteArray>{"c", "a", "b"}));
  model.setSelected(0, false);
  EXPECT_EQ(headerBox(), Qt::Unchecked);
  model.setSelected(0, true);
  EXPECT_EQ(model.selection(), (QList<QByteArray>{"c", "b", "a"})) << "a row selected again goes last";
  changed.clear();
  model.setSelectAll(false);
  EXPECT_EQ(changed.size(), 3);
  EXPECT_TRUE(model.selection().isEmpty());
  model.setSelectAll(true);
  EXPECT_EQ(model.selection(), (QList<QByteArray>{"a", "b", "c"})) << "all rows in list order";

  model.setSelectAll(false);
  model.setSelected(0, true);
  model.setSelected(2, true);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  model.removeSelectedDevices();
  ASSERT_EQ(removed.size(), 2) << "one signal per run of rows";
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.devices()[0].id, u"b"_s);
}

class TrustedDevicesDialogTest : public OverlayDialogsTest {
 protected:
  TrustedDevicesDialogTest() : OverlayDialogsTest({900, 700}) {}
  void settleNow() {
    for (int i = 0; i < 6; ++i) deliverReplies();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TrustedDeviceModel* model() const {
    return dialogs.tags().isEmpty() ? nullptr : dialogs.viewOf(dialogs.tags().front())->findChild<TrustedDeviceModel*>();
  }
  QStringList toasts() const {
    QStringList texts;
    for (auto* toast : host.findChildren<QLabel*>(u"toast"_s)) texts << toast->text();
    return texts;
  }
  void openDialog() {
    auto opening = settle(manageTrustedDeviceDialog(services()));
    settleNow();
    ASSERT_TRUE(opening->done);
  }
  TrustedDeviceServices services() { return {dialogs, bridge, time.clock()}; }
  void pressIn(QWidget* where, const QString& name) {
    auto* button = where->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    button->click();
    settleNow();
  }

  ManualClock time{kNow};
};

constexpr const char* kThreeDevices = R"({"trusted-devices": [
    {"id": "111", "name": "ana", "platform": "Mac OS", "expires_in_ms": 259200000},
    {"id": "222", "name": "bob", "platform": "Windows", "expires_in_ms": 0},
    {"id": "333", "name": "cy", "platform": "Linux", "expires_in_ms": 86400000}]})";

TEST_F(TrustedDevicesDialogTest, DeletingAllClearsTheStoreWithOneCallAndASubsetSendsOnlyItsIds) {
  configure(kThreeDevices);
  openDialog();
  TrustedDeviceModel* devices = model();
  ASSERT_NE(devices, nullptr);
  ASSERT_EQ(devices->rowCount(), 3);
  EXPECT_EQ(devices->devices()[0].id, u"333"_s) << "newest first";
  QWidget* manage = view();
  EXPECT_FALSE(manage->findChild<QPushButton*>(u"Delete"_s)->isEnabled());

  devices->setSelected(2, true);
  devices->setSelected(0, true);
  const QString expected = removeTrustedDevicesPayload({devices->devices()[2].recordId, devices->devices()[0].recordId});
  pressIn(manage, u"Delete"_s);
  pressIn(view(), u"OK"_s);  // "Confirm Delete?"
  ASSERT_EQ(journalCalls("main_remove_trusted_devices").size(), 1U);
  EXPECT_EQ(journalCalls("main_remove_trusted_devices")[0]["json"], expected.toStdString());
  ASSERT_EQ(devices->rowCount(), 1);
  EXPECT_EQ(devices->devices()[0].id, u"222"_s);
  EXPECT_TRUE(devices->selection().isEmpty());
  EXPECT_FALSE(manage->findChild<QPushButton*>(u"Delete"_s)->isEnabled());

  devices->setSelectAll(true);
  pressIn(manage, u"Delete"_s);
  pressIn(view(), u"OK"_s);
  EXPECT_EQ(journalCalls("main_clear_trusted_devices").size(), 1U);
  EXPECT_EQ(journalCalls("main_remove_trusted_devices").size(), 1U) << "no second remove call";
  EXPECT_EQ(devices->rowCount(), 0);
  auto stored = settle(bridge.mainGetTrustedDevices());
  settleNow();
  EXPECT_EQ(nlohmann::json::parse(stored->value->toStdString())["devices"].size(), 0U);
}

// The boxes of the table, its header's select-all box among them, are the app's boxes in the
// dialog's look: on the dark look's field, not a white box, and readable on the header and rows.
TEST_F(TrustedDevicesDialogTest, TheTablesBoxesTakeTheDialogsLook) {
  ThemeStyle::install();  // the application's style, as its first window installs it
  configure(kThreeDevices);
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    OverlayDialogManager themed(&host, {.isDark = [dark] { return dark; }});
    auto opening = settle(manageTrustedDeviceDialog({themed, bridge, time.clock()}));
    settleNow();
    ASSERT_TRUE(opening->done);
    auto* table = themed.viewOf(themed.tags().front())->findChild<QTableView*>(u"trustedDevicesTable"_s);
    ASSERT_NE(table, nullptr);
    const QPalette& look = (dark ? MyTheme::darkTheme() : MyTheme::lightTheme()).palette;
    const QImage shown = host.grab().toImage();
    QHeaderView* header = table->horizontalHeader();
    const QRect headerBox(header->viewport()->mapTo(&host, QPoint(header->sectionViewportPosition(0), 0)),
                          QSize(header->sectionSize(0), header->height()));
    const QRect rowBox = table->visualRect(table->model()->index(0, 0)).translated(table->viewport()->mapTo(&host, QPoint(0, 0)));
    for (const QRect& box : {headerBox, rowBox}) {
      const QColor fill = shown.pixelColor(box.center());
      EXPECT_EQ(fill.name(), look.color(QPalette::Base).name()) << "the box's fill";
      EXPECT_GE(strongestInk(shown, box.adjusted(2, 2, -2, -2), shown.pixelColor(box.topLeft() + QPoint(2, 2))), kReadableRatio);
    }
    themed.dismissAll();
    settleNow();
  }
}

// Each heading stands over the start of its column's texts, not centred over cells that begin
// at the left.
TEST_F(TrustedDevicesDialogTest, EachHeadingStartsWhereItsColumnsCellsDo) {
  configure(kThreeDevices);
  openDialog();
  auto* table = view()->findChild<QTableView*>(u"trustedDevicesTable"_s);
  ASSERT_NE(table, nullptr);
  const QImage painted = table->grab().toImage();
  QHeaderView* header = table->horizontalHeader();
  for (int column = TrustedDeviceModel::platformColumn; column <= TrustedDeviceModel::daysColumn; ++column) {
    SCOPED_TRACE(column);
    const QRect heading(header->mapTo(table, QPoint(header->sectionViewportPosition(column), 0)),
                        QSize(header->sectionSize(column), header->height()));
    const QRect cell = table->visualRect(table->model()->index(0, column));
    const QRect shown(table->viewport()->mapTo(table, cell.topLeft()), cell.size());
    const int headingInk = firstInkX(painted, heading);
    ASSERT_GE(headingInk, 0);
    // Within what the first letters' own side bearings differ by.
    EXPECT_NEAR(headingInk, firstInkX(painted, shown), 2);
  }
}

TEST_F(TrustedDevicesDialogTest, ARenewalReloadsTheListAndAFailureKeepsItWithAToast) {
  configure(kThreeDevices);
  openDialog();
  TrustedDeviceModel* devices = model();
  devices->setSelected(1, true);
  // Without two-factor login the store refuses to renew.
  auto refused = settle(renewTrustedDevice(services(), *devices, 0));
  settleNow();
  EXPECT_EQ(toasts(), QStringList{u"Trusted devices require two-factor authentication to be enabled"_s});
  EXPECT_EQ(devices->rowCount(), 3);
  EXPECT_EQ(devices->selection().size(), 1);

  queueAnswer("main_get_trusted_devices",
              R"({"devices":[{"record_id":[9],"time":1,"expires_at":0,"id":"999","name":"new","platform":"Mac OS"}]})");
  queueAnswer("main_renew_trusted_devices", nullptr);
  const QString payload = renewTrustedDevicePayload(devices->devices()[0]);
  auto renewed = settle(renewTrustedDevice(services(), *devices, 0));
  settleNow();
  EXPECT_EQ(journalCalls("main_renew_trusted_devices").back()["json"], payload.toStdString());
  ASSERT_EQ(devices->rowCount(), 1);
  EXPECT_EQ(devices->devices()[0].id, u"999"_s);
  EXPECT_TRUE(devices->selection().isEmpty());
}

TEST_F(TrustedDevicesDialogTest, AListThatDoesNotReadShowsAToastAndNoDialog) {
  queueAnswer("main_get_trusted_devices",
              R"({"devices":[{"record_id":[9],"time":1,"id":"999","name":"new","platform":"Mac OS"}]})");
  openDialog();
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_EQ(toasts(), QStringList{u"a trusted device has no \"expires_at\""_s});
}

TEST_F(TrustedDevicesDialogTest, TheTrustDurationShowsNinetyForAnyOtherValueAndStoresTheChoice) {
  OptionHelpers options(bridge);
  const std::pair<const char*, const char*> shown[] = {{"", "90"}, {"14", "90"}, {"7", "7"}, {"0", "Forever"}};
  for (const auto& [stored, text] : shown) {
    auto set = settle(bridge.mainSetOption(u"trusted-device-expiration-days"_s, QString::fromLatin1(stored)));
    settleNow();
    std::unique_ptr<QWidget> row(trustedDeviceExpiration(services(), options, true, {}));
    EXPECT_EQ(row->findChild<ComboBox*>()->shownText(), QString::fromLatin1(text)) << stored;
  }
  int changed = 0;
  std::unique_ptr<QWidget> row(trustedDeviceExpiration(services(), options, true, [&changed] { ++changed; }));
  auto* combo = row->findChild<ComboBox*>();
  EXPECT_EQ(combo->size(), QSize(140, 36));
  combo->pick(1);
  settleNow();
  EXPECT_EQ(bridge.mainGetOptionSync(u"trusted-device-expiration-days"_s).value_or(QString()), u"7"_s);
  EXPECT_EQ(changed, 1);
  std::unique_ptr<QWidget> locked(trustedDeviceExpiration(services(), options, false, {}));
  EXPECT_FALSE(locked->findChild<ComboBox*>()->isEnabled());
}

}  // namespace
}  // namespace marovane::ui::testing
