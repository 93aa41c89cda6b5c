// What screen readers and automation see beyond each widget's own name (set where the widget is
// made): the content view (TContentView) as a list of rows, the address field (TAddressEdit) and
// the find field (TFindField) as editable texts, and status bars with their message as it changes.
#pragma once

class QStatusBar;

// Installs the accessible faces of those widgets. Called once at start-up, after the application
// object is made (it installs the toolkit's faces, which would win over ones installed earlier)
// and before any widget is asked for its face (a face once made is kept); calling it again
// changes nothing.
void InstallAccessibleFactories();

// Tells screen readers each new text of the status bar.
void AnnounceStatusChanges(QStatusBar& bar);
