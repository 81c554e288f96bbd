#pragma once

#include <QList>
#include <QString>
#include <map>

namespace marovane::app {

// The platform plug-ins a UI window can be given.
enum class PluginKind {
  dragAndDrop,
  multiWindow,
  deviceInfo,
  fileSelector,
  customCursor,
  packageInfo,
  platformPaths,
  screenList,
  sqlite,
  textureRgba,
  urlScheme,
  urlLauncher,
  videoPlayer,
  wakelock,
  windowManager,
  windowSize,
};

// The plug-in's own registrar key.
QString pluginKey(PluginKind kind);

// The plug-ins registered for one UI window, each under its own key, in registration order.
class PluginRegistry {
 public:
  // False when the key is taken.
  bool registerPlugin(PluginKind kind);
  bool has(PluginKind kind) const;
  const QList<PluginKind>& registered() const { return order_; }
  // The host channel's registrar key.
  static QString hostChannelKey() { return QStringLiteral("MarovanePlugin"); }

 private:
  QList<PluginKind> order_;
  std::map<QString, PluginKind> byKey_;
};

// The main window's 16 plug-ins.
void registerGeneratedPlugins(PluginRegistry& registry);
// A sub-window's 11: no multi-window, file selection, screen list, video or window manager.
void registerSubWindowPlugins(PluginRegistry& registry);

}  // namespace marovane::app
