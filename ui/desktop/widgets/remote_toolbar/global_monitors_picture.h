#pragma once

#include <QWidget>
#include <memory>

namespace marovane::ui {

class FFI;

// Every display of the peer as a small box where it lies, numbered, the shown one filled in
// `highlight`; 32 high, as wide as the displays' bounds need (0 and hidden when unknown).
class GlobalMonitorsPicture : public QWidget {
  Q_OBJECT
 public:
  GlobalMonitorsPicture(std::weak_ptr<FFI> ffi, QColor highlight, QWidget* parent = nullptr);
  // Re-reads the displays; the width the picture now needs.
  int refresh(int currentDisplay);
  QSize sizeHint() const override { return {width_, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::weak_ptr<FFI> ffi_;
  QColor highlight_;
  int current_ = 0;
  int width_ = 0;
};

}  // namespace marovane::ui
