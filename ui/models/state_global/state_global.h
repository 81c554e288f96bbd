#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The local service state shown on the home page.
enum class SvcStatus { notReady, connecting, ready };

// The one record of UI state of a window: its id, minimised / maximised / full-screen state and
// the sizes that follow from it, focus, service status, the update URL, the cached input source,
// relative-mouse peers and the last resolution choices. One per window, held by its context;
// used on the window's UI thread only. Views watch `changed`, which is signalled only when a
// value changed.
class StateGlobal : public QObject {
  Q_OBJECT
 public:
  // Asks the window (by id) to enter or leave full screen; its answer is not awaited.
  using FullscreenRequest = std::function<void(int windowId, bool fullscreen)>;

  explicit StateGlobal(QObject* parent = nullptr);

  int windowId = -1;
  bool isMinimized = false;

  bool isMaximized() const { return isMaximized_; }
  bool isFullscreen() const { return isFullscreen_; }
  bool showTabBar() const { return showTabBar_; }
  double resizeEdgeSize() const { return resizeEdgeSize_; }
  double windowBorderWidth() const { return windowBorderWidth_; }
  double tabBarHeight() const { return isFullscreen_ ? 0.0 : 28.0; }

  void setFullscreen(bool value, bool procWnd = true);
  void procFullscreenNative(bool procWnd);
  double refreshResizeEdgeSize();
  void setResizeEdgeSize(double size) { resizeEdgeSize_ = size; }
  void setMaximized(bool value);

  SvcStatus svcStatus() const { return svcStatus_; }
  void setSvcStatus(SvcStatus status);
  int videoConnCount() const { return videoConnCount_; }
  void setVideoConnCount(int count);
  bool isFocused() const { return isFocused_; }
  void setFocused(bool focused);
  bool isPortrait() const { return false; }
  const QString& updateUrl() const { return updateUrl_; }
  void setUpdateUrl(const QString& url);

  // The core's input source, asked once unless forced or still "".
  QString getInputSource(bridge::MarovaneImpl& bridge, bool force = false);
  // Selects the session's input source with the core, then rereads the cache from it (a failed
  // selection is logged and the cache follows what the core says).
  QCoro::Task<void> setInputSource(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId, QString value);

  const QMap<QString, bool>& relativeMouseModes() const { return relativeMouseModes_; }
  void setRelativeMouseMode(const QString& peerId, bool on);
  void removeRelativeMouseMode(const QString& peerId);

  void resetLastResolutionGroupValues(const QString& peerId);
  void setLastResolutionGroupValue(const QString& peerId, int display, std::optional<QString> value);
  std::optional<QString> getLastResolutionGroupValue(const QString& peerId, int display) const;

  // Set by whoever owns the window (the window frame layer).
  FullscreenRequest onFullscreenRequest;

 Q_SIGNALS:
  void changed();

 private:
  bool isMaximized_ = false;
  bool isFullscreen_ = false;
  bool showTabBar_ = true;
  double resizeEdgeSize_ = 5.0;
  double windowBorderWidth_ = 1.0;
  SvcStatus svcStatus_ = SvcStatus::notReady;
  int videoConnCount_ = 0;
  bool isFocused_ = false;
  QString updateUrl_;
  QString inputSource_;
  QMap<QString, bool> relativeMouseModes_;
  std::map<QString, std::map<int, std::optional<QString>>> lastResolutionGroupValues_;
};

}  // namespace marovane::ui
