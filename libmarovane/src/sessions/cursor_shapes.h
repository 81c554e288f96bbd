#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marovane::standin {

// The cursor shapes each session's peer has sent, as session_get_cursor_shape answers them. Like
// the real core's cache it is bounded: past the limit the shape sent longest ago is dropped, and
// asking for it answers none. Sending a shape again makes it the newest.
//
// The exports (UI threads) and the peer (worker thread) share it under the one lock.
class CursorShapes {
 public:
  static constexpr std::size_t kDefaultLimit = 32;

  struct Shape {
    std::int32_t hotx = 0;
    std::int32_t hoty = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> colors;  // as sent, whatever their count
  };

  static CursorShapes& instance();

  void keep(const std::string& sessionId, const std::string& id, Shape shape);
  std::optional<Shape> find(const std::string& sessionId, const std::string& id);
  void forget(const std::string& sessionId);
  // Shapes kept per session from now on (at least 1); the oldest beyond it go at once.
  void setLimit(std::size_t limit);
  // Forgets every shape and returns to the default limit.
  void clear();

 private:
  CursorShapes() = default;
  struct Entry {
    std::string id;
    Shape shape;
  };
  void trim(std::list<Entry>& entries);  // the caller holds mutex_

  std::mutex mutex_;  // guards sessions_ and limit_
  std::map<std::string, std::list<Entry>> sessions_;  // per session, oldest first
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace marovane::standin
