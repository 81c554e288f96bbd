#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace marovane::ui {

class WindowContext;

// The locales of every window's application object, in order ("kz" and "vn" stand as they are).
const QStringList& windowLocales();
// The entry of windowLocales() that a window takes for the platform's locale name, compared code
// by code: the same language and country ("zh_TW"), else the same language ("de_AT" → "de"),
// else the first entry.
QString resolveWindowLocale(const QString& platformLocaleName);
// Loads the toolkit's own translations (standard dialogs, context menus) for a locale, once per
// process; nothing when the toolkit has no table for it.
void installToolkitTranslations(const QString& locale);

// How a window's frame is made: size, centring, always-on-top; the title bar is hidden into the
// content and only the main window keeps an opaque default background.
struct WindowOptions {
  std::optional<QSize> size;
  bool center = false;
  bool isMainWindow = false;
  std::optional<bool> alwaysOnTop;
  bool titleBarHidden = true;
  bool skipTaskbar = false;
  bool transparentBackground = true;
};
WindowOptions getHiddenTitleBarWindowOptions(std::optional<QSize> size = std::nullopt, bool center = false,
                                             bool isMainWindow = false, std::optional<bool> alwaysOnTop = std::nullopt);
// Applies the options to a top-level widget.
void applyWindowOptions(QWidget* window, const WindowOptions& options);

// The window's start-up before it shows anything: bridge and core, the global event handlers of
// windows other than the main window ("theme" and "language"), and the native appearance.
// `reloadAllWindows` rebuilds this window and every sub-window (on "language"); `initGlobalFFI`
// makes the window's global session container once the bridge is up.
QCoro::Task<void> initEnv(WindowContext& context, QString appType, std::function<void()> reloadAllWindows = {},
                          std::function<void(WindowContext&)> initGlobalFFI = {});

}  // namespace marovane::ui
