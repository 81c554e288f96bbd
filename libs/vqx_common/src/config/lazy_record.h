#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <shared_mutex>
#include <utility>

namespace vqx::config {

// Forgets a record so that its next use loads it again; defined only by the test hooks
// (vqx_common/testing), which run each case as a fresh process would.
template <typename T>
struct LazyRecordTestAccess;

// A process-wide record that is built by `load` on its first use and then lives behind a
// read-write lock. Concurrent first users wait for the one load. read() runs a function
// under the shared lock, write() under the exclusive lock; setters store the record's file
// from inside write(), so stores of one record never interleave.
template <typename T>
class LazyRecord {
 public:
  explicit LazyRecord(std::function<T()> load) : load_(std::move(load)) {}
  LazyRecord(const LazyRecord&) = delete;
  LazyRecord& operator=(const LazyRecord&) = delete;

  template <typename Fn>
  decltype(auto) read(Fn&& fn) {
    Cell& c = cell();
    std::shared_lock lock(c.mutex);
    return std::forward<Fn>(fn)(std::as_const(c.value));
  }

  // read() that never waits: nullopt when the record is not loaded yet or a writer holds it,
  // so that a caller on an I/O thread can take the blocking path instead.
  template <typename Fn>
  std::optional<std::invoke_result_t<Fn, const T&>> try_read(Fn&& fn) {
    Cell* ready = published_.load(std::memory_order_acquire);
    if (ready == nullptr) return std::nullopt;
    std::shared_lock lock(ready->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return std::forward<Fn>(fn)(std::as_const(ready->value));
  }

  template <typename Fn>
  decltype(auto) write(Fn&& fn) {
    Cell& c = cell();
    std::unique_lock lock(c.mutex);
    return std::forward<Fn>(fn)(c.value);
  }

 private:
  friend struct LazyRecordTestAccess<T>;

  struct Cell {
    std::shared_mutex mutex;
    T value;
  };

  Cell& cell() {
    if (Cell* ready = published_.load(std::memory_order_acquire)) return *ready;
    std::lock_guard guard(init_mutex_);
    if (!owned_) {
      auto fresh = std::make_unique<Cell>();
      fresh->value = load_();
      owned_ = std::move(fresh);
      published_.store(owned_.get(), std::memory_order_release);
    }
    return *owned_;
  }

  std::function<T()> load_;
  std::mutex init_mutex_;
  std::unique_ptr<Cell> owned_;
  std::atomic<Cell*> published_{nullptr};
};

}  // namespace vqx::config
