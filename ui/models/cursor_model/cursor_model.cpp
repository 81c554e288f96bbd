#include "models/cursor_model/cursor_model.h"

#include <algorithm>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/cursor_model/window_cursors.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::cursor"); }

std::string text(const QString& value) { return value.toStdString(); }

// The shape's RGBA pixels as a picture; none when the peer sent a size or a byte count that do
// not describe one.
std::optional<QImage> decodeShape(const CursorImage& shape) {
  if (shape.width <= 0 || shape.height <= 0 || shape.width > CursorModel::kMaxShapeSide ||
      shape.height > CursorModel::kMaxShapeSide) {
    logger()->debug("Cursor {}: refused size {}x{}", text(shape.id), shape.width, shape.height);
    return std::nullopt;
  }
  const qsizetype expected = qsizetype(shape.width) * shape.height * 4;
  if (shape.rgba.size() != expected) {
    logger()->debug("Cursor {}: refused {} bytes for {}x{}", text(shape.id), shape.rgba.size(), shape.width,
                    shape.height);
    return std::nullopt;
  }
  QImage wrapped(reinterpret_cast<const uchar*>(shape.rgba.constData()), shape.width, shape.height,
                 qsizetype(shape.width) * 4, QImage::Format_RGBA8888);
  return wrapped.copy();
}

}  // namespace

CursorModel::CursorModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {
  if (auto ffi = parent_.lock()) {
    WindowCursors& cursors = ui::windowCursors(ffi->context());
    // The built-in cursors are decoded when a session first draws or sets one: the main
    // window's model never does, and its start-up then loads no image plug-in.
    instanceNumber_ = cursors.nextInstanceNumber();
    lastPeerMouse_ = ffi->context().clock().nowMs() - 3'000'000;
  }
}

CursorModel::~CursorModel() = default;

WindowCursors* CursorModel::windowCursors() const {
  auto ffi = parent_.lock();
  return ffi ? &ui::windowCursors(ffi->context()) : nullptr;
}

void CursorModel::setId(const QString& id) {
  if (id != id_) unavailableId_.reset();
  id_ = id;
}

QCoro::Task<void> CursorModel::updateCursorData(CursorImage shape) {
  auto ffi = parent_.lock();
  if (!ffi) co_return;
  const int g = generation_;
  const QString c = shape.id;
  if (unavailableId_ == c) unavailableId_.reset();
  std::optional<QImage> pixels = decodeShape(shape);
  if (!pixels) {
    markUnavailable(g, c);
    co_return;
  }
  const QImage image = pixels->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::shared_ptr<CursorData> data = prepareData(shape, *pixels, g);
  if (!data) {
    markUnavailable(g, c);
    co_return;
  }
  auto old = std::find_if(imageCache_.begin(), imageCache_.end(), [&](const CachedImage& e) { return e.id == c; });
  const bool oldWasShown = old != imageCache_.end() && isCurrentImage(old->image);
  if (old != imageCache_.end()) imageCache_.erase(old);
  imageCache_.push_back({c, image, double(shape.hotx), double(shape.hoty)});
  if (oldWasShown) image_ = image;
  updateCurData();
  if (c != id_) {
    auto it = cursorDataCache_.find(c);
    if (it != cursorDataCache_.end()) switchedAway(it->second);
  }
}

std::shared_ptr<CursorData> CursorModel::prepareData(const CursorImage& shape, const QImage& pixels, int generation) {
  auto ffi = parent_.lock();
  if (!ffi) return nullptr;
  std::optional<QByteArray> png = encodePng(pixels);
  if (!png) return nullptr;
  QImage source = pixels;
  const FfiModel& model = ffi->ffiModel();
  if (model.isPeerLinux() || model.isPeerWindows()) {
    // Rescaled from what the plug-in will show, so both sides agree on the pixels.
    source = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    if (source.isNull()) {
      logger()->debug("Unable to decode cursor {} PNG for resizing", text(shape.id));
      return nullptr;
    }
  }
  if (generation != generation_) return nullptr;
  auto data = std::make_shared<CursorData>();
  data->peerId = peerId_;
  data->id = shape.id;
  data->sourceImage = std::move(source);
  data->data = std::move(png);
  data->hotx = data->hotxOrigin = shape.hotx;
  data->hoty = data->hotyOrigin = shape.hoty;
  data->width = data->scaledWidth = shape.width;
  data->height = data->scaledHeight = shape.height;
  cursorDataCache_[shape.id] = data;
  return data;
}

void CursorModel::updateCursorId(const SessionEvent& event) {
  setId(eventTextOr(event, "id"));
  updateCursorId();
}

void CursorModel::updateCursorId() {
  if (!updateCurData()) restorePixels(id_);
}

bool CursorModel::updateCurData() {
  std::shared_ptr<CursorData> old = cursorData_;
  auto found = cursorDataCache_.find(id_);
  const bool dataFound = found != cursorDataCache_.end();
  if (dataFound || unavailableId_ == id_) cursorData_ = dataFound ? found->second : nullptr;
  if (old && old != cursorData_) switchedAway(old);

  auto entry = std::find_if(imageCache_.begin(), imageCache_.end(), [&](const CachedImage& e) { return e.id == id_; });
  const bool imageFound = entry != imageCache_.end();
  if (imageFound) {
    CachedImage kept = std::move(*entry);
    imageCache_.erase(entry);
    image_ = kept.image;
    hotx_ = kept.hotx;
    hoty_ = kept.hoty;
    imageCache_.push_back(std::move(kept));
  } else if (unavailableId_ == id_) {
    image_.reset();  // the page draws the default cursor
  }
  evictImages();
  try {
    notify();
  } catch (const std::exception& error) {
    logger()->warn("WARNING: updateCursorId {}, without notifyListeners(). {}", text(id_), error.what());
  }
  return imageFound || dataFound;
}

