#include <QApplication>

#include "ui/main_window.h"
#include "ui/resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  InitResources();
  QApplication::setWindowIcon(QIcon(kAppIconPath));
  TMain window;
  window.show();
  return app.exec();
}
