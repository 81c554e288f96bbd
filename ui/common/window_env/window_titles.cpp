#include "common/window_env/window_titles.h"

#include <nlohmann/json.hpp>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

using bridge::BridgeResult;
using bridge::logBridgeFailure;
using bridge::valueOrLog;

QString windowNameFor(const QString& appName, std::optional<WindowType> kind) {
  if (!kind) return appName;
  switch (*kind) {
    case WindowType::FileTransfer:
      return QStringLiteral("File Transfer - ") + appName;
    case WindowType::ViewCamera:
      return QStringLiteral("View Camera - ") + appName;
    case WindowType::PortForward:
      return QStringLiteral("Port Forward - ") + appName;
    case WindowType::RemoteDesktop:
      return QStringLiteral("Remote Desktop - ") + appName;
    case WindowType::Main:
    case WindowType::Terminal:
    case WindowType::Unknown:
      break;
  }
  return appName;
}

QString getWindowName(bridge::MarovaneImpl& bridge, std::optional<WindowType> kind) {
  BridgeResult<QString> appName = bridge.mainGetAppNameSync();
  if (!appName) {
    logBridgeFailure(appName.error());
    return QStringLiteral("Marovane");
  }
  return windowNameFor(*appName, kind);
}

QString getDesktopTabLabel(bridge::MarovaneImpl& bridge, const QString& peerId, const QString& alias) {
  const QString label = alias.isEmpty() ? peerId : alias;
  const BridgeResult<QString> peerText = bridge.mainGetPeerSync(peerId);
  if (!peerText) {
    vqx::log::get("App::window_env")->warn("Failed to get hostname:{}", peerText.error().what());
    return label;
  }
  try {
    const auto peer = nlohmann::json::parse(peerText->toStdString());
    const auto& info = peer.at("info");
    auto host = info.find("hostname");
    if (host != info.end() && host->is_string() && !host->get<std::string>().empty()) {
      const QString hostname = QString::fromStdString(host->get<std::string>());
      if (!label.toLower().contains(hostname.toLower())) return label + QLatin1Char('@') + hostname;
    }
  } catch (const std::exception& error) {
    vqx::log::get("App::window_env")->warn("Failed to get hostname:{}", error.what());
  }
  return label;
}

QString getWindowNameWithId(bridge::MarovaneImpl& bridge, const QString& peerId, std::optional<WindowType> kind) {
  const QString alias = valueOrLog(bridge.mainGetPeerOptionSync(peerId, optionKey(keys::kAlias)), QString());
  return getDesktopTabLabel(bridge, peerId, alias) + QStringLiteral(" - ") + getWindowName(bridge, kind);
}

}  // namespace marovane::ui
