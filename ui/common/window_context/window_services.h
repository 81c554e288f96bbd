#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

namespace marovane::ui {

// The per-window objects of the layers above the window's own context: the window's models, its
// tab controller, its dialog service, its outermost view. The window layer cannot name them, so
// it keeps them by type:
// - `own` hands an object to the window; the window destroys it before everything of its own,
//   the last owned first, so an owned object may use whatever was owned before it.
// - `track` notes a QObject that something else owns (a widget of the window); it is forgotten
//   the moment it is destroyed, so `find` never returns a dangling pointer.
// One object per type. Used on the window's UI thread only.
class WindowServices {
 public:
  WindowServices() = default;
  ~WindowServices() { clear(); }
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

  // Told of every QObject handed to the window (a source its views may watch).
  std::function<void(QObject*)> onObjectOwned;

  template <class T>
  T& own(std::unique_ptr<T> object) {
    T& result = *object;
    if constexpr (std::is_base_of_v<QObject, T>) {
      if (onObjectOwned) onObjectOwned(&result);
    }
    forget<T>();
    owned_.push_back(Owned{std::type_index(typeid(T)), Holder(object.release(), &destroy<T>)});
    return result;
  }

  template <class T>
  void track(T* object) {
    static_assert(std::is_base_of_v<QObject, T>, "only QObjects can be tracked");
    forget<T>();
    if (object != nullptr) tracked_.push_back(Tracked{std::type_index(typeid(T)), QPointer<QObject>(object)});
  }

  // The object of this type; null when there is none, or when a tracked one is gone.
  template <class T>
  T* find() const {
    const std::type_index type(typeid(T));
    for (const Owned& entry : owned_) {
      if (entry.type == type) return static_cast<T*>(entry.object.get());
    }
    if constexpr (std::is_base_of_v<QObject, T>) {
      for (const Tracked& entry : tracked_) {
        if (entry.type == type) return static_cast<T*>(entry.object.data());
      }
    }
    return nullptr;
  }

  // Drops the object of this type: destroys it when owned, stops tracking it otherwise.
  template <class T>
  void forget() {
    const std::type_index type(typeid(T));
    std::erase_if(tracked_, [&](const Tracked& entry) { return entry.type == type; });
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
      if (it->type != type) continue;
      Holder doomed = std::move(it->object);
      owned_.erase(it);
      return;  // `doomed` goes here, after the list no longer names it
    }
  }

  // Destroys every owned object, the last owned first, and stops tracking the others.
  void clear() {
    tracked_.clear();
    while (!owned_.empty()) {
      Holder doomed = std::move(owned_.back().object);
      owned_.pop_back();
    }
  }

 private:
  template <class T>
  static void destroy(void* object) {
    delete static_cast<T*>(object);
  }
  using Holder = std::unique_ptr<void, void (*)(void*)>;
  struct Owned {
    std::type_index type;
    Holder object;
  };
  struct Tracked {
    std::type_index type;
    QPointer<QObject> object;
  };

  std::vector<Owned> owned_;
  std::vector<Tracked> tracked_;
};

}  // namespace marovane::ui
