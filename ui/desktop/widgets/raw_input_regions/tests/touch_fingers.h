#pragma once

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>
#include <chrono>
#include <map>

#include "shell_test_support.h"

namespace marovane::ui::testing {

// Fingers on a widget, sent as Qt's touch events from a touch screen: each call is one event
// that carries every finger held (the others stationary). Positions are the widget's own; the
// widget sits at the origin of its screen in these tests.
class TouchFingers {
 public:
  TouchFingers(QWidget& target, ManualClock& clock,
               QInputDevice::DeviceType type = QInputDevice::DeviceType::TouchScreen,
               QPointingDevice::PointerType pointer = QPointingDevice::PointerType::Finger)
      : target_(target),
        clock_(clock),
        device_(QStringLiteral("test fingers"), 4242, type, pointer,
                QInputDevice::Capability::Position, 10, 0) {}

  void press(int id, QPointF at) {
    const QEvent::Type type = held_.empty() ? QEvent::TouchBegin : QEvent::TouchUpdate;
    held_[id] = at;
    send(type, id, QEventPoint::State::Pressed);
  }
  void move(int id, QPointF to) {
    held_[id] = to;
    send(QEvent::TouchUpdate, id, QEventPoint::State::Updated);
  }
  void release(int id) {
    const QEvent::Type type = held_.size() == 1 ? QEvent::TouchEnd : QEvent::TouchUpdate;
    send(type, id, QEventPoint::State::Released);
    held_.erase(id);
  }
  // The window system takes every held finger away, as when another window grabs the screen.
  void cancel() {
    deliver(QEvent::TouchCancel, {});
    held_.clear();
  }
  // Every held finger by the same step, in one event.
  void moveAll(QPointF by) {
    QList<QEventPoint> points;
    for (auto& [id, at] : held_) {
      at += by;
      points.append(QEventPoint(id, QEventPoint::State::Updated, at, at));
    }
    deliver(QEvent::TouchUpdate, points);
  }
  void wait(int ms) {
    clock_.advance(std::chrono::milliseconds(ms));
    deliverReplies();
  }

 private:
  void send(QEvent::Type type, int changed, QEventPoint::State state) {
    QList<QEventPoint> points;
    for (const auto& [id, at] : held_) {
      points.append(QEventPoint(id, id == changed ? state : QEventPoint::State::Stationary, at, at));
    }
    deliver(type, points);
  }
  void deliver(QEvent::Type type, const QList<QEventPoint>& points) {
    QTouchEvent event(type, &device_, Qt::NoModifier, points);
    QCoreApplication::sendEvent(&target_, &event);
    deliverReplies();
  }

  QWidget& target_;
  ManualClock& clock_;
  QPointingDevice device_;
  std::map<int, QPointF> held_;
};

}  // namespace marovane::ui::testing
