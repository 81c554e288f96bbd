#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The stored position of one draggable overlay of a session window, kept as "x,y" in a UI-only local option. An offset that
// was never stored or does not read is the invalid marker (-999999, -999999).
class DraggableKeyPosition {
 public:
  static constexpr double kInvalid = -999999;
  // Space kept free at the bottom of the view on desktop.
  static constexpr double kBottomReserve = 28;
  // A drag stores only once the offset has rested this long.
  static constexpr std::chrono::milliseconds kStoreDelay{500};

  struct Storage {
    std::function<QString(const QString& key)> get{};
    std::function<void(const QString& key, const QString& value)> set{};
  };

  DraggableKeyPosition(QString key, Storage storage, UiClock clock);
  ~DraggableKeyPosition();

  const QString& key() const { return key_; }
  QPointF offset() const { return offset_; }
  bool isInvalid() const;

  // Reads the stored offset; the invalid marker when there is none.
  void load();
  // Stores the offset and schedules writing it.
  void update(QPointF offset);
  // Keeps a box of (width x scale) by (height x scale) inside the view by moving the offset
  // left or up, and never left of or above the view; stores it only when it moved.
  void tryAdjust(double width, double height, double scale, QSizeF viewSize);

  // "x,y" of an offset, each number in the shortest text that reads back as the same double
  // ("20.0,80.0", "1234.5678,0.1"), and back; nullopt for a text that is not two numbers.
  static QString format(QPointF offset);
  static std::optional<QPointF> parse(const QString& text);

 private:
  void scheduleStore();
  void store();

  QString key_;
  Storage storage_;
  UiClock clock_;
  QPointF offset_{kInvalid, kInvalid};
  // The latest scheduled write; an older one that comes due finds a newer number and skips.
  std::uint64_t storeNumber_ = 0;
  bool storePending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Positions kept in the window's UI-only local options through the core.
DraggableKeyPosition::Storage uiOptionStorage(bridge::MarovaneImpl& bridge);

// The window's stored overlay positions: the floating chat window, the mobile-actions bar, and
// the iOS one, which is loaded with the others but not read on this platform.
struct DraggablePositions {
  DraggablePositions(DraggableKeyPosition::Storage storage, UiClock clock);
  // Reads every stored position; a session window does this before it is built.
  void load();

  DraggableKeyPosition chat;
  DraggableKeyPosition mobileActions;
  DraggableKeyPosition ios;
};

}  // namespace marovane::ui
