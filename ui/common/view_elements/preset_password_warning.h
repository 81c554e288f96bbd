#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>

#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The yellow security alert shown while the machine still uses a preset password; nothing
// unless the built-in option "remove-preset-password-warning" reads exactly "N".
QWidget* buildPresetPasswordWarningBox(const QString& removeWarningOption, const TranslateText& translate);

// What the warning asks of the core.
struct PresetPasswordQueries {
  std::function<QCoro::Task<bool>()> isPresetPassword{};
  std::function<QString(const QString& key)> builtinOption{};
};
PresetPasswordQueries presetPasswordQueries(bridge::MarovaneImpl& bridge);

// Asks whether a preset password is in use: a progress indicator while waiting, "Error: " and
// the error when the question failed, the warning box when it is in use, else nothing.
class PresetPasswordWarning : public QWidget {
  Q_OBJECT
 public:
  enum class Stage { waiting, failed, warning, nothing };

  PresetPasswordWarning(PresetPasswordQueries queries, TranslateText translate, QWidget* parent = nullptr);
  Stage stage() const { return stage_; }

 private:
  void showStage(Stage stage, QWidget* content);

  PresetPasswordQueries queries_;
  TranslateText translate_;
  Stage stage_ = Stage::waiting;
  QWidget* content_ = nullptr;
};

PresetPasswordWarning* buildPresetPasswordWarning(PresetPasswordQueries queries, TranslateText translate);

}  // namespace marovane::ui