void CursorModel::evictImages() {
  const int limit = showsRemoteCursor() ? kImagesWhileShown : 1;
  auto excess = static_cast<std::ptrdiff_t>(imageCache_.size()) - limit;
  for (auto it = imageCache_.begin(); it != imageCache_.end() && excess > 0;) {
    if (it->id == id_ || isCurrentImage(it->image)) {
      ++it;
      continue;
    }
    it = imageCache_.erase(it);
    --excess;
  }
}

void CursorModel::switchedAway(const std::shared_ptr<CursorData>& data) {
  std::erase(switchedAwayIds_, data->id);
  if (registeredIds_.contains(data->id)) {
    data->releasePixels();  // the plug-in holds the raster
    return;
  }
  switchedAwayIds_.push_back(data->id);
  while (switchedAwayIds_.size() > std::size_t(kSwitchedAwayLimit)) {
    const QString oldest = switchedAwayIds_.front();
    switchedAwayIds_.erase(switchedAwayIds_.begin());
    auto it = cursorDataCache_.find(oldest);
    if (oldest == id_ || it == cursorDataCache_.end()) continue;
    it->second->releasePixels();
  }
}

void CursorModel::markUnavailable(int generation, const QString& id) {
  if (generation != generation_ || id != id_) return;
  unavailableId_ = id;
  updateCurData();
}

const std::optional<QImage>& CursorModel::image() {
  const bool cached =
      std::any_of(imageCache_.begin(), imageCache_.end(), [&](const CachedImage& e) { return e.id == id_; });
  if (!cached && cursorDataCache_.contains(id_)) restorePixels(id_);
  return image_;
}

void CursorModel::restorePixels(const QString& id) {
  if (id != id_ || unavailableId_ == id || fetchingIds_.contains(id)) return;
  fetchingIds_.insert(id);
  bridge::runLogged(fetchAndInstall(id, generation_), "restorePixels");
}

QCoro::Task<void> CursorModel::fetchAndInstall(QString id, int generation) {
  std::weak_ptr<FFI> weak = parent_;
  std::optional<CursorImage> shape;
  std::optional<std::string> failure;
  try {
    shape = co_await fetchCursorShape(id);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (weak.expired()) co_return;
  if (generation != generation_) {
    fetchingIds_.erase(id);
    co_return;
  }
  if (failure) {
    markUnavailable(generation, id);
    logger()->debug("Failed to fetch cursor {}: {}", text(id), *failure);
  } else if (!shape) {
    markUnavailable(generation, id);
    logger()->debug("Cursor {} is not kept by the core", text(id));
  } else {
    co_await updateCursorData(std::move(*shape));
    if (weak.expired()) co_return;
  }
  fetchingIds_.erase(id);
}

QCoro::Task<std::optional<CursorImage>> CursorModel::fetchCursorShape(QString id) {
  auto ffi = parent_.lock();
  if (!ffi) co_return std::nullopt;
  QCoro::Task<std::optional<bridge::CursorShape>> call = ffi->bridge().sessionGetCursorShape(ffi->sessionId(), id);
  ffi.reset();
  std::optional<bridge::CursorShape> shape = co_await std::move(call);
  if (!shape) co_return std::nullopt;
  co_return CursorImage{id, shape->hotx, shape->hoty, shape->width, shape->height, std::move(shape->colors)};
}

bool CursorModel::showsRemoteCursor() const {
  auto ffi = parent_.lock();
  if (!ffi) return false;
  const auto* state = findIfPresent<ShowRemoteCursorState>(ffi->context().registry(), ffi->id);
  return state != nullptr && state->value();
}

void CursorModel::disposeImages() { imageCache_.clear(); }

void CursorModel::clear() {
  x_ = -10000;
  image_.reset();
  firstUpdateMouseTime_.reset();
  gotMouseControl_ = true;
  disposeImages();
  if (WindowCursors* cursors = windowCursors()) {
    for (const QString& key : nativeKeys_) {
      logger()->debug("deleting cursor with key {}", text(key));
      cursors->plugin().deleteCursor(key);
    }
  }
  nativeKeys_.clear();
  lastShownKey_.reset();
  cursorData_.reset();
  cursorDataCache_.clear();
  registeredIds_.clear();
  switchedAwayIds_.clear();
  unavailableId_.reset();
  ++generation_;
}

QString CursorModel::nativeKey(CursorData& data, double scale) {
  const QString key = QString::number(instanceNumber_) + QLatin1Char('_') + data.updateGetKey(scale);
  if (!nativeKeys_.contains(key)) registeredIds_.erase(data.id);
  return key;
}

void CursorModel::registered(CursorData& data) {
  registeredIds_.insert(data.id);
  std::erase(switchedAwayIds_, data.id);
  auto it = cursorDataCache_.find(data.id);
  if (data.id != id_ && it != cursorDataCache_.end() && it->second.get() == &data) data.releasePixels();
}

void CursorModel::shown(const CursorData& data, const QString& key) {
  if (data.id != QLatin1String(kForbiddenCursorId)) lastShownKey_ = key;
}

std::vector<QString> CursorModel::imageCacheIds() const {
  std::vector<QString> ids;
  for (const CachedImage& entry : imageCache_) ids.push_back(entry.id);
  return ids;
}

CursorData* CursorModel::cachedData(const QString& id) const {
  auto it = cursorDataCache_.find(id);
  return it == cursorDataCache_.end() ? nullptr : it->second.get();
}

bool CursorModel::isCurrentImage(const QImage& image) const {
  return image_ && image_->cacheKey() == image.cacheKey();
}

void CursorModel::notify() { Q_EMIT changed(); }

}  // namespace marovane::ui
