#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

namespace marovane::ui {

class FFI;
class WindowContext;

namespace toolbar_keys {
inline constexpr char kEdge[] = "remote-menubar-edge";
inline constexpr char kFrac[] = "remote-menubar-frac";
inline constexpr char kDragX[] = "remote-menubar-drag-x";
inline constexpr char kDragLeft[] = "remote-menubar-drag-left";
inline constexpr char kDragRight[] = "remote-menubar-drag-right";
inline constexpr char kMultiEdge[] = "allow-multi-edge-toolbar-dock";
}  // namespace toolbar_keys

// A session's toolbar placement as last applied, with the multi-edge setting it was made under.
struct ToolbarDockingOptions {
  ToolbarEdge edge = ToolbarEdge::top;
  double fraction = 0.5;
  bool multiEdge = false;
  bool operator==(const ToolbarDockingOptions&) const = default;
};

// The placements of a window's sessions by session ID text, for the life of the window, so a
// toolbar made again for a session shows where it was without reading the core.
class ToolbarDockingCache {
 public:
  std::optional<ToolbarDockingOptions> cached(const QString& sessionId) const;
  void cache(ToolbarEdge edge, bool multiEdge, const QString& sessionId, double fraction);

 private:
  std::map<QString, ToolbarDockingOptions> bySession_;
};

// The window's cache, made on first use.
ToolbarDockingCache& toolbarDockingOptionsBySession(WindowContext& context);

// The docking state of one session's toolbar: where it is, the drag preview, and the docking
// sync that loads, bounds, applies, caches and stores the placement. Late sync results are
// dropped through a generation (raised by every sync and by disposal) and a drag epoch (raised
// at both ends of a drag); a sync that overlaps a drag runs once more after the drop.
class ToolbarDocking : public QObject {
  Q_OBJECT
 public:
  ToolbarDocking(WindowContext& context, std::shared_ptr<FFI> ffi, QObject* parent = nullptr);
  ~ToolbarDocking() override;

  // Shows a cached placement at once; answers whether the first sync must be forced.
  bool applyCachedAtStart();
  QCoro::Task<void> syncDockingOptions(bool force);
  void deferDockingOptionsSync();
  void syncDockingOptionsAfterDragIfNeeded();
  void markToolbarDragEpoch() { ++dragEpoch_; }
  // After the first sync failed with nothing shown: the top middle, neither cached nor stored,
  // so the session still has its toolbar.
  void showFallbackPlacement();
  // No sync result is applied after this.
  void dispose();

  ToolbarEdge edge() const { return edge_; }
  double fraction() const { return fraction_; }
  bool multiEdge() const { return multiEdge_; }
  bool loaded() const { return loaded_; }
  bool dragging() const { return dragging_; }
  bool pendingSync() const { return pending_; }
  std::optional<ToolbarEdge> previewEdge() const { return previewEdge_; }
  std::optional<double> previewFraction() const { return previewFraction_; }
  std::optional<QSizeF> toolbarSize() const { return toolbarSize_; }

  void setPlacement(ToolbarEdge edge, double fraction);
  void setDragging(bool on);
  void setPreview(std::optional<ToolbarEdge> edge, std::optional<double> fraction);
  // Stores a measured size; false (nothing changes) when it is the stored one.
  bool setToolbarSize(QSizeF size);

  // Runs a step after the next drawn frame (the window's clock by default).
  std::function<void(std::function<void()>)> afterNextFrame;

  WindowContext& context() const { return context_; }
  std::shared_ptr<FFI> ffi() const { return ffi_.lock(); }
  QString sessionKey() const { return sessionKey_; }

 Q_SIGNALS:
  void changed();
  void previewChanged();

 private:
  WindowContext& context_;
  std::weak_ptr<FFI> ffi_;
  QString sessionKey_;
  ToolbarEdge edge_ = ToolbarEdge::top;
  double fraction_ = 0.5;
  bool multiEdge_ = false;
  bool loaded_ = false;
  bool dragging_ = false;
  bool pending_ = false;
  bool disposed_ = false;
  std::optional<ToolbarEdge> previewEdge_;
  std::optional<double> previewFraction_;
  std::optional<QSizeF> toolbarSize_;
  std::uint64_t generation_ = 0;
  std::uint64_t dragEpoch_ = 0;
};

}  // namespace marovane::ui
