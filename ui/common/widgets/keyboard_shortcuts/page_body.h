#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/widgets/keyboard_shortcuts/keyboard_shortcut_actions.h"
#include "common/widgets/shared_routines.h"

class QVBoxLayout;

namespace marovane::ui {

class OverlayDialogManager;
class WindowContext;

// The switches of the stored option that belong to the session model: reading them, and writing
// them (which also makes the core reload the bindings).
struct ShortcutSwitches {
  std::function<bool()> isEnabled;
  std::function<bool()> isPassThrough;
  std::function<QCoro::Task<void>(bool)> setEnabled;
  std::function<QCoro::Task<void>(bool)> setPassThrough;
  ShortcutPlatformCapabilities capabilities;
};

struct KeyboardShortcutsPageBodySettings {
  // Compact rows (desktop) or list tiles (touch).
  bool compact = true;
  // The edit buttons' tooltip; the translated "Edit" without one.
  std::optional<QString> editTooltip{};
  // Shown first, 12 px above the rest; the body takes it over.
  QWidget* header = nullptr;
  // The two switches of the option at the top.
  bool showSwitches = false;
};

// Every bindable session action, grouped as in the catalogue, with its binding and buttons to
// record or clear it. Every change is written to the local option "keyboard-shortcuts" at once
// (other keys of the stored object are kept), the core reloads it, and the body is built again
// from the store. An unreadable option reads as shortcuts off without bindings and is replaced
// by the next write.
class KeyboardShortcutsPageBody : public QScrollArea {
  Q_OBJECT
 public:
  KeyboardShortcutsPageBody(WindowContext& context, OverlayDialogManager& dialogs, ShortcutSwitches switches,
                            KeyboardShortcutsPageBodySettings settings = {}, QWidget* parent = nullptr);

  // Asks first; on OK the bindings become the core's defaults for this platform.
  QCoro::Task<void> resetToDefaultsWithConfirm();
  QCoro::Task<void> resetToDefaults();
  QCoro::Task<void> onEdit(KeyboardShortcutActionEntry entry);
  QCoro::Task<void> onClear(KeyboardShortcutActionEntry entry);
  // Removes the action's binding (and `clearActionId`'s), then appends `binding` when given.
  QCoro::Task<void> setBinding(QString actionId, std::optional<nlohmann::ordered_json> binding,
                               std::optional<QString> clearActionId = std::nullopt);
  nlohmann::ordered_json readJson() const;
  QCoro::Task<void> writeJson(nlohmann::ordered_json object);
  QString labelFor(const QString& actionId) const;
  KeyboardShortcutActionGroups groupsForCurrentPlatform() const;

  void rebuild();

 private:
  void buildGroup(QVBoxLayout* column, const KeyboardShortcutActionGroup& group);
  void buildHeading(QVBoxLayout* column, const QString& title, bool subgroup);
  QWidget* buildRow(const KeyboardShortcutActionEntry& entry, int indent);
  QWidget* toggleRow(const QString& label, bool value, std::function<void(bool)> changed);
  void setEnabled(bool value);
  void setPassThrough(bool value);
  // Builds the body again once the write is done.
  void rebuildAfter(QCoro::Task<void> writing, const char* what);
  QString tr(const QString& text) const { return translate_(text); }

  WindowContext& context_;
  QPointer<OverlayDialogManager> dialogs_;
  ShortcutSwitches switches_;
  KeyboardShortcutsPageBodySettings settings_;
  TranslateText translate_;
  QPointer<QWidget> header_;
};

}  // namespace marovane::ui
