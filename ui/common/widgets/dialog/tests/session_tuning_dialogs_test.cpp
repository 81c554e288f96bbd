// The trackpad speed, custom image quality and rename dialogs: the numbers they take, what the
// peer's version and connection allow, and what reaches the core and when.

#include "common/widgets/dialog/session_tuning_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/setting_widgets.h"
#include "generated_bridge/bridge_result.h"
#include "libmarovane_test_controls.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"
#include "session_dialogs_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class SessionTuningDialogsTest : public SessionDialogsTest {
 protected:
  QStringList toasts() const {
    QStringList shown;
    for (auto* toast : page->findChildren<QLabel*>(u"toast"_s)) shown << toast->text();
    return shown;
  }
  void openQuality() {
    auto opened = settle(customImageQualityDialog(ffi, u"123"_s));
    ASSERT_TRUE(pumpUntil([&] { return opened->done; }));
  }
  // As the tab page of the peer keeps it.
  void setDirect(bool direct) {
    ConnectionTypeState::init(context->registry(), u"123"_s);
    ConnectionType* type = findIfPresent<ConnectionTypeState>(context->registry(), u"123"_s);
    ASSERT_NE(type, nullptr);
    type->setDirect(direct);
  }
};

TEST(SessionTuningRulesTest, TrackpadSpeedsTakeWholeNumbersFrom10To1000) {
  struct Case {
    const char* text;
    std::optional<int> speed;
  };
  for (const Case& c : {Case{"9", std::nullopt}, Case{"10", 10}, Case{" 250 ", 250}, Case{"1000", 1000},
                        Case{"1001", std::nullopt}, Case{"12.5", std::nullopt}, Case{"fast", std::nullopt},
                        Case{"", std::nullopt}}) {
    EXPECT_EQ(parseTrackpadSpeed(QString::fromLatin1(c.text)), c.speed) << c.text;
  }
}

TEST(SessionTuningRulesTest, ThePeersVersionAndTheConnectionGateTheQualityDialog) {
  struct Case {
    const char* name;
    bool publicServer, direct, olderThan120, olderThan122;
    bool showFps, moreQuality;
  };
  const Case cases[] = {
      {"1.1.9", false, true, true, true, false, false},
      {"1.2.1", false, true, false, true, true, false},
      {"1.2.2", false, false, false, false, true, true},
      {"1.2.2 relayed over the public server", true, false, false, false, false, false},
      {"1.2.2 direct over the public server", true, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    const CustomQualityOffer offer = customQualityOffer(c.publicServer, c.direct, c.olderThan120, c.olderThan122);
    EXPECT_EQ(offer.showFps, c.showFps) << c.name;
    EXPECT_EQ(offer.moreQuality, c.moreQuality) << c.name;
  }
}

TEST(SessionTuningRulesTest, StoredQualityAndFrameRateOutsideTheirRangesShowTheDefaults) {
  using Stored = std::optional<QList<std::int32_t>>;
  struct Quality {
    Stored stored;
    bool more;
    double shown;
  };
  for (const Quality& c : {Quality{std::nullopt, true, 50}, Quality{QList<std::int32_t>{}, true, 50},
                           Quality{QList<std::int32_t>{1500}, false, 50}, Quality{QList<std::int32_t>{1500}, true, 1500},
                           Quality{QList<std::int32_t>{9, 80}, true, 50}, Quality{QList<std::int32_t>{100, 1}, false, 100}}) {
    EXPECT_EQ(initialCustomQuality(c.stored, c.more), c.shown);
  }
  struct Fps {
    std::optional<QString> stored;
    double shown;
  };
  for (const Fps& c : {Fps{std::nullopt, 30}, Fps{u"150"_s, 30}, Fps{u"4"_s, 30}, Fps{u"fast"_s, 30},
                       Fps{u"60"_s, 60}, Fps{u"24.5"_s, 24.5}}) {
    EXPECT_EQ(initialCustomFps(c.stored), c.shown) << c.stored.value_or(u"none"_s).toStdString();
  }
}

TEST_F(SessionTuningDialogsTest, TheTrackpadSpeedIsCheckedThenStoredAndReadBack) {
  start();
  trackpadSpeedDialog(ffi);
  auto* control = waitFor<TrackpadSpeedWidget>();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->field()->text(), u"100"_s);
  // Unchanged: nothing to store.
  ASSERT_TRUE(press(u"OK"_s));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(settledCalls("session_set_trackpad_speed").empty());

  trackpadSpeedDialog(ffi);
  control = waitFor<TrackpadSpeedWidget>();
  for (const QString& typed : {u"9"_s, u"1001"_s, u"fast"_s}) {
    control->field()->clear();
    QTest::keyClicks(control->field(), typed);
    key(Qt::Key_Return, control->field());
    EXPECT_NE(dialog(), nullptr) << typed.toStdString();
  }
  EXPECT_TRUE(toasts().contains(u"Invalid format: 10-1000"_s));
  EXPECT_TRUE(settledCalls("session_set_trackpad_speed").empty());
  control->field()->clear();
  QTest::keyClicks(control->field(), u"250"_s);
  ASSERT_TRUE(press(u"OK"_s));
  ASSERT_TRUE(pumpUntil([&] { return dialog() == nullptr; }));
  ASSERT_EQ(callsOf("session_set_trackpad_speed").size(), 1u);
  EXPECT_EQ(callsOf("session_set_trackpad_speed")[0]["value"], 250);
  EXPECT_EQ(ffi->inputModel().trackpadSpeed(), 250) << "the session reads the stored speed back";
}

