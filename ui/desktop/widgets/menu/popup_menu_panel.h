#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/widgets/menu/menu_navigation.h"

class QGraphicsDropShadowEffect;
class QScrollArea;

namespace marovane::ui {

class LookFade;

// The card that every popup menu draws: its items in a vertical list, as wide as the widest item,
// with 8 px above and below, scrolling when the space is short. When the theme changes, the card
// fades to its new look over 200 ms.
class MenuPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDefaultElevation = 8;

  // What the card looks like: its surface, its edge and the shadow its elevation casts.
  struct CardLook {
    QColor surface;
    QColor edge;
    QColor shadow;
    double elevation = kDefaultElevation;
    bool operator==(const CardLook&) const = default;
  };

  MenuPanel(std::vector<QWidget*> items, std::optional<double> elevation, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  const std::vector<QWidget*>& items() const { return items_; }
  // The laid-out size of each item, in order.
  std::vector<QSize> itemSizes() const;
  // The visible part of the item list in the panel's coordinates.
  QRect listArea() const;

  // The look as drawn now, and the fade that carries it to a new one.
  const CardLook& shownLook() const { return shownLook_; }
  LookFade* lookFade() const { return lookFade_; }

  // Whether screen readers take the panel as the menu they are in (the panel of a whole menu,
  // not of a sub-menu).
  bool isRouteScope() const { return routeScope_; }
  // Marks the panel as the scope of a menu, named `name` for screen readers (empty: unnamed).
  // Called before anything asks the panel for its accessibility.
  void markAsRouteScope(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Presses between the items belong to the menu, not to what lies behind it.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CardLook wantedLook() const;
  // Fades to the wanted look when it changed; a hidden panel takes it at once.
  void followLook();
  void showLook(double blend);

  std::vector<QWidget*> items_;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  double elevation_;
  QGraphicsDropShadowEffect* shadow_ = nullptr;
  LookFade* lookFade_ = nullptr;
  CardLook fadeFrom_;
  CardLook fadeTo_;
  CardLook shownLook_;
  bool routeScope_ = false;
};

// A menu panel that its owner places itself. The owner says how the menu closes: without
// `onDismiss` entries cannot close it.
class PopupMenu : public MenuPanel, public MenuRouteScope {
  Q_OBJECT
 public:
  explicit PopupMenu(std::vector<QWidget*> items, std::function<void()> onDismiss = {}, QWidget* parent = nullptr);

  bool canPop() const override { return static_cast<bool>(onDismiss_); }
  void pop() override;
  bool isCurrent() const override { return true; }
  QWidget* overlayWidget() override { return window(); }

 private:
  std::function<void()> onDismiss_;
};

// A sub-menu panel beside its parent item (a rectangle in the overlay's coordinates): to the
// right of the item at its top, or to its left when it would leave the overlay on the right.
class PopupMenuOverlay : public MenuPanel {
  Q_OBJECT
 public:
  PopupMenuOverlay(QWidget* overlay, QRectF parentRect, std::vector<QWidget*> items);
  void setParentRect(QRectF parentRect);
  QRectF parentRect() const { return parentRect_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void relayout();
  QRectF parentRect_;
};

}  // namespace marovane::ui
