// Qt's own widgets keep state in the user's configuration folder through QSettings: the file
// dialog writes its history and last folder to QtProject.conf. Tolvane keeps nothing between
// runs, and remembers the last save folder itself for the session, so that state goes nowhere.
#pragma once

// Points Qt's user settings where nothing can be written; safe to call more than once.
void KeepToolkitSettingsNowhere();
