#include "desktop/widgets/raw_input_regions/gesture_arena.h"

#include <algorithm>

namespace marovane::ui {

void GestureArenaEntry::resolve(GestureDisposition disposition) const {
  arena_->resolve(pointer_, member_, disposition);
}

GestureArenaEntry GestureArena::add(int pointer, GestureArenaMember* member) {
  std::shared_ptr<State>& state = arenas_[pointer];
  if (!state) state = std::make_shared<State>();
  state->members.push_back(member);
  return {this, pointer, member};
}

void GestureArena::close(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  std::shared_ptr<State> state = it->second;
  state->isOpen = false;
  tryToResolve(pointer, state);
}

void GestureArena::sweep(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  std::shared_ptr<State> state = it->second;
  if (!state->holders.empty()) {
    state->hasPendingSweep = true;
    return;
  }
  arenas_.erase(it);
  if (state->members.empty()) return;
  const std::vector<GestureArenaMember*> members = state->members;
  members.front()->acceptGesture(pointer);
  for (std::size_t i = 1; i < members.size(); ++i) members[i]->rejectGesture(pointer);
}

void GestureArena::hold(int pointer, GestureArenaMember* member) {
  auto it = arenas_.find(pointer);
  if (it != arenas_.end()) it->second->holders.insert(member);
}

void GestureArena::release(int pointer, GestureArenaMember* member) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  std::shared_ptr<State> state = it->second;
  state->holders.erase(member);
  sweepIfReleased(pointer, state);
}

void GestureArena::sweepIfReleased(int pointer, const std::shared_ptr<State>& state) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end() || it->second != state) return;
  if (state->holders.empty() && state->hasPendingSweep) sweep(pointer);
}

void GestureArena::resolve(int pointer, GestureArenaMember* member, GestureDisposition disposition) {
  auto it = arenas_.find(pointer);
  // An arena already decided takes no more claims.
  if (it == arenas_.end()) return;
  std::shared_ptr<State> state = it->second;
  auto place = std::find(state->members.begin(), state->members.end(), member);
  if (place == state->members.end()) return;
  if (disposition == GestureDisposition::rejected) {
    state->members.erase(place);
    state->holders.erase(member);
    member->rejectGesture(pointer);
    if (!state->isOpen) tryToResolve(pointer, state);
    sweepIfReleased(pointer, state);
    return;
  }
  if (state->isOpen) {
    if (state->eagerWinner == nullptr) state->eagerWinner = member;
  } else {
    resolveInFavorOf(pointer, state, member);
  }
}

void GestureArena::tryToResolve(int pointer, const std::shared_ptr<State>& state) {
  if (state->members.size() == 1) {
    scheduleMicrotask([this, pointer, state] { resolveByDefault(pointer, state); });
  } else if (state->members.empty()) {
    arenas_.erase(pointer);
  } else if (state->eagerWinner != nullptr) {
    resolveInFavorOf(pointer, state, state->eagerWinner);
  }
}

void GestureArena::resolveByDefault(int pointer, const std::shared_ptr<State>& state) {
  auto it = arenas_.find(pointer);
  // Decided meanwhile, or a new arena of a pointer with the same id.
  if (it == arenas_.end() || it->second != state || state->members.size() != 1) return;
  arenas_.erase(it);
  state->members.front()->acceptGesture(pointer);
}

void GestureArena::resolveInFavorOf(int pointer, const std::shared_ptr<State>& state, GestureArenaMember* winner) {
  arenas_.erase(pointer);
  const std::vector<GestureArenaMember*> members = state->members;
  for (GestureArenaMember* member : members) {
    if (member != winner) member->rejectGesture(pointer);
  }
  winner->acceptGesture(pointer);
}

void GestureArena::scheduleMicrotask(std::function<void()> task) { microtasks_.push_back(std::move(task)); }

void GestureArena::drainMicrotasks() {
  // A task may schedule more; they run in this same drain.
  for (std::size_t i = 0; i < microtasks_.size(); ++i) {
    std::function<void()> task = std::move(microtasks_[i]);
    task();
  }
  microtasks_.clear();
}

std::size_t GestureArena::memberCount(int pointer) const {
  auto it = arenas_.find(pointer);
  return it == arenas_.end() ? 0 : it->second->members.size();
}

}  // namespace marovane::ui
