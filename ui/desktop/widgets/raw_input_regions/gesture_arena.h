#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace marovane::ui {

enum class GestureDisposition { accepted, rejected };

// A recognizer taking part in the arena of a pointer.
class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  // The member won the pointer's arena.
  virtual void acceptGesture(int pointer) = 0;
  // The member lost it (or gave it up itself).
  virtual void rejectGesture(int pointer) = 0;
};

class GestureArena;

// A member's place in the arena of one pointer, through which it gives up or claims it.
class GestureArenaEntry {
 public:
  GestureArenaEntry(GestureArena* arena, int pointer, GestureArenaMember* member)
      : arena_(arena), pointer_(pointer), member_(member) {}
  void resolve(GestureDisposition disposition) const;
  int pointer() const { return pointer_; }

 private:
  GestureArena* arena_;
  int pointer_;
  GestureArenaMember* member_;
};

// Decides which recognizer a pointer's gesture belongs to. Members join while the pointer goes
// down; the arena closes once the down has been handled. A closed arena is decided when one
// member claims it (the others lose), when all but one gave up (the last wins, right after the
// current event), or when the pointer lifts (the sweep: the first member wins) unless a member
// holds it open; a sweep that meets a hold waits until no member holds the arena any more. Each
// member holds for itself: its release, or its losing, ends its own hold and no other's.
class GestureArena {
 public:
  GestureArenaEntry add(int pointer, GestureArenaMember* member);
  void close(int pointer);
  void sweep(int pointer);
  void hold(int pointer, GestureArenaMember* member);
  void release(int pointer, GestureArenaMember* member);
  void resolve(int pointer, GestureArenaMember* member, GestureDisposition disposition);

  // Work that runs once the current event or timer step is over, in order.
  void scheduleMicrotask(std::function<void()> task);
  void drainMicrotasks();

  bool hasArena(int pointer) const { return arenas_.contains(pointer); }
  std::size_t memberCount(int pointer) const;

 private:
  struct State {
    std::vector<GestureArenaMember*> members;
    bool isOpen = true;
    std::set<GestureArenaMember*> holders;
    bool hasPendingSweep = false;
    GestureArenaMember* eagerWinner = nullptr;
  };
  void tryToResolve(int pointer, const std::shared_ptr<State>& state);
  // The last hold went: a sweep that waited for it runs now.
  void sweepIfReleased(int pointer, const std::shared_ptr<State>& state);
  void resolveByDefault(int pointer, const std::shared_ptr<State>& state);
  void resolveInFavorOf(int pointer, const std::shared_ptr<State>& state, GestureArenaMember* winner);

  std::map<int, std::shared_ptr<State>> arenas_;
  std::vector<std::function<void()>> microtasks_;
};

}  // namespace marovane::ui
