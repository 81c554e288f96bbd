#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "models/peer_info/peer_display.h"

namespace marovane::ui {

// What the peer of one session reported about itself, and which of its displays the session shows.
// Owned by the session's event receiver and used on the window's UI thread only. Views watch
// `changed` (emitted by the owner when a handler is done); `displays`, `displaysCount` and `isSet`
// also signal their own changes as they happen.
class PeerInfo : public QObject {
  Q_OBJECT
 public:
  explicit PeerInfo(QObject* parent = nullptr);

  QString version;
  QString username;
  QString hostname;
  // As reported; "Windows", "Linux", "Mac OS" and "Android" are the values compared with.
  QString platform;
  bool sasEnabled = false;
  bool isSupportMultiUiSession = false;
  // An index into `displays`, or -1 for all displays.
  int currentDisplay = 0;
  // The first "current_display" reported; -1 until then.
  int primaryDisplay = -1;
  Features features;
  // What the current display offers, largest first.
  std::vector<Resolution> resolutions;
  // Facts particular to the peer's platform; always a JSON object.
  nlohmann::ordered_json platformAdditions = nlohmann::ordered_json::object();

  const std::vector<Display>& displays() const { return displays_; }
  int displaysCount() const { return displaysCount_; }
  // Replaces the list and its count.
  void setDisplays(std::vector<Display> displays);
  // Replaces one entry; false (and nothing changes) for an index outside the list.
  bool replaceDisplay(int index, const Display& display);

  // True once a "peer_info" has been processed; the session view is shown only then.
  bool isSet() const { return isSet_; }
  void setIsSet(bool value);

  // All displays for -1, the current one when the index is within the list, else none.
  std::vector<Display> getCurDisplays() const;
  // The current display, the first one for -1 or an index outside the list, none without displays.
  std::optional<Display> tryGetDisplay() const;
  // The display at `display` (default the current one) unless that is -1 or outside the list.
  std::optional<Display> tryGetDisplayIfNotAllDisplay(std::optional<int> display = std::nullopt) const;
  // That display's place and size, without scale.
  std::optional<QRectF> getDisplayRect(int display) const;
  // The display's effective scale; 1.0 for an index outside the list.
  double scaleOfDisplay(int display) const;
  bool cursorEmbedded() const;

  // The bounding rectangle of the shown displays (scaled only for a Linux peer), and of all
  // displays with their scale.
  std::optional<QRectF> displaysRect() const;
  std::optional<QRectF> globalDisplaysRect() const;

  // Readings of `platformAdditions`.
  bool isWayland() const;
  bool isMarovaneIdd() const;
  bool isAmyuniIdd() const;
  std::vector<int> MarovaneVirtualDisplays() const;
  int amyuniVirtualDisplayCount() const;
  // Every peer but a Windows one counts as installed; a Windows peer must say so.
  bool isInstalled() const;
  // An installed Windows peer with the product's own or the Amyuni indirect display driver: the
  // session offers its virtual displays.
  bool offersVirtualDisplays() const;

  // A full "platform_additions" text replaces the map; "" leaves it. An undecodable text is logged
  // and the map kept. Gives whether the map was replaced.
  bool replacePlatformAdditions(const QString& text);
  // An update of some members: absent changes nothing; "" drops the virtual-display keys; an object
  // writes its members and drops each virtual-display key it lacks.
  void mergePlatformAdditions(const std::optional<QString>& text);
  // The whole map as compact JSON text, as the cached peer info keeps it.
  QString platformAdditionsText() const;

 Q_SIGNALS:
  void changed();
  void displaysChanged();
  void displaysCountChanged();
  void isSetChanged();

 private:
  bool isIndexOfDisplay(int index) const;

  std::vector<Display> displays_;
  int displaysCount_ = 0;
  bool isSet_ = false;
};

}  // namespace marovane::ui
