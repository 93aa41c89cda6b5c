/*
 * Names the running program by its application id and sets its icon, preferring the theme's icon
 * over the compiled-in one.
 */
#include "ui/app_identity.h"

#include <QApplication>

#include "ui/resources.h"

const char kAppId[] = TOLVANE_APP_ID;

QIcon AppIcon() {
  InitResources();
  return QIcon::fromTheme(QString::fromLatin1(kAppId), QIcon(kAppIconPath));
}

void ApplyAppIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setWindowIcon(AppIcon());
}
