#pragma once

#include <qcoro/qcorotask.h>

#include <QMargins>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/widgets/menu/menu_entry_base.h"

namespace marovane::ui {

// How a switch entry is drawn.
enum class SwitchType { scheckbox };

// A labelled checkbox row over a truth value. Pressing the row asks for the opposite of the
// value shown; changing the box asks for the box's new value. A menu that closes on the press
// closes before the value is written.
class MenuEntrySwitchBase : public MenuEntryBase {
 public:
  MenuEntrySwitchBase(QString label, std::shared_ptr<ObservableBool> current);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;

  // An absent value writes nothing.
  virtual QCoro::Task<void> setOption(std::optional<bool> value) = 0;
  const std::shared_ptr<ObservableBool>& current() const { return current_; }

  SwitchType switchKind = SwitchType::scheckbox;
  QString label;
  std::optional<QMargins> padding;
  std::shared_ptr<ObservableTextStyle> labelStyle;  // made on first build when absent

 protected:
  std::shared_ptr<ObservableBool> current_;
};

// A checkbox entry over a stored setting. It shows what the setting holds: after every write it
// reads the setting back, so a refused write leaves the box showing the stored value.
class MenuEntrySwitch : public MenuEntrySwitchBase {
 public:
  using Read = std::function<QCoro::Task<bool>()>;
  using Write = std::function<QCoro::Task<void>(bool)>;

  // Shows false until the first read completes.
  MenuEntrySwitch(Read readValue, Write writeValue, QString label);
  QCoro::Task<void> setOption(std::optional<bool> value) override;

 private:
  QCoro::Task<void> refresh();

  Read read_;
  Write write_;
};

// A checkbox entry over a value its owner keeps: after the write it shows the value asked for.
class MenuEntrySwitchSync : public MenuEntrySwitchBase {
 public:
  using Write = MenuEntrySwitch::Write;

  MenuEntrySwitchSync(Write writeValue, std::shared_ptr<ObservableBool> current, QString label);
  QCoro::Task<void> setOption(std::optional<bool> value) override;

 private:
  Write write_;
};

}  // namespace marovane::ui
