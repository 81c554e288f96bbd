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
    StepOption{"--account-models", SnapshotStep::Kind::AccountModels, false},
};

// The account steps as the steps a user takes. Adds them and returns how many arguments they
// took, or the error.
struct Expanded {
  qsizetype taken = 0;
  QString error;
};

Expanded expandAccountStep(const QStringList& arguments, qsizetype at, std::vector<SnapshotStep>& steps) {
  using Kind = SnapshotStep::Kind;
  const QString& name = arguments.at(at);
  const auto value = [&](qsizetype offset) { return at + offset < arguments.size() ? arguments.at(at + offset) : QString(); };
  if (name == QLatin1String("--dialog")) {
    if (value(1) != QLatin1String("login")) return {0, QStringLiteral("--dialog knows: login")};
    steps.push_back({Kind::OpenLogin, QStringLiteral("picture")});
    return {2, {}};
  }
  if (name == QLatin1String("--login-with")) {
    if (at + 1 >= arguments.size()) return {0, QStringLiteral("--login-with needs a provider")};
    steps.push_back({Kind::OpenLogin, {}});
    steps.push_back({Kind::ClickProvider, value(1)});
    steps.push_back({Kind::AwaitLogin, {}});
    return {2, {}};
  }
  if (at + 2 >= arguments.size()) return {0, QStringLiteral("--login needs a user and a password")};
  steps.push_back({Kind::OpenLogin, {}});
  // Each field's text is replaced, as a user selects it all before typing: the user name comes
  // filled with the last account's.
  steps.push_back({Kind::Click, QStringLiteral("Username")});
  steps.push_back({Kind::Key, QStringLiteral("Ctrl+A")});
  steps.push_back({Kind::Input, value(1)});
  steps.push_back({Kind::Click, QStringLiteral("Password")});
  steps.push_back({Kind::Key, QStringLiteral("Ctrl+A")});
  steps.push_back({Kind::Input, value(2)});
  steps.push_back({Kind::Key, QStringLiteral("Enter")});
  qsizetype taken = 3;
  if (value(3) == QLatin1String("--code")) {
    if (at + 4 >= arguments.size()) return {0, QStringLiteral("--code needs a code")};
    steps.push_back({Kind::AwaitDialog, QStringLiteral("Verification code")});
    steps.push_back({Kind::Input, value(4)});
    taken += 2;
  }
  steps.push_back({Kind::AwaitLogin, {}});
  return {taken, {}};
}

bool isAccountStep(const QString& argument) {
  return argument == QLatin1String("--dialog") || argument == QLatin1String("--login") ||
         argument == QLatin1String("--login-with");
}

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
    if (isAccountStep(arguments.at(at))) {
      const Expanded expanded = expandAccountStep(arguments, at, parsed.steps);
      if (!expanded.error.isEmpty()) return {std::nullopt, expanded.error};
      at += expanded.taken;
      continue;
    }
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
