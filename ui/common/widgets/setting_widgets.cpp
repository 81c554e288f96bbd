#include "common/widgets/setting_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "common/options/option_helpers.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "consts/option_keys.h"
#include "consts/ui_option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr std::chrono::seconds kQuietPeriod{1};
constexpr int kQualityMin = 10;
constexpr int kQualityMax = 100;
constexpr int kQualityMoreMax = 2000;
constexpr int kFpsMin = 5;
constexpr int kFpsMax = 120;

QString key(std::string_view name) { return QString(optionKey(name)); }

// A slider that moves in whole steps of `step` from `minimum`.
QSlider* steppedSlider(int minimum, int maximum, int step) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(minimum, maximum);
  slider->setSingleStep(step);
  slider->setPageStep(step);
  slider->setTickInterval(step);
  return slider;
}

int snapped(int value, int minimum, int step) {
  return minimum + int(std::lround(double(value - minimum) / step)) * step;
}

std::optional<double> parseNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

TrackpadSpeedWidget::TrackpadSpeedWidget(std::shared_ptr<int> value, UiClock clock, Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      callbacks_(std::move(callbacks)),
      debouncer_(std::move(clock), kQuietPeriod, *value_, [this](int speed) {
        if (callbacks_.debounced) callbacks_.debounced(speed);
      }) {
  setObjectName(QStringLiteral("TrackpadSpeedWidget"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  slider_ = steppedSlider(kMin, kMax, 10);
  showOnSlider(*value_);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("trackpadSpeedField"));
  field_->setFixedWidth(60);
  field_->setValidator(new QIntValidator(0, 99999, field_));
  if (field_->text().isEmpty()) field_->setText(QString::number(*value_));
  row->addWidget(slider_, 1);
  row->addWidget(field_);
  row->addWidget(new QLabel(QStringLiteral("%")));
  connect(slider_, &QSlider::valueChanged, this, [this](int moved) {
    if (moved != *value_) apply(snapped(moved, kMin, 10));
  });
  connect(field_, &QLineEdit::textEdited, this, &TrackpadSpeedWidget::edited);
  connect(field_, &QLineEdit::returnPressed, this, &TrackpadSpeedWidget::submitted);
}

void TrackpadSpeedWidget::showOnSlider(int value) {
  const QSignalBlocker quiet(slider_);
  slider_->setValue(std::clamp(value, kMin, kMax));
}

void TrackpadSpeedWidget::apply(int value) {
  const int speed = std::clamp(value, kMin, kMax);
  *value_ = speed;
  showOnSlider(speed);
  field_->setText(QString::number(speed));
  if (callbacks_.debounced) debouncer_.setValue(speed);
  if (callbacks_.onText) callbacks_.onText(field_->text());
}

void TrackpadSpeedWidget::edited(const QString& text) {
  if (callbacks_.onText) callbacks_.onText(text);
  bool ok = false;
  const int speed = text.trimmed().toInt(&ok);
  if (!ok || speed < kMin || speed > kMax) return;
  *value_ = speed;
  showOnSlider(speed);
}

void TrackpadSpeedWidget::submitted() {
  if (callbacks_.onSubmit) {
    callbacks_.onSubmit(field_->text());
    return;
  }
  if (callbacks_.onText) return;
  bool ok = false;
  const int speed = field_->text().trimmed().toInt(&ok);
  if (ok) apply(speed);
}

CustomImageQualityWidget::CustomImageQualityWidget(const TranslateText& translate, UiClock clock, Options options,
                                                   QWidget* parent)
    : QWidget(parent),
      quality_(0),
      fps_(0),
      more_(false),
      onQuality_(options.onQuality),
      onFps_(options.onFps),
      qualityDebouncer_(clock, kQuietPeriod, 0, [callback = options.onQuality](int value) {
        if (callback) callback(value);
      }),
      fpsDebouncer_(clock, kQuietPeriod, 0, [callback = options.onFps](int value) {
        if (callback) callback(value);
      }) {
  setObjectName(QStringLiteral("customImageQuality"));
  double q = options.initialQuality;
  if (q < kQualityMin || q > (options.showMoreQuality ? kQualityMoreMax : kQualityMax)) q = 50;
  double f = options.initialFps;
  if (f < kFpsMin || f > kFpsMax) f = 30;
  quality_ = int(std::lround(q));
  fps_ = int(std::lround(f));
  more_ = quality_ > kQualityMax;
  qualityDebouncer_.seed(quality_);
  fpsDebouncer_.seed(fps_);

  // One grid for both rows: the two sliders end at the same place, whatever follows them.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(0, 1);
  qualitySlider_ = new QSlider(Qt::Horizontal);
  qualitySlider_->setAccessibleName(translate(QStringLiteral("Bitrate")));
  qualitySlider_->setEnabled(static_cast<bool>(options.onQuality));
  configureQualitySlider();
  qualityText_ = new QLabel;
  qualityText_->setFixedWidth(50);
  grid->addWidget(qualitySlider_, 0, 0);
  grid->addWidget(qualityText_, 0, 1);
  grid->addWidget(new QLabel(translate(QStringLiteral("Bitrate"))), 0, 2);
  if (options.showMoreQuality) {
    moreBox_ = dialog_parts::checkRow(translate(QStringLiteral("More")), more_);
    connect(moreBox_, &QCheckBox::toggled, this, &CustomImageQualityWidget::setMore);
    grid->addWidget(moreBox_, 0, 3);
  }
  connect(qualitySlider_, &QSlider::valueChanged, this, [this](int moved) {
    setQuality(snapped(moved, kQualityMin, more_ ? 10 : 5));
    qualityDebouncer_.setValue(quality_);
  });
  qualityText_->setText(QStringLiteral("%1%").arg(quality_));

  if (options.showFps) {
    fpsSlider_ = steppedSlider(kFpsMin, kFpsMax, 5);
    fpsSlider_->setAccessibleName(translate(QStringLiteral("FPS")));
    fpsSlider_->setEnabled(static_cast<bool>(options.onFps));
    fpsSlider_->setValue(fps_);
    fpsText_ = new QLabel(QString::number(fps_));
    fpsText_->setFixedWidth(50);
    grid->addWidget(fpsSlider_, 1, 0);
    grid->addWidget(fpsText_, 1, 1);
    grid->addWidget(new QLabel(translate(QStringLiteral("FPS"))), 1, 2);
    connect(fpsSlider_, &QSlider::valueChanged, this, [this](int moved) {
      setFps(snapped(moved, kFpsMin, 5));
      fpsDebouncer_.setValue(fps_);
    });
  }
}

CustomImageQualityWidget::~CustomImageQualityWidget() { flush(); }

void CustomImageQualityWidget::flush() {
  if (const std::optional<int> quality = qualityDebouncer_.takePending(); quality && onQuality_) onQuality_(*quality);
  if (const std::optional<int> fps = fpsDebouncer_.takePending(); fps && onFps_) onFps_(*fps);
}

void CustomImageQualityWidget::configureQualitySlider() {
  const QSignalBlocker quiet(qualitySlider_);
  const int step = more_ ? 10 : 5;
  qualitySlider_->setRange(kQualityMin, more_ ? kQualityMoreMax : kQualityMax);
  qualitySlider_->setSingleStep(step);
  qualitySlider_->setPageStep(step);
  qualitySlider_->setValue(quality_);
}

void CustomImageQualityWidget::setQuality(int quality) {
  quality_ = quality;
  if (qualityText_ != nullptr) qualityText_->setText(QStringLiteral("%1%").arg(quality_));
}

void CustomImageQualityWidget::setFps(int fps) {
  fps_ = fps;
  if (fpsText_ != nullptr) fpsText_->setText(QString::number(fps_));
}

void CustomImageQualityWidget::setMore(bool more) {
  more_ = more;
  if (!more_ && quality_ > kQualityMax) setQuality(kQualityMax);
  configureQualitySlider();
  if (moreBox_ != nullptr && moreBox_->isChecked() != more_) {
    const QSignalBlocker quiet(moreBox_);
    moreBox_->setChecked(more_);
  }
  qualityDebouncer_.setValue(quality_);
}

void paintSliders(QWidget* control, const QColor& accent) {
  for (QSlider* slider : control->findChildren<QSlider*>()) {
    QPalette colours = slider->palette();
    colours.setColor(QPalette::Highlight, accent);
    slider->setPalette(colours);
  }
}

QString defaultSettingNumber(double value) {
  if (std::floor(value) == value) return QString::number(value, 'f', 1);
  return QString::number(value, 'g', 15);
}

CustomImageQualityWidget* customImageQualitySetting(bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                                    const TranslateText& translate, UiClock clock) {
  const QString qualityKey = key(keys::kCustomImageQuality);
  const QString fpsKey = key(keys::kCustomFps);
  const double quality =
      parseNumber(valueOrLog(bridge.mainGetUserDefaultOption(qualityKey), QString())).value_or(50);
  const double fps = parseNumber(valueOrLog(bridge.mainGetUserDefaultOption(fpsKey), QString())).value_or(30);
  auto store = [&bridge](QString name) {
    return [&bridge, name](int value) {
      bridge::runLogged(bridge.mainSetUserDefaultOption(name, defaultSettingNumber(value)), "main_set_user_default_option");
    };
  };
  CustomImageQualityWidget::Options made;
  if (!options.isOptionFixed(qualityKey)) made.onQuality = store(qualityKey);
  if (!options.isOptionFixed(fpsKey)) made.onFps = store(fpsKey);
  made.initialQuality = quality;
  made.initialFps = fps;
  return new CustomImageQualityWidget(translate, std::move(clock), std::move(made));
}

std::vector<std::pair<QString, QString>> otherDefaultSettings(OptionHelpers& options) {
  std::vector<std::pair<QString, QString>> list = {
      {QStringLiteral("View Mode"), key(keys::kViewOnly)},
      {QStringLiteral("show_monitors_tip"), key(keys::kShowMonitorsToolbar)},
      {QStringLiteral("Collapse toolbar"), key(keys::kCollapseToolbar)},
      {QStringLiteral("Show remote cursor"), key(keys::kShowRemoteCursor)},
      {QStringLiteral("Follow remote cursor"), key(keys::kFollowRemoteCursor)},
      {QStringLiteral("Follow remote window focus"), key(keys::kFollowRemoteWindow)},
      {QStringLiteral("Zoom cursor"), key(keys::kZoomCursor)},
      {QStringLiteral("Show quality monitor"), key(keys::kShowQualityMonitor)},
  };
  if (!options.orlenaAudioDisabled()) list.emplace_back(QStringLiteral("Mute"), key(keys::kDisableAudio));
  const std::pair<QString, QString> rest[] = {
      {QStringLiteral("Enable file copy and paste"), key(keys::kEnableFileCopyPaste)},
      {QStringLiteral("Disable clipboard"), key(keys::kDisableClipboard)},
      {QStringLiteral("Lock after session end"), key(keys::kLockAfterSessionEnd)},
      {QStringLiteral("Privacy mode"), key(keys::kPrivacyMode)},
      {QStringLiteral("True color (4:4:4)"), key(keys::kI444)},
      {QStringLiteral("Reverse mouse wheel"), key(keys::kReverseMouseWheel)},
      {QStringLiteral("swap-left-right-mouse"), key(keys::kSwapLeftRightMouse)},
      {QStringLiteral("Show displays as individual windows"), key(keys::kDisplaysAsIndividualWindows)},
      {QStringLiteral("Use all my displays for the remote session"), key(keys::kUseAllMyDisplaysForTheRemoteSession)},
      {QStringLiteral("Keep terminal sessions on disconnect"), key(keys::kTerminalPersistent)},
      {QStringLiteral("Allow terminal apps to copy to clipboard"), key(ui_keys::kAllowTerminalClipboardWrite)},
  };
  list.insert(list.end(), std::begin(rest), std::end(rest));
  return list;
}

QString getOtherDefaultSettingOption(bridge::MarovaneImpl& bridge, const QString& name) {
  if (name == key(ui_keys::kAllowTerminalClipboardWrite)) return valueOrLog(bridge.mainGetLocalOption(name), QString());
  return valueOrLog(bridge.mainGetUserDefaultOption(name), QString());
}

QCoro::Task<void> setOtherDefaultSettingOption(bridge::MarovaneImpl& bridge, QString name, QString value) {
  if (name == key(ui_keys::kAllowTerminalClipboardWrite)) {
    QCoro::Task<void> storing =
        bridge.mainSetLocalOption(name, value == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"));
    co_await std::move(storing);
    co_return;
  }
  QCoro::Task<void> storing = bridge.mainSetUserDefaultOption(name, value);
  co_await std::move(storing);
}

bool isOtherDefaultSettingReadOnly(bridge::MarovaneImpl& bridge, OptionHelpers& options, const QString& name) {
  if (options.isOptionFixed(name)) return true;
  return name == key(ui_keys::kAllowTerminalClipboardWrite) && valueOrLog(bridge.isDisableSettings(), false);
}

}  // namespace marovane::ui
