#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "common/widgets/shared_routines.h"

class QKeyEvent;

namespace marovane::ui {

class OverlayDialogManager;

// The stored name of the key an event's physical key is; none for a key that cannot be bound.
std::optional<QString> shortcutKeyNameForEvent(const QKeyEvent& event);

// A saved recording: the new binding {"action", "mods", "key"} and the action that had the same
// combination, whose binding the caller removes.
struct RecordingResult {
  nlohmann::ordered_json binding;
  std::optional<QString> conflictActionId;
};

// What the recording dialog holds: the last key pressed with the modifiers held at that moment.
class ShortcutRecorder {
 public:
  enum class Reaction { none, recorded, cancel };
  enum class Status { pressKeys, unsupported, needsModifier, conflict, valid };

  // `bindings`: the current list, searched for a combination another action already has.
  ShortcutRecorder(QString actionId, nlohmann::ordered_json bindings);

  // Every key event reaches this while the dialog has the keys.
  Reaction onKeyEvent(const QKeyEvent& event);

  const std::set<QString>& mods() const { return mods_; }
  const std::optional<QString>& key() const { return key_; }
  const std::optional<QString>& unsupportedLabel() const { return unsupported_; }
  bool canSave() const { return key_.has_value() && !mods_.empty(); }
  std::optional<QString> conflictActionId() const;
  Status status() const;
  // "Cmd+Shift+K"; the translated press-keys tip while nothing is recorded.
  QString formatCombo(const TranslateText& translate) const;
  // The binding to store; none unless a key and a modifier are recorded.
  std::optional<RecordingResult> result() const;

 private:
  QString actionId_;
  nlohmann::ordered_json bindings_;
  std::set<QString> mods_;
  std::optional<QString> key_;
  std::optional<QString> unsupported_;
};

// "Cmd / Control / Option / Shift", the modifiers a shortcut needs one of.
QString shortcutModifierPrefix();

// Records one key combination for an action, modally: every key pressed goes to the dialog
// (Enter and Tab included); Escape or Cancel end it without a result.
QCoro::Task<std::optional<RecordingResult>> showRecordingDialog(OverlayDialogManager& dialogs, QString actionId,
                                                                QString actionLabel,
                                                                std::function<QString(const QString&)> labelFor,
                                                                nlohmann::ordered_json bindings);

}  // namespace marovane::ui
