#include "common/widgets/address_book/address_book_tag_panel.h"

#include <QMouseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "base/accessible_role.h"
#include "common/view_elements/wrap_layout.h"
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/peer_card/peer_card_badges.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/ab_model.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 16;
// A legacy server's panel has no selector above the header: the header keeps its distance.
constexpr int kLegacyHeaderTop = 8;
constexpr int kLegacyHeaderRight = 8;

// An icon whose tooltip shows as soon as the pointer is over it.
class PermissionMark : public QLabel {
 public:
  PermissionMark(const PermissionItem& item, QWidget* parent) : QLabel(parent) {
    setPixmap(lineIconPixmap(item.icon, palette().color(QPalette::WindowText), kIconPx, devicePixelRatioF()));
    setFixedSize(kIconPx + 4, kIconPx + 4);
    setAlignment(Qt::AlignCenter);
    setToolTip(item.tooltip);
    setAccessibleName(item.tooltip);
    setAccessibleRole(this, QAccessible::StaticText);
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    QLabel::enterEvent(event);
  }
};

}  // namespace

QStringList tagPanelTags(const QStringList& bookTags, bool sortTags) {
  QStringList tags = bookTags;
  tags.removeAll(kUntaggedTag);
  if (sortTags) std::sort(tags.begin(), tags.end());
  tags.prepend(kUntaggedTag);
  return tags;
}

std::vector<PermissionItem> permissionItems(const AbModel& ab, const TranslateText& translate) {
  if (ab.legacyMode.value()) return {};
  const BaseAb& current = ab.current();
  if (current.isPersonal()) return {{LineIcon::cloudOff, translate(QStringLiteral("Personal"))}};
  const auto* shared = dynamic_cast<const Ab*>(&current);
  if (shared == nullptr) return {};
  std::vector<PermissionItem> items;
  const int rule = shared->sharedProfile().rule;
  const LineIcon icon = rule == share_rule::kRead        ? LineIcon::visibility
                        : rule == share_rule::kReadWrite ? LineIcon::edit
                                                         : LineIcon::security;
  if (rule == share_rule::kRead || rule == share_rule::kReadWrite || rule == share_rule::kFullControl) {
    items.push_back({icon, share_rule::desc(rule, translate)});
  }
  const QString& owner = shared->sharedProfile().owner;
  if (!owner.isEmpty()) items.push_back({LineIcon::person, translate(QStringLiteral("Owner")) + QStringLiteral(": ") + owner});
  return items;
}

AddressBookTagPanel::AddressBookTagPanel(Setup setup, QWidget* parent) : QFrame(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("abTagPanel"));
  setFixedWidth(kWidth);
  setFrameShape(QFrame::StyledPanel);
  // On the card colour, where the unselected chips show in the page's.
  setStyleSheet(QStringLiteral("#abTagPanel{border:1px solid rgba(0,0,0,30);border-radius:8px;background:palette(base);}"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(6, 6, 6, 6);
  column_->setSpacing(6);

  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("abTagHeader"));
  headerRow_ = new QHBoxLayout(header_);
  auto* title = new QLabel(setup_.translate(QStringLiteral("Tags")), header_);
  headerRow_->addWidget(title, 1);
  menuButton_ = new MoreButton(/*invert=*/true, header_);
  menuButton_->setObjectName(QStringLiteral("abTagMenuButton"));
  menuButton_->setAccessibleName(setup_.translate(QStringLiteral("Tags")));
  // The press records where the menu opens; letting go opens it there.
  menuButton_->installEventFilter(this);
  connect(menuButton_, &MoreButton::released, this, [this] {
    if (setup_.openTagMenu) setup_.openTagMenu(anchor_);
  });
  headerRow_->addWidget(menuButton_);
  column_->addWidget(header_);

  chipArea_ = new QScrollArea(this);
  chipArea_->setObjectName(QStringLiteral("abTagChips"));
  chipArea_->setFrameShape(QFrame::NoFrame);
  chipArea_->setWidgetResizable(true);
  chipArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipArea_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  chipArea_->viewport()->setAutoFillBackground(false);
  column_->addWidget(chipArea_, 1);

  permissions_ = new QWidget(this);
  permissions_->setObjectName(QStringLiteral("abPermissions"));
  auto* permissionRow = new QHBoxLayout(permissions_);
  permissionRow->setContentsMargins(0, 0, 0, 0);
  permissionRow->setSpacing(4);
  column_->addWidget(permissions_);

  // The selector is made once and follows the books itself: it is never rebuilt here, since a
  // choice in it changes the current book, which rebuilds this panel while the choice still runs.
  if (setup_.bookSelector) {
    if (QWidget* selector = setup_.bookSelector(this)) column_->insertWidget(0, selector);
  }
  rebuild();
}

bool AddressBookTagPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menuButton_ && event->type() == QEvent::MouseButtonPress) {
    anchor_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  }
  return QFrame::eventFilter(watched, event);
}

void AddressBookTagPanel::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const bool legacy = setup_.ab.legacyMode.value();
  headerRow_->setContentsMargins(0, legacy ? kLegacyHeaderTop : 0, legacy ? kLegacyHeaderRight : 0, 0);
  rebuildChips();
  rebuildPermissions();
}

void AddressBookTagPanel::rebuildChips() {
  chips_.clear();
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("abTagChipHolder"));
  holder->setStyleSheet(QStringLiteral("#abTagChipHolder{background:transparent;}"));
  auto* wrap = new WrapLayout(6, 6, holder);
  AbModel& ab = setup_.ab;
  BaseAb* book = &ab.current();
  const bool writable = book->canWrite();
  for (const QString& tag : tagPanelTags(book->tags(), ab.sortTags.value())) {
    AddressBookTag::Args args;
    args.name = tag;
    args.book = book;
    args.showActionMenu = writable;
    args.tagColor = [&ab](const QString& name) { return ab.getCurrentAbTagColor(name); };
    args.translate = setup_.translate;
    // A tap adds the tag to the filter, or takes it out again.
    args.onTap = [book, tag] {
      QStringList selected = book->selectedTags();
      if (!selected.removeOne(tag)) selected.append(tag);
      book->setSelectedTags(selected);
    };
    auto* chip = new AddressBookTag(std::move(args), holder);
    connect(chip, &AddressBookTag::menuRequested, this, [this, tag](QPoint anchor) {
      if (setup_.openChipMenu) setup_.openChipMenu(tag, anchor);
    });
    wrap->addWidget(chip);
    chips_.append(chip);
  }
  // The old chips go with their holder, once the event that may have come from one of them is over.
  if (QWidget* old = chipArea_->takeWidget()) old->deleteLater();
  chipArea_->setWidget(holder);
}

void AddressBookTagPanel::rebuildPermissions() {
  QLayout* row = permissions_->layout();
  while (QLayoutItem* item = row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  auto* box = static_cast<QHBoxLayout*>(row);
  box->addStretch(1);
  for (const PermissionItem& item : permissionItems(setup_.ab, setup_.translate)) box->addWidget(new PermissionMark(item, permissions_));
}

}  // namespace marovane::ui
