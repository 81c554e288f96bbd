#include "models/peer_info/peer_info.h"

#include "models/peer_info/displays_rect.h"

namespace marovane::ui {

PeerInfo::PeerInfo(QObject* parent) : QObject(parent) {}

void PeerInfo::setDisplays(std::vector<Display> displays) {
  displays_ = std::move(displays);
  Q_EMIT displaysChanged();
  const int count = static_cast<int>(displays_.size());
  if (count != displaysCount_) {
    displaysCount_ = count;
    Q_EMIT displaysCountChanged();
  }
}

bool PeerInfo::replaceDisplay(int index, const Display& display) {
  if (!isIndexOfDisplay(index)) return false;
  displays_[static_cast<size_t>(index)] = display;
  Q_EMIT displaysChanged();
  return true;
}

void PeerInfo::setIsSet(bool value) {
  if (isSet_ == value) return;
  isSet_ = value;
  Q_EMIT isSetChanged();
}

bool PeerInfo::isIndexOfDisplay(int index) const {
  return index >= 0 && static_cast<size_t>(index) < displays_.size();
}

std::vector<Display> PeerInfo::getCurDisplays() const {
  if (currentDisplay == -1) return displays_;
  if (isIndexOfDisplay(currentDisplay)) return {displays_[static_cast<size_t>(currentDisplay)]};
  return {};
}

std::optional<Display> PeerInfo::tryGetDisplay() const {
  if (displays_.empty()) return std::nullopt;
  if (!isIndexOfDisplay(currentDisplay)) return displays_.front();
  return displays_[static_cast<size_t>(currentDisplay)];
}

std::optional<Display> PeerInfo::tryGetDisplayIfNotAllDisplay(std::optional<int> display) const {
  const int index = display.value_or(currentDisplay);
  if (!isIndexOfDisplay(index)) return std::nullopt;
  return displays_[static_cast<size_t>(index)];
}

std::optional<QRectF> PeerInfo::getDisplayRect(int display) const {
  const auto shown = tryGetDisplayIfNotAllDisplay(display);
  if (!shown) return std::nullopt;
  return QRectF(shown->x, shown->y, shown->width, shown->height);
}

double PeerInfo::scaleOfDisplay(int display) const {
  return isIndexOfDisplay(display) ? displays_[static_cast<size_t>(display)].effectiveScale() : 1.0;
}

bool PeerInfo::cursorEmbedded() const {
  const auto display = tryGetDisplay();
  return display && display->cursorEmbedded;
}

std::optional<QRectF> PeerInfo::displaysRect() const { return displaysRectOf(getCurDisplays(), platform, false); }

std::optional<QRectF> PeerInfo::globalDisplaysRect() const { return displaysRectOf(displays_, platform, true); }

}  // namespace marovane::ui
