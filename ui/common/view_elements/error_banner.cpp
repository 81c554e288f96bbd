#include "common/view_elements/error_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "base/accessible_role.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/app_assets.h"
#include "common/view_elements/view_colors.h"

namespace marovane::ui {

ErrorBanner::ErrorBanner(QColor background, std::function<void()> onClose, std::shared_ptr<ObservableText> error,
                         std::shared_ptr<ObservableFlag> loading, TranslateText translate, QWidget* parent)
    : QWidget(parent),
      error_(std::move(error)),
      loading_(std::move(loading)),
      translate_(std::move(translate)),
      text_(new QLabel()),
      close_(nullptr) {
  setObjectName(QStringLiteral("errorBanner"));
  outer_ = new QHBoxLayout(this);
  auto* box = new QWidget();
  box_ = box;
  box->setObjectName(QStringLiteral("errorBannerBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#errorBannerBox { background: %1; border-radius: 6px; }").arg(background.name(QColor::HexArgb)));
  outer_->addStretch();
  outer_->addWidget(box);
  outer_->addStretch();

  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 6, 6, 6);
  row->setSpacing(8);
  auto* icon = new QLabel();
  icon->setPixmap(svgAsset(QStringLiteral("assets/info.svg"), QSize(18, 18), kErrorRed));
  row->addWidget(icon);

  text_->setObjectName(QStringLiteral("errorBannerText"));
  setAccessibleRole(text_, QAccessible::AlertMessage);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setStyleSheet(QStringLiteral("color: %1;").arg(kErrorRed.name()));
  row->addWidget(text_, 1);

  auto* close = new QToolButton();
  close->setObjectName(QStringLiteral("errorBannerClose"));
  close->setAutoRaise(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setIcon(QIcon(svgAsset(QStringLiteral("assets/close.svg"), QSize(14, 14), kErrorRed)));
  close->setIconSize(QSize(14, 14));
  close_ = close;
  row->addWidget(close);
  QObject::connect(close, &QToolButton::clicked, this, [onClose] {
    if (onClose) onClose();
  });

  connect(error_.get(), &ObservableText::changed, this, &ErrorBanner::refresh);
  connect(loading_.get(), &ObservableFlag::changed, this, &ErrorBanner::refresh);
  onRebuild(this, [this] { refresh(); });
  refresh();
}

void ErrorBanner::refresh() {
  const QString shown = translate_(error_->value());
  text_->setText(shown);
  text_->setToolTip(shown);
  // One line: a long error is cut rather than wrapped; the tooltip holds it in full.
  text_->setWordWrap(false);
  // The banner itself stays in place and only its box comes and goes, so a banner that is not
  // shown takes no room (and a banner without a parent never pops up as a window).
  shown_ = !loading_->value() && !error_->value().isEmpty();
  box_->setVisible(shown_);
  outer_->setContentsMargins(0, 0, 0, shown_ ? 14 : 0);
}

ErrorBanner* buildErrorBanner(QColor background, std::function<void()> onClose, std::shared_ptr<ObservableText> error,
                              std::shared_ptr<ObservableFlag> loading, TranslateText translate) {
  return new ErrorBanner(std::move(background), std::move(onClose), std::move(error), std::move(loading),
                         std::move(translate));
}

}  // namespace marovane::ui