TEST_F(SessionTuningDialogsTest, AFailedStoreOfTheTrackpadSpeedKeepsTheDialogForAnotherTry) {
  start();
  trackpadSpeedDialog(ffi);
  auto* control = waitFor<TrackpadSpeedWidget>();
  control->apply(300);
  mvtest_fail_next("session_set_trackpad_speed", "FAILED", "not stored");
  ASSERT_TRUE(press(u"OK"_s));
  ASSERT_TRUE(pumpUntil([&] { return toasts().contains(u"Failed"_s); }));
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(press(u"OK"_s)) << "the buttons wait no more";
  ASSERT_TRUE(pumpUntil([&] { return dialog() == nullptr; }));
  EXPECT_EQ(ffi->inputModel().trackpadSpeed(), 300);
}

TEST_F(SessionTuningDialogsTest, TheQualityDialogFollowsThePeerAndCloseSendsTheValuesShown) {
  start();
  ffi->ffiModel().pi().version = u"1.1.9"_s;
  setDirect(true);
  openQuality();
  auto* control = waitFor<CustomImageQualityWidget>();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->fpsSlider(), nullptr) << "a peer older than 1.2.0 has no frame rate to set";
  EXPECT_EQ(control->moreBox(), nullptr);
  EXPECT_EQ(control->qualitySlider()->maximum(), 100);
  ASSERT_TRUE(press(u"Close"_s));
  EXPECT_EQ(dialog(), nullptr);
  auto quality = settledCalls("session_set_custom_image_quality");
  ASSERT_EQ(quality.size(), 1u);
  EXPECT_EQ(quality[0]["value"], 50) << "the initial quality, though nothing changed";
  EXPECT_TRUE(callsOf("session_set_custom_fps").empty());

  // The stored values come back; a moved slider is stored 1 s after it stops.
  ffi->ffiModel().pi().version = u"1.4.8"_s;
  openQuality();
  control = waitFor<CustomImageQualityWidget>();
  ASSERT_NE(control->fpsSlider(), nullptr);
  EXPECT_EQ(control->quality(), 50);
  EXPECT_EQ(control->fps(), 30);
  control->fpsSlider()->setValue(60);
  clock.advance(999ms);
  EXPECT_TRUE(settledCalls("session_set_custom_fps").empty());
  clock.advance(1ms);
  ASSERT_EQ(settledCalls("session_set_custom_fps").size(), 1u);
  EXPECT_EQ(callsOf("session_set_custom_fps")[0]["fps"], 60);
  EXPECT_EQ(callsOf("session_set_custom_image_quality").size(), 2u) << "the first change sends the quality too";
  key(Qt::Key_Escape);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(settledCalls("session_set_custom_image_quality").size(), 2u) << "Escape sends nothing more";
}

TEST_F(SessionTuningDialogsTest, AValueMovedJustBeforeCloseIsTheOneStored) {
  start();
  ffi->ffiModel().pi().version = u"1.4.8"_s;
  setDirect(true);
  openQuality();
  auto* control = waitFor<CustomImageQualityWidget>();
  ASSERT_NE(control, nullptr);
  control->qualitySlider()->setValue(80);
  ASSERT_TRUE(press(u"Close"_s));
  const auto quality = settledCalls("session_set_custom_image_quality");
  ASSERT_EQ(quality.size(), 1u);
  EXPECT_EQ(quality[0]["value"], 80);
  ASSERT_EQ(callsOf("session_set_custom_fps").size(), 1u);
  EXPECT_EQ(callsOf("session_set_custom_fps")[0]["fps"], 30);
  clock.advance(2s);
  EXPECT_EQ(settledCalls("session_set_custom_image_quality").size(), 1u) << "nothing is left to come";
}

TEST_F(SessionTuningDialogsTest, RenameSubmitsTheTrimmedNameUnlessTheValidatorRefusesIt) {
  start();
  QStringList renamed;
  int cancelled = 0;
  auto rename = [&renamed](QString name) -> QCoro::Task<void> {
    renamed << name;
    co_return;
  };
  RenameDialogOptions options;
  options.validator = [](const QString& name) -> std::optional<QString> {
    if (name == u"taken"_s) return u"Name taken"_s;
    return std::nullopt;
  };
  options.onCancel = [&cancelled] { ++cancelled; };
  renameDialog(ffi->dialogManager(), u"old"_s, rename, options);
  auto* name = waitFor<DialogTextField>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), u"old"_s);
  name->lineEdit()->setText(u" taken "_s);
  key(Qt::Key_Return, name->lineEdit());
  EXPECT_EQ(name->errorText(), u"Name taken"_s);
  EXPECT_TRUE(renamed.isEmpty());
  name->lineEdit()->setText(u"  new  "_s);
  key(Qt::Key_Return, name->lineEdit());
  ASSERT_TRUE(pumpUntil([&] { return dialog() == nullptr; }));
  EXPECT_EQ(renamed, QStringList{u"new"_s});
  renameDialog(ffi->dialogManager(), u"old"_s, rename, options);
  ASSERT_NE(waitFor<DialogTextField>(), nullptr);
  key(Qt::Key_Escape);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
