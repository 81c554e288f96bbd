#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The scripted steps of the snapshot tool, given before the launch arguments.
struct SnapshotStep {
  enum class Kind { Wait, Click, RightClick, Input, Key, Texts, Controls, Menu, TabMenu, Touch, Dialog, Type, SetPassword,
                    FilePanes, Send };
  Kind kind;
  QString argument;  // the text, key, tooltip, touch script, dialog or milliseconds; empty for the listing steps
  QString second{};  // the second value of a step that takes two (--set-password's confirmation)
  bool operator==(const SnapshotStep&) const = default;
};

struct SnapshotArguments {
  std::vector<SnapshotStep> steps;
  QStringList launchArguments;  // everything from the first argument that is no step
};

// Reads the steps from the front of `arguments`; the first argument that is no step starts the
// launch arguments. A step without its value, or a wait that is no number of milliseconds, gives
// the error text instead.
struct ParsedSnapshotArguments {
  std::optional<SnapshotArguments> arguments;
  QString error;
};
ParsedSnapshotArguments parseSnapshotArguments(const QStringList& arguments);
