#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The scripted steps of the snapshot tool, given before the launch arguments.
struct SnapshotStep {
  enum class Kind {
    Wait, Click, RightClick, Input, Key, Texts, Controls, Menu, TabMenu, Touch, Dialog, Type, SetPassword, FilePanes, Send,
    AddTunnel, Hold,
    // The account steps: open the main window's login dialog (argument "" or "picture", which
    // also saves it), press a provider's button (argument: the provider), wait for a dialog by
    // its title and click its first field, and wait for the login's result.
    OpenLogin, ClickProvider, AwaitDialog, AwaitLogin,
    // Waits until the main window's address-book and group models pull nothing (at most 10 s)
    // and prints them.
    AccountModels,
    // Opens the main window's Settings tab at the tab given by name.
    Settings,
    // Calls an operation of the main window's address-book model (argument: its JSON) once the
    // pulls are done, and awaits it and prints its result, or starts it and goes on.
    AbCall, AbStart,
    // Makes a peer tab current by name ("recent", "fav", "lan", "ab", "group"); always run before
    // the other steps. Lists the shown peer cards. Presses the address-book tag header's menu
    // button.
    PeerTab, Cards, TagsMenu,
    // Opens the menu of a peer's card (argument: the peer's ID) in the shown tab and lists it.
    CardMenu,
    // Starts the main window's update from a download URL as the update card does; shows the
    // permission assistant in the main window; waits until the update's download has begun.
    Update, Permissions, AwaitDownload,
    // Saves every shown window now under a label; brings a window forward through the window
    // system and checks on the screen that it painted ("main" or "remote").
    Shot, Front,
    // Types into the first sub-window's terminal once it has opened, in any run. Waits until a
    // shown window shows a text, control or card by its words.
    TypeTerminal, Await,
    // Lists the visible texts and marks that stand out too little from what they are painted on.
    Contrast,
    // Asks the first shown window to close, as its title bar's close button does: the window
    // decides (it may ask first).
    CloseWindow,
    // Changes the theme ("light", "dark" or "system") as the General tab's choice does, with
    // every shown window following at once.
    Theme,
    // Prints a window's place as the X server shows it, frame and content ("main" or "remote");
    // asks the window manager to move its frame to a point (second: "X,Y") as a drag of its
    // title bar does, and to close it as its title bar's close button does.
    Frame, Move, Close,
    // Plays real mouse and keyboard input through the X server on the first session page's
    // image (argument: the script, x_input_steps.h).
    XInput,
  };
  Kind kind;
  QString argument;  // the text, key, tooltip, touch or X input script, dialog, settings tab, URL or milliseconds; empty for the listing steps
  QString second{};  // the second value of a step that takes two (--set-password's confirmation)
  bool secret = false;  // typed text that describeStep does not show (a login's password)
  bool operator==(const SnapshotStep&) const = default;
};

struct SnapshotArguments {
  std::vector<SnapshotStep> steps;
  QStringList launchArguments;  // everything from the first argument that is no step
  bool trace = false;           // --trace: each step is printed before it runs
};

// Reads the steps from the front of `arguments`; the first argument that is no step starts the
// launch arguments. A step without its value, or a wait that is no number of milliseconds, gives
// the error text instead. The account steps are made of the others:
//   --dialog login            opens the login dialog and saves it as dialog.png;
//   --login USER PASSWORD [--code CODE]
//                             types both into the login dialog and submits, types CODE into the
//                             verification dialog, then waits for the result;
//   --login-with PROVIDER     presses "Continue with" the provider and waits for the result.
// `--account-models` prints the main window's address books and device groups once they pull
// nothing. `--ab-call JSON` and `--ab-start JSON` need a call that ab_call_steps::checkCall takes.
// `--peer-tab NAME` runs before every other step, wherever it is given.
struct ParsedSnapshotArguments {
  std::optional<SnapshotArguments> arguments;
  QString error;
};
ParsedSnapshotArguments parseSnapshotArguments(const QStringList& arguments);

// The step as it was given ("--click Transfer file"), a secret as "<hidden N>"; a step made of
// an account step says what it does ("open the login dialog").
QString describeStep(const SnapshotStep& step);
