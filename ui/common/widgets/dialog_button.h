#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <functional>

namespace marovane::ui {

struct DialogButtonOptions {
  std::function<void()> onPressed{};  // none: the button is shown disabled
  QIcon icon{};
  bool isOutline = false;
  QString styleSheet{};  // merged after the standard look
};

// A dialog's button with a translated label: filled for the main action, outlined for the others.
// Enter presses it while it has the focus, so a dialog that was tabbed through acts on the
// focused button.
QPushButton* dialogButton(const QString& label, const std::function<QString(const QString&)>& translate,
                          DialogButtonOptions options = {});

// The standard look of dialog buttons; countdown buttons share it. An outlined button is drawn in
// its palette's highlight, the theme's accent.
QString dialogButtonStyle(bool outline);

}  // namespace marovane::ui
