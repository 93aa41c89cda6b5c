/*
 * Starts the application: names it, loads resources, sets its identity, installs the accessible
 * factories, and runs the main window until the event loop ends.
 */
#include <QApplication>

#include "ui/accessibility.h"
#include "ui/app_identity.h"
#include "ui/main_window.h"
#include "ui/resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  InitResources();
  ApplyAppIdentity();
  InstallAccessibleFactories();
  TMain window;
  window.show();
  return app.exec();
}
