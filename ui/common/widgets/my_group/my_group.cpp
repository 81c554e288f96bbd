#include "common/widgets/my_group/my_group.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "base/observable_values.h"
#include "common/translate/translate.h"
#include "common/view_elements/error_banner.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/address_book/user_network_error.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "models/global_models/global_models.h"
#include "models/group_model/group_model.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

const QColor kBannerBackground(0xFF, 0xEB, 0xEE);
const QColor kAccent(0x00, 0x74, 0x59);
constexpr int kRowHeight = 34;
constexpr int kCircle = 20;
constexpr int kPortraitListMin = 100;

}  // namespace

AccessibleItemButton::AccessibleItemButton(AccessibleItem item, QString meText, QWidget* parent)
    : QAbstractButton(parent), item_(std::move(item)), meText_(std::move(meText)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateName();
}

void AccessibleItemButton::setItem(AccessibleItem item) {
  item_ = std::move(item);
  updateName();
  update();
}

void AccessibleItemButton::setHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  update();
}

void AccessibleItemButton::updateName() {
  setAccessibleName(item_.isMe ? item_.text + u' ' + meText_ : item_.text);
  setToolTip(item_.text);
}

QSize AccessibleItemButton::sizeHint() const { return {MyGroup::kPanelWidth, kRowHeight}; }

void AccessibleItemButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor text = palette().color(QPalette::WindowText);
  if (highlighted_ || underMouse()) {
    QColor tint = kAccent;
    tint.setAlphaF(highlighted_ ? 0.16f : 0.06f);
    painter.fillRect(rect(), tint);
  }
  QColor line = text;
  line.setAlphaF(0.12f);
  painter.setPen(QPen(line, 1));
  painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));

  const QRectF lead(6, (height() - kCircle) / 2.0, kCircle, kCircle);
  if (item_.kind == AccessibleItem::Kind::deviceGroup) {
    paintLineIcon(painter, LineIcon::deviceGroup, lead.adjusted(1, 1, -1, -1), text);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(item_.circleColor());
    painter.drawEllipse(lead);
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(lead, Qt::AlignCenter, item_.initial());
  }

  QFont label = font();
  label.setPixelSize(13);
  painter.setFont(label);
  const QFontMetrics metrics(label);
  const int left = int(lead.right()) + 8;
  int badgeWidth = 0;
  QFont badgeFont = label;
  badgeFont.setPixelSize(10);
  if (item_.isMe) badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(meText_) + 10;
  const int room = std::max(0, width() - left - 6 - (badgeWidth > 0 ? badgeWidth + 6 : 0));
  const QString shown = metrics.elidedText(item_.text, Qt::ElideRight, room);
  painter.setPen(text);
  const QRect textBox(left, 0, metrics.horizontalAdvance(shown), height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (badgeWidth > 0) {
    // The small framed "Me" after the name.
    const QRectF badge(textBox.right() + 6, (height() - 16) / 2.0, badgeWidth, 16);
    QColor frame = text;
    frame.setAlphaF(0.5f);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(badge, 4, 4);
    painter.setFont(badgeFont);
    painter.setPen(text);
    painter.drawText(badge, Qt::AlignCenter, meText_);
  }
}

MyGroup::MyGroup(WindowContext& context, Setup setup, QWidget* parent)
    : QWidget(parent),
      context_(context),
      setup_(std::move(setup)),
      group_(globalModels(context).group),
      user_(globalModels(context).user),
      loadError_(std::make_shared<ObservableText>()),
      loading_(std::make_shared<ObservableFlag>()) {
  setObjectName(QStringLiteral("myGroup"));
  PlatformFFI& ffi = context_.platformFFI();
  translate_ = windowTranslate(ffi);
  networkError_ = std::make_unique<UserNetworkError>(user_);

  account_ = buildAccountTabPages(this, context_, *networkError_, translate_, QStringLiteral("groupLogin"));

  loadingPage_ = new QWidget(this);
  auto* loadingColumn = new QVBoxLayout(loadingPage_);
  auto* spinner = new QProgressBar(loadingPage_);
  spinner->setObjectName(QStringLiteral("groupLoading"));
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(120);
  loadingColumn->addStretch(1);
  loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
  loadingColumn->addStretch(1);
  account_.stack->addWidget(loadingPage_);

  groupsPage_ = new QWidget(this);
  auto* column = new QVBoxLayout(groupsPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  GroupModel* group = &group_;
  banner_ = buildErrorBanner(kBannerBackground, [group] { group->groupLoadError.set(QString()); }, loadError_, loading_,
                             translate_);
  column->addWidget(banner_);

  panel_ = new QWidget(groupsPage_);
  panel_->setObjectName(QStringLiteral("accessibleItems"));
  auto* panelColumn = new QVBoxLayout(panel_);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->setSpacing(6);
  search_ = new QLineEdit(panel_);
  search_->setObjectName(QStringLiteral("groupSearch"));
  search_->setAccessibleName(translate_(QStringLiteral("Search")));
  search_->setPlaceholderText(translate_(QStringLiteral("Search")));
  search_->addAction(lineIcon(LineIcon::search, palette().color(QPalette::PlaceholderText), 16), QLineEdit::LeadingPosition);
  search_->setText(group_.searchAccessibleItemNameText.value());
  connect(search_, &QLineEdit::textChanged, this, [group](const QString& text) {
    group->searchAccessibleItemNameText.set(text);
    // A new search drops the choice.
    group->selectedAccessibleItemName.set(QString());
  });
  panelColumn->addWidget(search_);
  list_ = new QScrollArea(panel_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rowsHolder = new QWidget(list_);
  rows_ = new QVBoxLayout(rowsHolder);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  list_->setWidget(rowsHolder);
  panelColumn->addWidget(list_, setup_.portrait ? 0 : 1);

  body_ = new QWidget(groupsPage_);
  QBoxLayout* body = setup_.portrait ? static_cast<QBoxLayout*>(new QVBoxLayout(body_)) : new QHBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(12);
  if (!setup_.portrait) panel_->setFixedWidth(kPanelWidth);
  body->addWidget(panel_);
  column->addWidget(body_, 1);
  account_.stack->addWidget(groupsPage_);

  connect(&items_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    onRowsInserted(first, last);
  });
  connect(&items_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
    onRowsRemoved(first, last);
  });
  connect(&items_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    onRowsChanged(from.row(), to.row());
  });

  connect(&user_.userName, &ObservableText::changed, this, [this] {
    rebuildItems();
    refresh();
  });
  connect(&user_.networkError, &ObservableText::changed, this, &MyGroup::refresh);
  connect(&group_.groupLoading, &ObservableFlag::changed, this, &MyGroup::refresh);
  connect(&group_.groupLoadError, &ObservableText::changed, this, &MyGroup::refresh);
  connect(&group_, &GroupModel::listsChanged, this, [this] {
    rebuildItems();
    refresh();
  });
  connect(&group_.searchAccessibleItemNameText, &ObservableText::changed, this, [this](const QString& text) {
    if (search_->text() != text) search_->setText(text);
    rebuildItems();
  });
  connect(&group_.selectedAccessibleItemName, &ObservableText::changed, this, &MyGroup::markChoice);
  connect(&group_.isSelectedDeviceGroup, &ObservableFlag::changed, this, &MyGroup::markChoice);
  rebuildItems();
  refresh();
}

