#include "common/view_elements/remote_block.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace marovane::ui {

namespace {

// Sits over the child while blocked and takes every pointer event, so nothing reaches it.
class PointerShield : public QWidget {
 public:
  PointerShield(bool mask, QWidget* parent) : QWidget(parent), mask_(mask) {
    setObjectName(QStringLiteral("inputShield"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!mask_) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
  }

  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        event->accept();
        return true;
      default:
        return QWidget::event(event);
    }
  }

 private:
  bool mask_;
};

}  // namespace

InputBlocker::InputBlocker(QWidget* child, bool blocked, bool mask, QWidget* parent)
    : QWidget(parent), child_(child), shield_(new PointerShield(mask, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child_);
  shield_->hide();
  setBlocked(blocked);
}

void InputBlocker::setBlocked(bool blocked) {
  if (blocked_ == blocked) return;
  blocked_ = blocked;
  if (blocked) {
    shield_->setGeometry(rect());
    shield_->raise();
    shield_->show();
    // Keys go to the focused control, so every control inside gives up the focus while blocked.
    QList<QWidget*> controls = child_->findChildren<QWidget*>();
    controls.prepend(child_);
    for (QWidget* control : controls) {
      if (control->focusPolicy() == Qt::NoFocus) continue;
      savedFocus_.push_back({control, control->focusPolicy()});
      control->setFocusPolicy(Qt::NoFocus);
      if (control->hasFocus()) control->clearFocus();
    }
  } else {
    shield_->hide();
    for (const auto& saved : savedFocus_) {
      if (saved.widget) saved.widget->setFocusPolicy(saved.policy);
    }
    savedFocus_.clear();
  }
}

void InputBlocker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  shield_->setGeometry(rect());
}

InputBlocker* preventMouseKeyBuilder(bool block, QWidget* child) { return new InputBlocker(child, block); }

RemoteBlockProbe remoteMouseProbe(bridge::MarovaneImpl& bridge, UiClock clock, BlockCheck use,
                                  std::function<bool()> stillThere) {
  return [&bridge, clock, use, stillThere](std::function<void(bool)> setBlocked) {
    return shouldBeBlocked(bridge, clock, std::move(setBlocked), use, stillThere);
  };
}

RemoteBlock::RemoteBlock(std::shared_ptr<ObservableFlag> block, QWidget* child, bool mask, RemoteBlockProbe probe,
                         QWidget* parent)
    : InputBlocker(child, block->value(), mask, parent), block_(std::move(block)), probe_(std::move(probe)) {
  setObjectName(QStringLiteral("remoteBlock"));
  connect(block_.get(), &ObservableFlag::changed, this, &RemoteBlock::setBlocked);
}

void RemoteBlock::enterEvent(QEnterEvent* event) {
  InputBlocker::enterEvent(event);
  if (!probe_) return;
  // The flag outlives this element if the probe is still waiting when the page closes.
  std::weak_ptr<ObservableFlag> flag = block_;
  probe_([flag](bool blocked) {
    if (auto alive = flag.lock()) alive->set(blocked);
  });
}

void RemoteBlock::leaveEvent(QEvent* event) {
  InputBlocker::leaveEvent(event);
  block_->set(false);
}

RemoteBlock* buildRemoteBlock(std::shared_ptr<ObservableFlag> block, QWidget* child, bool mask,
                              RemoteBlockProbe probe) {
  return new RemoteBlock(std::move(block), child, mask, std::move(probe));
}

}  // namespace marovane::ui
