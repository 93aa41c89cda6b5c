#include "ui/session_settings.h"

#include <QSettings>

void KeepToolkitSettingsNowhere() {
  // Not a folder of the session's own: one that is removed at exit is left behind by a killed
  // process. Under /dev/null no file can be made, and Qt reads no settings and writes none.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}
