#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/observable_values.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

class FitTextLabel;

// A provider's icon: the SVG document the server gave for it, else the app's own icon for its
// key ("assets/auth-KEY.svg", "default" for a key without one).
class IconOP : public QWidget {
  Q_OBJECT
 public:
  IconOP(const QString& iconKey, const std::optional<QString>& iconText, QWidget* parent = nullptr);
  // Whether the server's document is drawn (false: the app's asset).
  bool drawsGivenIcon() const { return givenIcon_; }
  QSize sizeHint() const override { return {20, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The document drawn, and its drawing at the size last painted.
  QByteArray svg_;
  QImage drawn_;
  bool givenIcon_ = false;
};

// The button of one provider: its icon and "Continue with {Name}" translated, shrunk to fit, on
// the given colour. Enabled only while the password login does not run and a sign-in can start.
class ButtonOP : public QPushButton {
  Q_OBJECT
 public:
  ButtonOP(const QString& op, ObservableText& currentOperation, const std::optional<QString>& iconText,
           const QColor& background, int height, std::function<void()> onPressed, std::function<bool()> canStart,
           const TranslateText& translate, QWidget* parent = nullptr);

  // Reads again whether it can be pressed.
  void refreshEnabled();

 private:
  ObservableText& currentOperation_;
  std::function<bool()> canStart_;
};

}  // namespace marovane::ui
