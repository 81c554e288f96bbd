#include "desktop/widgets/remote_toolbar/window_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

namespace marovane::ui {

WindowScreenSource widgetScreenSource(QPointer<QWidget> widget) {
  return [widget]() -> QCoro::Task<WindowScreen> {
    QScreen* screen = widget ? widget->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen) throw std::runtime_error("no screen holds the window");
    co_return WindowScreen{QRectF(screen->geometry()), QRectF(screen->availableGeometry()), screen->devicePixelRatio()};
  };
}

}  // namespace marovane::ui
