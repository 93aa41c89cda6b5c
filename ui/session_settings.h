// Qt's own widgets keep state in the user's configuration folder through QSettings: the file
// dialog writes its history and last folder to QtProject.conf. Tolvane keeps nothing between
// runs, so that state lives in a folder of the session's own, removed when the program ends.
#pragma once

// Points Qt's user settings at the session's folder; safe to call more than once.
void KeepToolkitSettingsInSession();
