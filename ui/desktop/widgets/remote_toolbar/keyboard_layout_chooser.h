#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;

// The local keyboard's layout type last read from the core: "ISO", "Not ISO", else none chosen.
ObservableText& kbLayoutType();

// "assets/kb_layout_iso.svg", "assets/kb_layout_not_iso.svg", or "assets/.svg" for another type.
QString kbLayoutPicturePath(const QString& type);

// Stores the type in the core and reads it back; true when the core kept it.
QCoro::Task<bool> changeKbLayoutType(bridge::MarovaneImpl& bridge, QString type);

// The picture of one layout type, 140 wide in a rounded frame whose border is highlighted while
// that type is the chosen one; pressing it chooses the type.
class KBImage : public QAbstractButton {
  Q_OBJECT
 public:
  explicit KBImage(QString type, QWidget* parent = nullptr);
  bool highlighted() const;
  QSize sizeHint() const override { return {148, 108}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString type_;
};

// Two choices side by side, each a picture and a radio with the type's name; any of them chooses.
class KBLayoutTypeChooser : public QWidget {
  Q_OBJECT
 public:
  using Change = std::function<QCoro::Task<bool>(QString type)>;
  KBLayoutTypeChooser(Change change, QWidget* parent = nullptr);
  void choose(const QString& type);

 private:
  Change change_;
};

void showKBLayoutTypeChooser(const QString& localPlatform, OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge);
// The automatic prompt of a new session page: only where the chooser is offered and no type is
// stored yet.
void showKBLayoutTypeChooserIfNeeded(const QString& localPlatform, OverlayDialogManager& dialogs,
                                     bridge::MarovaneImpl& bridge);

}  // namespace marovane::ui
