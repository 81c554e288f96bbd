#include "snapshot_steps.h"

#include <array>
#include <utility>

namespace {

struct StepOption {
  const char* name;
  SnapshotStep::Kind kind;
  int values;
};

constexpr std::array kOptions{
    StepOption{"--wait", SnapshotStep::Kind::Wait, 1},
    StepOption{"--click", SnapshotStep::Kind::Click, 1},
    StepOption{"--right-click", SnapshotStep::Kind::RightClick, 1},
    StepOption{"--input", SnapshotStep::Kind::Input, 1},
    StepOption{"--key", SnapshotStep::Kind::Key, 1},
    StepOption{"--texts", SnapshotStep::Kind::Texts, 0},
    StepOption{"--controls", SnapshotStep::Kind::Controls, 0},
    StepOption{"--menu", SnapshotStep::Kind::Menu, 1},
    StepOption{"--tab-menu", SnapshotStep::Kind::TabMenu, 0},
    StepOption{"--touch", SnapshotStep::Kind::Touch, 1},
    StepOption{"--dialog", SnapshotStep::Kind::Dialog, 1},
    StepOption{"--type", SnapshotStep::Kind::Type, 1},
    StepOption{"--set-password", SnapshotStep::Kind::SetPassword, 2},
    StepOption{"--file-panes", SnapshotStep::Kind::FilePanes, 0},
    StepOption{"--send", SnapshotStep::Kind::Send, 1},
};

const StepOption* optionNamed(const QString& argument) {
  for (const StepOption& option : kOptions) {
    if (argument == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

}  // namespace

ParsedSnapshotArguments parseSnapshotArguments(const QStringList& arguments) {
  SnapshotArguments parsed;
  qsizetype at = 0;
  while (at < arguments.size()) {
    const StepOption* option = optionNamed(arguments.at(at));
    if (option == nullptr) break;
    SnapshotStep step{option->kind, {}};
    if (option->values > 0) {
      if (at + option->values >= arguments.size()) {
        return {std::nullopt, QStringLiteral("%1 needs %2").arg(arguments.at(at), option->values == 1 ? QStringLiteral("a value") : QStringLiteral("two values"))};
      }
      step.argument = arguments.at(at + 1);
      if (option->values == 2) step.second = arguments.at(at + 2);
      at += option->values;
    }
    if (step.kind == SnapshotStep::Kind::Wait) {
      bool number = false;
      const int ms = step.argument.toInt(&number);
      if (!number || ms < 0) return {std::nullopt, QStringLiteral("--wait needs milliseconds, not %1").arg(step.argument)};
    }
    parsed.steps.push_back(std::move(step));
    ++at;
  }
  parsed.launchArguments = arguments.mid(at);
  return {std::move(parsed), {}};
}
