#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace marovane::app {

// Loads the system's font configuration on a helper thread while the process connects to the
// window system, then fills the application's font database while the first window's set-up
// runs. Loading the configuration parses every configuration file of the system's font library:
// on the main thread it was a quarter of all the work before the main window showed, and it
// waited for nothing else.
//
// The helper is started before the application object and must be finished before that object
// goes: applicationReady() once it exists, finish() (or the destructor) before it is destroyed.
class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // The GUI application object exists. Waits until the configuration is loaded, so that the main
  // thread's first font lookup finds it instead of loading a second one beside the helper, and
  // lets the helper fill the font database.
  void applicationReady();
  // Waits for the helper. Without applicationReady() the font database is left to the main thread.
  void finish();

 private:
  enum class Step { loading, loaded, fill, skip };
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  Step step_ = Step::loading;
  std::thread helper_;
};

}  // namespace marovane::app
