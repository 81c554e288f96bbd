#pragma once

#include <QProxyStyle>

namespace marovane::ui {

// The application's style: the platform's own, except that check boxes and radio buttons are
// drawn from the painting widget's palette so that their boxes read in either look. The
// platform's style derives their outline from the window colour, which leaves a box all but
// unseen on the light and on the dark surfaces alike.
class ThemeStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Over the style named `base` (a key of QStyleFactory).
  explicit ThemeStyle(const QString& base);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

  // Makes it the application's style, once; nothing without a widget application.
  static void install();
};

}  // namespace marovane::ui
