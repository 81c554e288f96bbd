#include "common/widgets/peer_tab_page/peer_search_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/line_icons.h"
#include "common/view_elements/painted_panel.h"
#include "common/widgets/peer_tab_page/hover_action.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;
constexpr int kWidth = 140;
constexpr int kPortraitWidth = 120;

}  // namespace

PeerSearchBar::PeerSearchBar(PeerViewValues& values, std::function<QString(const QString&)> translate, bool portrait,
                             QWidget* parent)
    : QWidget(parent), values_(values), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("peerSearchBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  button_ = new HoverAction({.icon = LineIcon::search, .size = kIconPx}, translate_(QStringLiteral("Search")), this);
  button_->setObjectName(QStringLiteral("peerSearchButton"));
  showTranslatedToolTip(button_, QStringLiteral("Search"), translate_);
  connect(button_, &HoverAction::clicked, this, [this] { setExpanded(true); });
  row->addWidget(button_);

  box_ = new PaintedPanel({.fill = QPalette::Base, .outline = {}, .radius = 6}, this);
  box_->setObjectName(QStringLiteral("peerSearchBox"));
  box_->setFixedWidth(portrait ? kPortraitWidth : kWidth);
  auto* inside = new QHBoxLayout(box_);
  inside->setContentsMargins(4, 2, 2, 2);
  inside->setSpacing(2);
  auto* mark = new QLabel(box_);
  followLineIcon(mark, LineIcon::search, 16, QPalette::PlaceholderText);
  inside->addWidget(mark);
  field_ = new QLineEdit(box_);
  field_->setObjectName(QStringLiteral("peerSearchField"));
  field_->setAccessibleName(translate_(QStringLiteral("Search ID")));
  field_->setFrame(false);
  QFont font = field_->font();
  font.setPixelSize(14);
  field_->setFont(font);
  field_->setPlaceholderText(translate_(QStringLiteral("Search ID")));
  field_->setText(values_.peerSearchText.value());
  onRebuild(field_, [this] {
    field_->setAccessibleName(translate_(QStringLiteral("Search ID")));
    if (!field_->hasFocus()) field_->setPlaceholderText(translate_(QStringLiteral("Search ID")));
  });
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { values_.peerSearchText.set(text); });
  inside->addWidget(field_, 1);
  auto* close = new HoverAction({.icon = LineIcon::clear, .size = 14, .role = QPalette::PlaceholderText},
                                translate_(QStringLiteral("Close")), box_, 2);
  close->setObjectName(QStringLiteral("peerSearchClose"));
  showTranslatedToolTip(close, QStringLiteral("Close"), translate_);
  connect(close, &HoverAction::clicked, this, [this] {
    field_->clear();
    values_.peerSearchText.set(QString());
    setExpanded(false);
  });
  close_ = close;
  inside->addWidget(close);
  row->addWidget(box_);
  box_->hide();
}

void PeerSearchBar::setExpanded(bool expanded) {
  expanded_ = expanded;
  button_->setVisible(!expanded);
  box_->setVisible(expanded);
  if (expanded) field_->setFocus(Qt::OtherFocusReason);
}

bool PeerSearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool focused = event->type() == QEvent::FocusIn;
    // The hint shows only while the field waits for the focus.
    field_->setPlaceholderText(focused ? QString() : translate_(QStringLiteral("Search ID")));
    // After the field's own handling, which would drop a selection made now.
    QTimer::singleShot(0, field_, [field = field_] { field->setSelection(0, int(field->text().size())); });
    focused_.set(focused);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
