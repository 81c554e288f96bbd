#include "common/view_elements/preset_password_warning.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/view_colors.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

QWidget* buildPresetPasswordWarningBox(const QString& removeWarningOption, const TranslateText& translate) {
  if (removeWarningOption != QLatin1String("N")) return nullptr;
  auto* box = new QWidget();
  box->setObjectName(QStringLiteral("presetPasswordWarning"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#presetPasswordWarning { background: %1; border-radius: 6px; }"
                                    "#presetPasswordWarning QLabel { color: %2; background: transparent; }")
                         .arg(kWarningYellow.name(), kErrorRed.name()));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);

  auto* title = new QLabel();
  showTranslated(title, QStringLiteral("Security Alert"), translate);
  title->setObjectName(QStringLiteral("presetPasswordWarningTitle"));
  QFont font = title->font();
  font.setPixelSize(18);
  font.setBold(true);
  title->setFont(font);
  column->addWidget(title);

  auto* text = new QLabel();
  showTranslated(text, QStringLiteral("preset_password_warning"), translate);
  text->setObjectName(QStringLiteral("presetPasswordWarningText"));
  text->setWordWrap(true);
  column->addWidget(text);
  return box;
}

PresetPasswordQueries presetPasswordQueries(bridge::MarovaneImpl& bridge) {
  return {[&bridge] { return bridge.isPresetPassword(); },
          [&bridge](const QString& key) { return valueOrLog(bridge.mainGetBuildinOption(key), QString()); }};
}

namespace {

QCoro::Task<void> askPresetPassword(QPointer<PresetPasswordWarning> self, PresetPasswordQueries queries,
                                    std::function<void(bool inUse, QString error)> done) {
  bool inUse = false;
  QString error;
  try {
    inUse = co_await queries.isPresetPassword();
  } catch (...) {
    error = QString::fromStdString(bridge::errorText(std::current_exception()));
  }
  if (self) done(inUse, error);
}

}  // namespace

PresetPasswordWarning::PresetPasswordWarning(PresetPasswordQueries queries, TranslateText translate, QWidget* parent)
    : QWidget(parent), queries_(std::move(queries)), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("presetPasswordCheck"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new QProgressBar();
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(120, 4);
  showStage(Stage::waiting, spinner);

  QPointer<PresetPasswordWarning> self(this);
  askPresetPassword(self, queries_, [self](bool inUse, QString error) {
    if (!error.isEmpty()) {
      auto* label = new QLabel(QStringLiteral("Error: ") + error);
      label->setWordWrap(true);
      self->showStage(Stage::failed, label);
      return;
    }
    QWidget* box = inUse ? buildPresetPasswordWarningBox(
                               self->queries_.builtinOption(optionKey(keys::kRemovePresetPasswordWarning)),
                               self->translate_)
                         : nullptr;
    self->showStage(box ? Stage::warning : Stage::nothing, box);
  });
}

void PresetPasswordWarning::showStage(Stage stage, QWidget* content) {
  stage_ = stage;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  if (content_) layout()->addWidget(content_);
}

PresetPasswordWarning* buildPresetPasswordWarning(PresetPasswordQueries queries, TranslateText translate) {
  return new PresetPasswordWarning(std::move(queries), std::move(translate));
}

}  // namespace marovane::ui
