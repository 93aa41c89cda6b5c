// How the desktop recognises Tolvane: the application id that names the installed desktop
// entry and theme icon.
#pragma once

#include <QIcon>

// The reverse-DNS id; the desktop entry is <id>.desktop and the icon is <id> in hicolor.
extern const char kAppId[];

// The installed theme icon, so the task bar and the menu show the same picture; the
// compiled-in one when Tolvane runs uninstalled.
QIcon AppIcon();

// Ties the running program to its desktop entry (Wayland's app id, the X11 task bar) and
// sets the application icon. Call once, after QApplication exists.
void ApplyAppIdentity();
