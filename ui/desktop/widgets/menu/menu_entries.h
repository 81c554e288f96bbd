#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marovane::ui {

// A truth value shared between a menu entry and its owner; entries redraw when it changes.
class ObservableBool : public QObject {
  Q_OBJECT
 public:
  explicit ObservableBool(bool value = false) : value_(value) {}
  bool value() const { return value_; }
  void set(bool value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed(value);
  }
 Q_SIGNALS:
  void changed(bool value);

 private:
  bool value_;
};

struct MenuConfig {
  double dividerHeight = 3;
  std::optional<double> entryWidth{};
};

// What an entry needs of the open menu: closing it before a chosen action runs.
struct MenuHost {
  std::function<bool()> canPop = [] { return true; };
  std::function<void()> pop = [] {};
};

class MenuEntryBase {
 public:
  virtual ~MenuEntryBase() = default;
  virtual std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host) = 0;

  bool dismissOnClicked = false;
  std::function<void()> afterDismissed;
  std::shared_ptr<ObservableBool> enabled;  // none: enabled

 protected:
  bool isEnabled() const { return !enabled || enabled->value(); }
  // Closes the menu (when this entry closes it) before the entry's action runs.
  void tryPop(const MenuHost& host) const;
};

class MenuEntryDivider : public MenuEntryBase {
 public:
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host) override;
};

class MenuEntryButton : public MenuEntryBase {
 public:
  MenuEntryButton(QString label, std::function<void()> onChosen) : label_(std::move(label)), onChosen_(std::move(onChosen)) {}
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host) override;

 private:
  QString label_;
  std::function<void()> onChosen_;
};

// A checkbox entry over a stored setting. It shows what the setting holds: after every write it
// reads the setting back, so a refused write leaves the box showing the stored value.
class MenuEntrySwitch : public MenuEntryBase {
 public:
  using Read = std::function<QCoro::Task<bool>()>;
  using Write = std::function<QCoro::Task<void>(bool)>;

  MenuEntrySwitch(Read readValue, Write writeValue, QString label);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host) override;

  // An absent value writes nothing.
  QCoro::Task<void> setOption(std::optional<bool> value);
  const std::shared_ptr<ObservableBool>& current() const { return current_; }

 private:
  QCoro::Task<void> refresh();

  Read read_;
  Write write_;
  QString label_;
  std::shared_ptr<ObservableBool> current_ = std::make_shared<ObservableBool>(false);
};

}  // namespace marovane::ui