MyGroup::~MyGroup() = default;

PeersView* MyGroup::peersView() const { return qobject_cast<PeersView*>(peers_.data()); }

QList<AccessibleItemButton*> MyGroup::itemButtons() const {
  QList<AccessibleItemButton*> buttons;
  for (int i = 0; i < rows_->count(); ++i) {
    if (auto* button = qobject_cast<AccessibleItemButton*>(rows_->itemAt(i)->widget())) buttons.append(button);
  }
  return buttons;
}

void MyGroup::refresh() {
  if (!user_.isLogin()) {
    showPage(Page::login);
    return;
  }
  if (!user_.networkError.value().isEmpty()) {
    showPage(Page::networkError);
    return;
  }
  const bool loading = group_.groupLoading.value();
  if (loading && group_.deviceGroups().isEmpty() && group_.users().isEmpty() && group_.peers().isEmpty()) {
    showPage(Page::loading);
    return;
  }
  loading_->set(loading);
  loadError_->set(group_.groupLoadError.value());
  showPage(Page::groups);
}

void MyGroup::showPage(Page page) {
  page_ = page;
  if (page == Page::groups) {
    // The devices are listed, and queried, only while they show.
    if (!peers_ && setup_.makePeersView) {
      peers_ = setup_.makePeersView(body_);
      if (peers_) static_cast<QBoxLayout*>(body_->layout())->addWidget(peers_, 1);
    }
  } else if (peers_) {
    peers_->deleteLater();
    peers_ = nullptr;
  }
  QWidget* shown = page == Page::login ? account_.login : page == Page::networkError ? account_.networkError : page == Page::loading ? loadingPage_ : groupsPage_;
  account_.stack->setCurrentWidget(shown);
}

void MyGroup::rebuildItems() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  items_.setItems(accessibleItems(group_.deviceGroups(), group_.users(), group_.searchAccessibleItemNameText.value(),
                                  user_.userName.value()));
}

void MyGroup::markChoice() {
  const AccessibleSelection selection{group_.selectedAccessibleItemName.value(), group_.isSelectedDeviceGroup.value()};
  for (AccessibleItemButton* button : itemButtons()) button->setHighlighted(isHighlighted(button->item(), selection));
}

void MyGroup::onRowsInserted(int first, int last) {
  const QString me = translate_(QStringLiteral("Me"));
  GroupModel* group = &group_;
  for (int row = first; row <= last; ++row) {
    auto* button = new AccessibleItemButton(items_.at(row), me, rows_->parentWidget());
    connect(button, &QAbstractButton::clicked, this, [button, group] {
      const AccessibleSelection next = clickedSelection(
          button->item(), {group->selectedAccessibleItemName.value(), group->isSelectedDeviceGroup.value()});
      group->isSelectedDeviceGroup.set(next.isDeviceGroup);
      group->selectedAccessibleItemName.set(next.name);
    });
    rows_->insertWidget(row, button);
  }
  markChoice();
  fitPortraitList();
}

void MyGroup::onRowsRemoved(int first, int last) {
  for (int row = last; row >= first; --row) {
    QLayoutItem* item = rows_->takeAt(row);
    if (item == nullptr) continue;
    delete item->widget();
    delete item;
  }
  fitPortraitList();
}

void MyGroup::onRowsChanged(int first, int last) {
  const QList<AccessibleItemButton*> buttons = itemButtons();
  for (int row = first; row <= last && row < buttons.size(); ++row) buttons[row]->setItem(items_.at(row));
  markChoice();
}

void MyGroup::fitPortraitList() {
  if (!setup_.portrait) return;
  // Upright the list is as tall as its rows, at most a sixth of the screen (100 at least).
  const QScreen* screen = this->screen();
  const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
  const int limit = std::max(screenHeight / 6, kPortraitListMin);
  list_->setFixedHeight(std::min(items_.size() * kRowHeight, limit));
}

}  // namespace marovane::ui
