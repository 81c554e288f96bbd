#include "common/view_elements/network_error_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/view_colors.h"
#include "common/widgets/dialog_button.h"

namespace marovane::ui {

NetworkErrorWidget::NetworkErrorWidget(NetworkErrorSource& source, TranslateText translate, QWidget* parent)
    : QWidget(parent),
      source_(source),
      hint_(new QLabel()),
      retry_(new QPushButton()),
      error_(new QLabel()) {
  setObjectName(QStringLiteral("networkError"));
  showTranslated(hint_, QStringLiteral("network_error_tip"), translate);
  showTranslated(retry_, QStringLiteral("Retry"), translate);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);

  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  column->addWidget(hint_);

  retry_->setObjectName(QStringLiteral("networkErrorRetry"));
  retry_->setCursor(Qt::PointingHandCursor);
  retry_->setStyleSheet(dialogButtonStyle(false));
  column->addSpacing(16);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  connect(retry_, &QPushButton::clicked, this, [this] { source_.refreshCurrentUser(); });

  error_->setObjectName(QStringLiteral("networkErrorText"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = error_->font();
  font.setPixelSize(11);
  error_->setFont(font);
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(kErrorRed.name()));
  column->addWidget(error_);

  connect(&source_, &NetworkErrorSource::changed, this, &NetworkErrorWidget::refresh);
  refresh();
}

void NetworkErrorWidget::refresh() {
  hint_->setVisible(!source_.isErrorFromServer());
  error_->setText(source_.networkError());
}

NetworkErrorWidget* netWorkErrorWidget(NetworkErrorSource& source, TranslateText translate) {
  return new NetworkErrorWidget(source, std::move(translate));
}

}  // namespace marovane::ui
