#include "snapshot_steps.h"

#include <array>
#include <utility>

namespace {

struct StepOption {
  const char* name;
  SnapshotStep::Kind kind;
  bool takesValue;
};

constexpr std::array kOptions{
    StepOption{"--wait", SnapshotStep::Kind::Wait, true},
    StepOption{"--click", SnapshotStep::Kind::Click, true},
    StepOption{"--right-click", SnapshotStep::Kind::RightClick, true},
    StepOption{"--input", SnapshotStep::Kind::Input, true},
    StepOption{"--key", SnapshotStep::Kind::Key, true},
    StepOption{"--texts", SnapshotStep::Kind::Texts, false},
    StepOption{"--controls", SnapshotStep::Kind::Controls, false},
    StepOption{"--menu", SnapshotStep::Kind::Menu, true},
    StepOption{"--tab-menu", SnapshotStep::Kind::TabMenu, false},
    StepOption{"--touch", SnapshotStep::Kind::Touch, true},
    // Types into the first sub-window once its terminal has opened; \r, \n, \t and \e stand for
    // Return, Line Feed, Tab and Escape.
    StepOption{"--type", SnapshotStep::Kind::Type, true},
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
    if (option->takesValue) {
      if (at + 1 >= arguments.size()) return {std::nullopt, QStringLiteral("%1 needs a value").arg(arguments.at(at))};
      step.argument = arguments.at(at + 1);
      ++at;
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
