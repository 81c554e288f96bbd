#pragma once

#include <QObject>
#include <QStringList>

#include "main/ui_window.h"

namespace marovane::ui {

// The UI's entry for every window: reads the launch form, records the window's kind in a new
// window context and starts the form's start-up. Nothing starts for a multi_window form of no
// known kind (answers null). The window is a child of `parent`.
UiWindow* uiMain(const QStringList& args, UiHost host, QObject* parent);

}  // namespace marovane::ui

// The UI's entry point for a process whose host has nothing to give the windows: called with
// the process's arguments after the application object exists. Returns once start-up is
// launched.
extern "C" __attribute__((visibility("default"))) int marovane_ui_main(int argc, char** argv);
