#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;

namespace marovane::ui {

class AbModel;
class BaseAb;

// The pseudo-tag of the address-book panel that stands for the peers without tags.
inline const QString kUntaggedTag = QStringLiteral("Untagged");

// One tag chip of the address-book panel: a rounded box with a dot in the tag's colour and the
// name. It is filled with the tag's colour while the current book has the tag selected, and
// follows the book's selection. A tap runs the tap action; where the chip's menu is allowed (a
// real tag of a writable book), a secondary tap or a long press asks for the menu at the last
// press.
class AddressBookTag : public QWidget {
  Q_OBJECT
 public:
  struct Args {
    QString name;
    // The current book, whose selected tags the chip shows; it outlives the chip.
    BaseAb* book = nullptr;
    // Where a chip shows a choice of its own (a dialog's): whether the tag is chosen, instead of
    // the book's selection. Its owner repaints the chip when the choice changes.
    std::function<bool(const QString&)> chosen;
    std::function<void()> onTap;
    bool showActionMenu = false;
    // The tag's colour as 32-bit ARGB.
    std::function<std::uint32_t(const QString&)> tagColor;
    std::function<QString(const QString&)> translate;
  };

  explicit AddressBookTag(Args args, QWidget* parent = nullptr);

  const QString& name() const { return args_.name; }
  bool isSelected() const;
  // The text the chip shows: "Untagged" translated, a real tag as it is.
  QString label() const;
  // Where the last press landed, in global coordinates: the menu's anchor.
  QPoint menuAnchor() const { return anchor_; }
  bool menuAllowed() const { return args_.showActionMenu && args_.name != kUntaggedTag; }
  // Repaints the chip and tells its state to assistive readers.
  void refreshSelection();

  QSize sizeHint() const override;

 Q_SIGNALS:
  // The chip's menu is wanted at `anchor` (global coordinates).
  void menuRequested(QPoint anchor);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Args args_;
  QPoint anchor_;
  QTimer* longPress_ = nullptr;
  // A long press opened the menu: its release is no tap.
  bool longPressed_ = false;
};

// The current book's tags as chips in wrapping rows, for a dialog to choose from: a tap puts the
// tag into `chosen` or takes it out again, and the chip shows which it is.
QWidget* tagChoiceChips(AbModel& ab, const QStringList& tags, std::shared_ptr<QStringList> chosen,
                        std::function<QString(const QString&)> translate, QWidget* parent);

}  // namespace marovane::ui
