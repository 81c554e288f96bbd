#pragma once

#include <QWidget>
#include <memory>

#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

// The Network tab: the ID/relay server settings, the proxy, WebSocket transport, and with an own
// server the insecure TLS fallback and UDP switches. Locked like the Security tab.
class NetworkSettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit NetworkSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

  bool locked() const { return locked_; }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QWidget* networkCard();
  // The rows shown only with an own server, once the core has said so.
  QWidget* ownServerRows(bool dividerFirst);
  QWidget* switchRow(const QString& title, const QString& option, const QString& tip);

  bool locked_ = false;
};

}  // namespace marovane::ui
