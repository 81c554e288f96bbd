#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "models/input_model/pointer_event.h"

namespace marovane::ui {

// What a touch gesture reports to its handlers.
struct GestureDetails {
  std::optional<PointerDeviceKind> kind;
  QPointF localPosition;
  QPointF globalPosition;
  // Drags and pans: the movement since the last update.
  QPointF delta;
  double scale = 1.0;
};

using GestureHandler = std::function<void(const GestureDetails&)>;

// One recognizer of the touch region's table: made once, its handlers installed again whenever
// the region is rebuilt. The recognizing itself plugs in with the touch work; until then the
// handlers are driven through `fire`.
class GestureRecognizer {
 public:
  explicit GestureRecognizer(QString madeAs) : madeAs_(std::move(madeAs)) {}

  const QString& madeAs() const { return madeAs_; }
  // Replaces every handler.
  void install(std::map<QString, GestureHandler> handlers) { handlers_ = std::move(handlers); }
  bool has(const QString& callback) const { return handlers_.contains(callback); }
  // Runs the handler of a callback ("onTapDown", ...); false when none is installed.
  bool fire(const QString& callback, const GestureDetails& details) const;

 private:
  QString madeAs_;
  std::map<QString, GestureHandler> handlers_;
};

}  // namespace marovane::ui
