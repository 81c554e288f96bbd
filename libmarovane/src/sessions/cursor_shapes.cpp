#include "sessions/cursor_shapes.h"

#include <algorithm>

namespace marovane::standin {

CursorShapes& CursorShapes::instance() {
  static CursorShapes shapes;
  return shapes;
}

void CursorShapes::keep(const std::string& sessionId, const std::string& id, Shape shape) {
  std::lock_guard lock(mutex_);
  std::list<Entry>& entries = sessions_[sessionId];
  entries.remove_if([&id](const Entry& entry) { return entry.id == id; });
  entries.push_back({id, std::move(shape)});
  trim(entries);
}

std::optional<CursorShapes::Shape> CursorShapes::find(const std::string& sessionId, const std::string& id) {
  std::lock_guard lock(mutex_);
  auto session = sessions_.find(sessionId);
  if (session == sessions_.end()) return std::nullopt;
  auto it = std::find_if(session->second.begin(), session->second.end(),
                         [&id](const Entry& entry) { return entry.id == id; });
  if (it == session->second.end()) return std::nullopt;
  return it->shape;
}

void CursorShapes::forget(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  sessions_.erase(sessionId);
}

void CursorShapes::setLimit(std::size_t limit) {
  std::lock_guard lock(mutex_);
  limit_ = std::max<std::size_t>(1, limit);
  for (auto& [sessionId, entries] : sessions_) trim(entries);
}

void CursorShapes::clear() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
  limit_ = kDefaultLimit;
}

void CursorShapes::trim(std::list<Entry>& entries) {
  while (entries.size() > limit_) entries.pop_front();
}

}  // namespace marovane::standin
