#include "snapshot_steps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "ab_call_steps.h"
#include "port_forward_steps.h"
#include "theme_steps.h"
#include "window_frame_steps.h"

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
    StepOption{"--account-models", SnapshotStep::Kind::AccountModels, 0},
    StepOption{"--add-tunnel", SnapshotStep::Kind::AddTunnel, 1},
    StepOption{"--hold", SnapshotStep::Kind::Hold, 1},
    StepOption{"--settings", SnapshotStep::Kind::Settings, 1},
    StepOption{"--ab-call", SnapshotStep::Kind::AbCall, 1},
    StepOption{"--ab-start", SnapshotStep::Kind::AbStart, 1},
    StepOption{"--peer-tab", SnapshotStep::Kind::PeerTab, 1},
    StepOption{"--cards", SnapshotStep::Kind::Cards, 0},
    StepOption{"--update", SnapshotStep::Kind::Update, 1},
    StepOption{"--permissions", SnapshotStep::Kind::Permissions, 0},
    StepOption{"--await-download", SnapshotStep::Kind::AwaitDownload, 0},
    StepOption{"--tags-menu", SnapshotStep::Kind::TagsMenu, 0},
    StepOption{"--card-menu", SnapshotStep::Kind::CardMenu, 1},
    StepOption{"--shot", SnapshotStep::Kind::Shot, 1},
    StepOption{"--front", SnapshotStep::Kind::Front, 1},
    StepOption{"--type-terminal", SnapshotStep::Kind::TypeTerminal, 1},
    StepOption{"--await", SnapshotStep::Kind::Await, 1},
    StepOption{"--contrast", SnapshotStep::Kind::Contrast, 0},
    StepOption{"--close-window", SnapshotStep::Kind::CloseWindow, 0},
    StepOption{"--theme", SnapshotStep::Kind::Theme, 1},
    StepOption{"--frame", SnapshotStep::Kind::Frame, 1},
    StepOption{"--move", SnapshotStep::Kind::Move, 2},
    StepOption{"--close", SnapshotStep::Kind::Close, 1},
    StepOption{"--x-input", SnapshotStep::Kind::XInput, 1},
};

constexpr const char* kTrace = "--trace";

// The windows --front brings forward, --frame reads and --close closes.
const char* const kFrontWindows[] = {"main", "remote"};

// A label names picture files: letters, digits, "-" and "_" only.
bool isFileLabel(const QString& label) {
  if (label.isEmpty()) return false;
  for (const QChar c : label) {
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return false;
  }
  return true;
}

// The steps an account step is made of that no option names.
QString describeAccountStep(const SnapshotStep& step) {
  using Kind = SnapshotStep::Kind;
  switch (step.kind) {
    case Kind::OpenLogin:
      return QStringLiteral("open the login dialog");
    case Kind::ClickProvider:
      return QStringLiteral("press the login provider ") + step.argument;
    case Kind::AwaitDialog:
      return QStringLiteral("await the dialog ") + step.argument;
    case Kind::AwaitLogin:
      return QStringLiteral("await the login");
    default:
      return {};
  }
}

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
  steps.push_back({Kind::Input, value(2), {}, true});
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

