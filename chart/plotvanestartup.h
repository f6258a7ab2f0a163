#pragma once

// The chart program's start-up: the title, then every window, hidden, in a
// fixed order; the chooser is the main window.

void startPlotvane();
// Destroys what startPlotvane created (tests start afresh each time).
void shutDownPlotvane();
