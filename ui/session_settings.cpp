#include "ui/session_settings.h"

#include <QSettings>
#include <QTemporaryDir>

void KeepToolkitSettingsInSession() {
  // Removed when the program ends, after every dialog has gone.
  static QTemporaryDir session;
  // Without a folder of its own, a place where nothing can be written rather than the home.
  const QString folder = session.isValid() ? session.path() : QStringLiteral("/dev/null");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder);
}
