#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/view_elements/line_icons.h"
#include "common/widgets/shared_routines.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace marovane::ui {

class AbModel;
class AddressBookTag;
class MoreButton;

// The chips the tag panel shows: "Untagged" first, then the book's tags, in ascending text
// order when `sortTags` is on, else as the book keeps them.
QStringList tagPanelTags(const QStringList& bookTags, bool sortTags);

// One mark of the tag panel's permission row: its icon and the text it tells on hover.
struct PermissionItem {
  LineIcon icon;
  QString tooltip;
  bool operator==(const PermissionItem&) const = default;
};
// What the current book lets the user do: nothing for a legacy server, "Personal" for the
// personal book, else the share's rule and, when known, its owner.
std::vector<PermissionItem> permissionItems(const AbModel& ab, const TranslateText& translate);

// The 200 px column at the left of the address-book tab: the book selector, the tag header with
// its menu button, the tag chips filling the height and the permission row. The chips and the
// permission row are rebuilt from the address-book model on every change of the current book.
class AddressBookTagPanel : public QFrame {
  Q_OBJECT
 public:
  struct Setup {
    AbModel& ab;
    TranslateText translate;
    // The book selector at the top, made once with the panel; it shows and hides itself as the
    // books change (a legacy server has none to choose). None leaves the place empty.
    std::function<QWidget*(QWidget* parent)> bookSelector;
    // The header's menu button was let go after a press at this point of the screen.
    std::function<void(QPoint anchor)> openTagMenu;
    // A chip asks for its menu at a point of the screen.
    std::function<void(const QString& tag, QPoint anchor)> openChipMenu;
  };

  static constexpr int kWidth = 200;

  explicit AddressBookTagPanel(Setup setup, QWidget* parent = nullptr);

  void rebuild();

  const QList<QPointer<AddressBookTag>>& chips() const { return chips_; }
  MoreButton* menuButton() const { return menuButton_; }
  QWidget* header() const { return header_; }
  QWidget* permissionRow() const { return permissions_; }
  // The header's press point: where the menu opens.
  QPoint menuAnchor() const { return anchor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildChips();
  void rebuildPermissions();

  Setup setup_;
  QVBoxLayout* column_ = nullptr;
  QWidget* header_ = nullptr;
  QHBoxLayout* headerRow_ = nullptr;
  MoreButton* menuButton_ = nullptr;
  QScrollArea* chipArea_ = nullptr;
  QWidget* permissions_ = nullptr;
  QList<QPointer<AddressBookTag>> chips_;
  QPoint anchor_;
};

}  // namespace marovane::ui