// "--dialog login" is an account step; the other dialogs are opened by the home page's steps.
bool isAccountStep(const QStringList& arguments, qsizetype at) {
  const QString& argument = arguments.at(at);
  if (argument == QLatin1String("--dialog")) return at + 1 < arguments.size() && arguments.at(at + 1) == QLatin1String("login");
  return argument == QLatin1String("--login") || argument == QLatin1String("--login-with");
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
    if (isAccountStep(arguments, at)) {
      const Expanded expanded = expandAccountStep(arguments, at, parsed.steps);
      if (!expanded.error.isEmpty()) return {std::nullopt, expanded.error};
      at += expanded.taken;
      continue;
    }
    if (arguments.at(at) == QLatin1String(kTrace)) {
      parsed.trace = true;
      ++at;
      continue;
    }
    const StepOption* option = optionNamed(arguments.at(at));
    if (option == nullptr) break;
    SnapshotStep step{option->kind, {}};
    if (option->values > 0) {
      if (at + option->values >= arguments.size()) {
        return {std::nullopt, QStringLiteral("%1 needs %2").arg(arguments.at(at), option->values == 1 ? QStringLiteral("a value") : QStringLiteral("two values"))};
      }
      step.argument = arguments.at(at + 1);
      if (option->values == 2) step.second = arguments.at(at + 2);
      // The set-password step's two values are passwords.
      step.secret = step.kind == SnapshotStep::Kind::SetPassword;
      at += option->values;
    }
    if (step.kind == SnapshotStep::Kind::Wait) {
      bool number = false;
      const int ms = step.argument.toInt(&number);
      if (!number || ms < 0) return {std::nullopt, QStringLiteral("--wait needs milliseconds, not %1").arg(step.argument)};
    }
    if (step.kind == SnapshotStep::Kind::Hold) {
      bool number = false;
      const int seconds = step.argument.toInt(&number);
      if (!number || seconds < 0) return {std::nullopt, QStringLiteral("--hold needs seconds, not %1").arg(step.argument)};
    }
    if (step.kind == SnapshotStep::Kind::AbCall || step.kind == SnapshotStep::Kind::AbStart) {
      if (const QString error = ab_call_steps::checkCall(step.argument); !error.isEmpty()) {
        return {std::nullopt, QStringLiteral("%1: %2").arg(arguments.at(at - 1), error)};
      }
    }
    if (step.kind == SnapshotStep::Kind::Shot && !isFileLabel(step.argument)) {
      return {std::nullopt, QStringLiteral("--shot needs a label of letters, digits, - and _, not %1").arg(step.argument)};
    }
    if ((step.kind == SnapshotStep::Kind::Front || step.kind == SnapshotStep::Kind::Frame ||
         step.kind == SnapshotStep::Kind::Move || step.kind == SnapshotStep::Kind::Close) &&
        std::find_if(std::begin(kFrontWindows), std::end(kFrontWindows),
                     [&](const char* name) { return step.argument == QLatin1String(name); }) == std::end(kFrontWindows)) {
      return {std::nullopt,
              QStringLiteral("%1 needs main or remote, not %2").arg(arguments.at(at - option->values), step.argument)};
    }
    if (step.kind == SnapshotStep::Kind::Move && !window_frame_steps::parsePoint(step.second)) {
      return {std::nullopt, QStringLiteral("--move needs a point X,Y, not %1").arg(step.second)};
    }
    if (step.kind == SnapshotStep::Kind::Theme && !theme_steps::isThemeName(step.argument)) {
      return {std::nullopt, QStringLiteral("--theme needs light, dark or system, not %1").arg(step.argument)};
    }
    if (step.kind == SnapshotStep::Kind::AddTunnel && !parseTunnelSpec(step.argument)) {
      return {std::nullopt, QStringLiteral("--add-tunnel needs LOCAL:HOST:REMOTE, not %1").arg(step.argument)};
    }
    if (step.kind == SnapshotStep::Kind::PeerTab) {
      // The tab is chosen before the actions, which act on its cards.
      parsed.steps.insert(parsed.steps.begin(), std::move(step));
    } else {
      parsed.steps.push_back(std::move(step));
    }
    ++at;
  }
  parsed.launchArguments = arguments.mid(at);
  return {std::move(parsed), {}};
}

QString describeStep(const SnapshotStep& step) {
  for (const StepOption& option : kOptions) {
    if (option.kind != step.kind) continue;
    QString text = QString::fromLatin1(option.name);
    const auto shown = [&step](const QString& value) {
      return step.secret ? QStringLiteral("<hidden %1>").arg(value.size()) : value;
    };
    if (option.values > 0) text += u' ' + shown(step.argument);
    if (option.values > 1) text += u' ' + shown(step.second);
    return text;
  }
  return describeAccountStep(step);
}
