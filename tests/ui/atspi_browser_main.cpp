// The browser as the program starts it, for tests that drive it from another process: the home
// server is 127.0.0.1, and its port 70 is reached on the loopback port given as the only argument.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "tests/ui/ui_harness.h"
#include "ui/app_identity.h"
#include "ui/resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  InitResources();
  ApplyAppIdentity();
  bool number = false;
  const int port = argc == 2 ? QByteArray(argv[1]).toInt(&number) : 0;
  if (!number || port <= 0 || port > 65535) {
    std::fprintf(stderr, "usage: %s HOME-PORT\n", argv[0]);
    return 2;
  }
  std::unique_ptr<TTestMain> window = MakeWindow(static_cast<uint16_t>(port));
  window->show();
  return app.exec();
}
