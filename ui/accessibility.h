// What screen readers and automation see beyond each widget's own name (set where the widget is
// made): the content view as a list of rows, and the status bar's text as it changes.
#pragma once

class QStatusBar;

// The accessible faces of the content view and of status bars; safe to call more than once.
void InstallAccessibleFactories();

// Tells screen readers each new text of the status bar.
void AnnounceStatusChanges(QStatusBar& bar);
