// What screen readers and automation see of the main window: names a person understands for
// every component, the content view as a list of rows, and the status bar's text.
#pragma once

class QMainWindow;

// The accessible faces of the content view and of status bars; safe to call more than once.
void InstallAccessibleFactories();

// Names the main window's components, puts the content view right after the address field in
// the Tab order, and tells screen readers when the status bar's text changes.
void MakeAccessible(QMainWindow& window);
