#include "plugin_registry.h"

namespace marovane::app {

QString pluginKey(PluginKind kind) {
  switch (kind) {
    case PluginKind::dragAndDrop: return QStringLiteral("DesktopDropPlugin");
    case PluginKind::multiWindow: return QStringLiteral("MultiWindowPlugin");
    case PluginKind::deviceInfo: return QStringLiteral("DeviceInfoPlugin");
    case PluginKind::fileSelector: return QStringLiteral("FileSelectorPlugin");
    case PluginKind::customCursor: return QStringLiteral("CustomCursorPlugin");
    case PluginKind::packageInfo: return QStringLiteral("PackageInfoPlugin");
    case PluginKind::platformPaths: return QStringLiteral("PathProviderPlugin");
    case PluginKind::screenList: return QStringLiteral("ScreenRetrieverPlugin");
    case PluginKind::sqlite: return QStringLiteral("SqflitePlugin");
    case PluginKind::textureRgba: return QStringLiteral("TextureRgbaRendererPlugin");
    case PluginKind::urlScheme: return QStringLiteral("UniLinksPlugin");
    case PluginKind::urlLauncher: return QStringLiteral("UrlLauncherPlugin");
    case PluginKind::videoPlayer: return QStringLiteral("VideoPlayerPlugin");
    case PluginKind::wakelock: return QStringLiteral("WakelockPlugin");
    case PluginKind::windowManager: return QStringLiteral("WindowManagerPlugin");
    case PluginKind::windowSize: return QStringLiteral("WindowSizePlugin");
  }
  return {};
}

bool PluginRegistry::registerPlugin(PluginKind kind) {
  if (!byKey_.emplace(pluginKey(kind), kind).second) return false;
  order_.append(kind);
  return true;
}

bool PluginRegistry::has(PluginKind kind) const { return byKey_.count(pluginKey(kind)) != 0; }

void registerGeneratedPlugins(PluginRegistry& registry) {
  for (PluginKind kind :
       {PluginKind::dragAndDrop, PluginKind::multiWindow, PluginKind::deviceInfo, PluginKind::fileSelector,
        PluginKind::customCursor, PluginKind::packageInfo, PluginKind::platformPaths, PluginKind::screenList,
        PluginKind::sqlite, PluginKind::textureRgba, PluginKind::urlScheme, PluginKind::urlLauncher,
        PluginKind::videoPlayer, PluginKind::wakelock, PluginKind::windowManager, PluginKind::windowSize}) {
    registry.registerPlugin(kind);
  }
}

void registerSubWindowPlugins(PluginRegistry& registry) {
  for (PluginKind kind :
       {PluginKind::dragAndDrop, PluginKind::deviceInfo, PluginKind::customCursor, PluginKind::packageInfo,
        PluginKind::platformPaths, PluginKind::sqlite, PluginKind::urlScheme, PluginKind::urlLauncher,
        PluginKind::wakelock, PluginKind::windowSize, PluginKind::textureRgba}) {
    registry.registerPlugin(kind);
  }
}

}  // namespace marovane::app
