#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QObject;
class QWidget;

namespace marovane::ui {

// The order in which a window goes down, the same for every window kind: what produces events
// stops, what shows them closes, the views are cut from the models and states they watch, the
// sessions close, and only then are the widgets destroyed. A page that goes alone (its tab
// closes) keeps the same order for itself.
enum class TeardownPhase { timers, overlays, connections, sessions, widgets };

class TeardownHandle;

// Whether the window that holds `widget` is going down. Nothing builds widgets in such a
// window: a handler that can still run then (a model's change reaching a view) checks it.
bool windowIsGoing(const QWidget* widget);

// One window's teardown, held by its context. Besides the steps its parts hand it, each phase
// does what every window needs:
// - timers: the QTimers of the window's widgets stop (the window's clock stops its polls and
//   delayed steps with a step of its own);
// - overlays: every popup, menu and dialog window inside the window is hidden;
// - connections: every source (a model, the window's state, the application object) is cut
//   from every object of the window's widget tree, so a change while the sessions close, or a
//   blur while the widgets go, reaches no view;
// - sessions and widgets: only the steps handed in.
// From its start the window is marked as going, and a widget made inside it after that is
// logged as a fault and counted.
//
// Used on the window's UI thread only.
class WindowTeardown {
 public:
  using Step = std::function<void()>;
  // Sources looked up when the views are cut (a session's models, the books of an account).
  using SourceList = std::function<std::vector<QObject*>()>;

  WindowTeardown();
  ~WindowTeardown();
  WindowTeardown(const WindowTeardown&) = delete;
  WindowTeardown& operator=(const WindowTeardown&) = delete;

  bool going() const;
  // The window's top-level widget; its tree is what the generic steps act on.
  void setWindow(QWidget* window);
  // An object whose signals views of the window listen to. With `withChildren` its QObject
  // children (the change-notifying values a model keeps) are sources too.
  void addSource(QObject* source, bool withChildren = true);
  // Sources, with their children, that the list gives at the time; dropped with the handle.
  [[nodiscard]] TeardownHandle addSources(SourceList sources);
  // A step of the phase, run once when the phase runs; dropped with the handle.
  [[nodiscard]] TeardownHandle add(TeardownPhase phase, Step step);
  // The asynchronous end of a step (a session closing with the core): the window's last phase
  // waits for it, within a limit (`pendingEnds`).
  void keepUntilDone(QCoro::Task<void> task);
  std::size_t pendingEnds() const;

  // Cuts every source from the objects under `view` (the view included) now.
  void cutViews(const QWidget* view) const;
  // Runs, in order, every phase up to `last` that has not run yet.
  void runThrough(TeardownPhase last);
  void run() { runThrough(TeardownPhase::widgets); }
  bool hasRun(TeardownPhase phase) const;

  // Widgets made inside the window after its teardown began (each is a fault).
  int widgetsBuiltWhileGoing() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A step handed to a teardown; the step is dropped when the handle goes before its phase ran.
class TeardownHandle {
 public:
  TeardownHandle() = default;
  TeardownHandle(TeardownHandle&& other) noexcept;
  TeardownHandle& operator=(TeardownHandle&& other) noexcept;
  TeardownHandle(const TeardownHandle&) = delete;
  TeardownHandle& operator=(const TeardownHandle&) = delete;
  ~TeardownHandle();

  // Runs the step now unless it ran; it does not run again with its phase.
  void runNow();

 private:
  friend class WindowTeardown;
  TeardownHandle(std::weak_ptr<WindowTeardown::State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
  void drop();

  std::weak_ptr<WindowTeardown::State> state_;
  std::uint64_t id_ = 0;
};

// The teardown of one page of a window. Its steps run with the window's, phase by phase; when
// the page goes alone, `run` keeps the same order for it: its timers stop, its overlays close,
// its views are cut from the window's sources, then its sessions close. A page calls `run` first
// thing in its destructor; it does nothing when the window's teardown ran the steps already.
class PageTeardown {
 public:
  PageTeardown(WindowTeardown& window, QWidget& page);
  ~PageTeardown();
  PageTeardown(const PageTeardown&) = delete;
  PageTeardown& operator=(const PageTeardown&) = delete;

  void add(TeardownPhase phase, WindowTeardown::Step step);
  void run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace marovane::ui
