#include <QApplication>

#include "libmarovane_entry.h"
#include "log/init_log.h"
#include "main_window/ui_main.h"

int main(int argc, char** argv) {
  // One log set-up for the whole process: the UI and the core library share it.
  auto log_handle = vqx::log::init_log(false, "Marovane");
  QApplication app(argc, argv);
  marovane_core_main();
  marovane_ui_main(argc, argv);
  return app.exec();
}
