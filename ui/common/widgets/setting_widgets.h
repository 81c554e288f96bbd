#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/ui_clock.h"
#include "base/value_debouncer.h"
#include "common/widgets/shared_routines.h"

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QSlider;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OptionHelpers;

// The setting controls that the settings page (defaults of new sessions) and a session's own
// dialogs share.

// The trackpad speed in percent, 10 to 1000: a slider in steps of 10 and a number field. The
// holder outlives the control and carries the value to its owner.
class TrackpadSpeedWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMin = 10;
  static constexpr int kMax = 1000;

  struct Callbacks {
    // Given the value once 1 s passed without a further change of the slider or a submit.
    std::function<void(int)> debounced{};
    // Given the field's text after every change of it.
    std::function<void(const QString&)> onText{};
    // Given the field's text when the user submits it; then nothing else happens on a submit.
    std::function<void(const QString&)> onSubmit{};
  };

  TrackpadSpeedWidget(std::shared_ptr<int> value, UiClock clock, Callbacks callbacks, QWidget* parent = nullptr);

  QSlider* slider() const { return slider_; }
  QLineEdit* field() const { return field_; }
  // What moving the slider to `value` does: clamp, hold, show and hand to the debouncer.
  void apply(int value);

 private:
  void edited(const QString& text);
  void submitted();
  void showOnSlider(int value);

  std::shared_ptr<int> value_;
  Callbacks callbacks_;
  ValueDebouncer debouncer_;
  QSlider* slider_ = nullptr;
  QLineEdit* field_ = nullptr;
};

// The custom image quality (10 to 100 percent, or to 2000 with "More") and frame rate (5 to 120)
// sliders; each change reaches its callback through its own 1 s debouncer. A slider without a
// callback is disabled.
class CustomImageQualityWidget : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::function<void(int)> onFps{};
    std::function<void(int)> onQuality{};
    bool showFps = true;
    bool showMoreQuality = true;
    double initialFps = 30;
    double initialQuality = 50;
  };

  CustomImageQualityWidget(const TranslateText& translate, UiClock clock, Options options, QWidget* parent = nullptr);
  // A value still waiting for its quiet period is handed on as the control goes.
  ~CustomImageQualityWidget() override;

  int quality() const { return quality_; }
  int fps() const { return fps_; }
  bool more() const { return more_; }
  QSlider* qualitySlider() const { return qualitySlider_; }
  QSlider* fpsSlider() const { return fpsSlider_; }
  QCheckBox* moreBox() const { return moreBox_; }
  void setMore(bool more);
  // Hands the values waiting for their quiet period to their callbacks now.
  void flush();

 private:
  void setQuality(int quality);
  void setFps(int fps);
  void configureQualitySlider();

  int quality_;
  int fps_;
  bool more_;
  std::function<void(int)> onQuality_;
  std::function<void(int)> onFps_;
  ValueDebouncer qualityDebouncer_;
  ValueDebouncer fpsDebouncer_;
  QSlider* qualitySlider_ = nullptr;
  QLabel* qualityText_ = nullptr;
  QSlider* fpsSlider_ = nullptr;
  QLabel* fpsText_ = nullptr;
  QCheckBox* moreBox_ = nullptr;
};

// The sliders of a setting control fill the part they travelled with `accent`, the theme's
// colour, not the toolkit's.
void paintSliders(QWidget* control, const QColor& accent);

// The control bound to the defaults "custom_image_quality" and "custom-fps" of new sessions.
CustomImageQualityWidget* customImageQualitySetting(bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                                    const TranslateText& translate, UiClock clock);
// A stored quality or frame rate: a decimal number with a fractional part ("55.0").
QString defaultSettingNumber(double value);

// The on/off defaults of new sessions, as (label key, option key) in their order.
std::vector<std::pair<QString, QString>> otherDefaultSettings(OptionHelpers& options);
QString getOtherDefaultSettingOption(bridge::MarovaneImpl& bridge, const QString& key);
QCoro::Task<void> setOtherDefaultSettingOption(bridge::MarovaneImpl& bridge, QString key, QString value);
bool isOtherDefaultSettingReadOnly(bridge::MarovaneImpl& bridge, OptionHelpers& options, const QString& key);

}  // namespace marovane::ui
