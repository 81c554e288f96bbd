#pragma once

#include <QString>
#include <memory>

#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

// What the About tab shows of the program, as the core tells it.
struct AboutFacts {
  QString license;
  QString version;
  QString buildDate;
  QString fingerprint;
  QString myId;
};

// The copyright line of this build: the year it was built in and the maker's legal name.
QString copyrightLine();

// The About tab: version, build date, fingerprint and ID, the privacy statement and web site,
// and the copyright line followed by the licence text. Empty until the core has told all of
// them; a failure leaves it empty.
class AboutSettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit AboutSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QWidget* aboutCard(const AboutFacts& facts);
};

// Asks the core one after the other.
QCoro::Task<AboutFacts> readAboutFacts(std::shared_ptr<SettingsEnv> env);

}  // namespace marovane::ui
