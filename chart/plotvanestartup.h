#pragma once

// The chart program's start-up: the title, then every window, hidden, in a
// fixed order; the chooser is the main window.

// Both steps below, one after the other, with the program's icon given
// between them (the program shows the chooser first).
void startPlotvane();
// The title, the desktop entry and the chooser: all the first window needs.
// The program's icon is drawn meanwhile, to be given after.
void startPlotvaneChooser();
// The editors and the preview, hidden, in their fixed order; nothing when
// they exist already.
void createPlotvaneEditors();
// Start-up as the program runs it: the chooser made and shown, the
// program's icon given and the editors and the preview made once it is on
// the screen.
void showPlotvane();
// Destroys what startPlotvane created (tests start afresh each time).
void shutDownPlotvane();
