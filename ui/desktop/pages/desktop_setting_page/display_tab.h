#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

// The Display tab: the defaults with which new remote sessions start (view and scroll style,
// image quality, codec, trackpad speed and the on/off defaults) and this computer's privacy-mode
// implementation. Every card reads the core's value whenever the tab builds.
class DisplaySettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit DisplaySettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  // A card of radio rows over one default session option.
  QWidget* radioCard(const QString& title, std::string_view key,
                     const std::vector<std::pair<QString, QString>>& rows, const std::vector<QWidget*>& after = {});
  QWidget* scrollStyleCard();
  QWidget* imageQualityCard();
  QWidget* codecCard();
  QWidget* trackpadCard();
  QWidget* privacyModeCard();
  QWidget* otherDefaultsCard();
  QString userDefault(std::string_view key) const;
  void storeUserDefault(QString key, QString value);
};

// The codec rows the core can decode in hardware, after Auto, VP8, VP9 and AV1; none when its
// answer cannot be read (logged).
std::vector<std::pair<QString, QString>> hardwareCodecRows(const QString& supported);
// The privacy-mode implementations as (key, label) pairs; none when the answer is no list (logged).
std::optional<std::vector<std::pair<QString, QString>>> privacyModeImpls(const QString& supported);

}  // namespace marovane::ui
