#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace marovane::ui {

class ActionIcon;
class WindowContext;

// The "New Connection" icon at the right end of a session window's bar: it asks the main
// window to come forward ("main_window_on_top"), where a new connection is made. Its tooltip is
// translated by `translate`, else in the window's language, and follows a change of language.
ActionIcon* AddButton(WindowContext& context, const std::function<QString(const QString&)>& translate = {},
                      QWidget* parent = nullptr);

}  // namespace marovane::ui
