// The yardstick of the start-up benchmark: a bare Qt main window with a label, at the size of
// the app's main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "first_expose_stamp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  marovane::app::FirstExposeStamp::installIfAsked(app);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Marovane")));
  window.resize(1280, 720);
  window.show();
  return app.exec();
}
