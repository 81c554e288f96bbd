#include "main_window/ui_main.h"

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

extern "C" int marovane_ui_main(int, char**) {
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Marovane"));
  auto* central = new QWidget(window);
  auto* layout = new QVBoxLayout(central);
  auto* title = new QLabel(QStringLiteral("Marovane"), central);
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  font.setPointSize(24);
  title->setFont(font);
  layout->addWidget(title);
  window->setCentralWidget(central);
  window->resize(800, 600);
  window->show();
  return 0;
}
