#pragma once

// What a splash pass costs at the least, with no toolkit: the window's
// pixels copied into a shared-memory image, the image put to a window of
// the same size, and one round trip before the image is written again (the
// server reads it meanwhile). Xlib and MIT-SHM on a connection of its own;
// kept apart from the Qt code because of Xlib's macros.

struct ShmFloor;

// Opens the display named by DISPLAY, maps a width x height window and
// waits for its exposure; nullptr when the server has no MIT-SHM.
ShmFloor* shmFloorOpen(int width, int height);
void shmFloorPass(ShmFloor* floor);
void shmFloorClose(ShmFloor* floor);
