#pragma once

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include <QObject>
#include <QString>

namespace marovane::ui {

// The window's shared objects keyed by kind and text tag: the session containers by peer ID, the
// window's global container without a tag, the per-peer states by their tags. Objects are held as
// shared pointers so that asynchronous work can keep a weak one and find out that its object went.
// Each window has its own; used on the window's UI thread only.
class WindowRegistry {
 public:
  WindowRegistry() = default;
  ~WindowRegistry() { clear(); }
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // Registers the object under its kind and tag, replacing one registered there before.
  template <class T>
  T& put(std::shared_ptr<T> object, const QString& tag = {}) {
    T& result = *object;
    if constexpr (std::is_base_of_v<QObject, T>) {
      if (onObjectPut) onObjectPut(&result);
    }
    // The replaced object goes after the map no longer names it.
    std::shared_ptr<void> replaced = std::exchange(entries_[key<T>(tag)], std::move(object));
    return result;
  }

  // The object of this kind under the tag; null when none is registered.
  template <class T>
  std::shared_ptr<T> find(const QString& tag = {}) const {
    auto it = entries_.find(key<T>(tag));
    return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // Told of every QObject put here (the per-peer states views watch).
  std::function<void(QObject*)> onObjectPut;

  template <class T>
  bool isRegistered(const QString& tag = {}) const {
    return entries_.contains(key<T>(tag));
  }

  // Removes the registration; false when there was none. Holders of a shared pointer keep the
  // object alive; everything else stops finding it.
  template <class T>
  bool remove(const QString& tag = {}) {
    auto it = entries_.find(key<T>(tag));
    if (it == entries_.end()) return false;
    std::shared_ptr<void> removed = std::move(it->second);
    entries_.erase(it);
    return true;
  }

  // Drops every registration, in no promised order: registered objects must not reach each other
  // in their destructors.
  void clear() {
    while (!entries_.empty()) {
      std::shared_ptr<void> removed = std::move(entries_.begin()->second);
      entries_.erase(entries_.begin());
    }
  }

 private:
  using Key = std::pair<std::type_index, QString>;
  template <class T>
  static Key key(const QString& tag) {
    return {std::type_index(typeid(T)), tag};
  }

  std::map<Key, std::shared_ptr<void>> entries_;
};

}  // namespace marovane::ui
