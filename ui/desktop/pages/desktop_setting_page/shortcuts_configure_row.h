#pragma once

#include <QPushButton>
#include <memory>

namespace marovane::ui {

struct SettingsEnv;

// The row "Configure shortcuts..." with a forward arrow: it opens the keyboard-shortcut page on
// the settings page's own page stack.
class ShortcutsConfigureRow : public QPushButton {
  Q_OBJECT
 public:
  explicit ShortcutsConfigureRow(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<SettingsEnv> env_;
};

}  // namespace marovane::ui
