#include <QApplication>

#include "libmarovane_entry.h"
#include "main_window/ui_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  marovane_core_main();
  marovane_ui_main(argc, argv);
  return app.exec();
}
