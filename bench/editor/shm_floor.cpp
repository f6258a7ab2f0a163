/*
 * Times nothing itself; it sets up one X window and one shared-memory image of the same size, and
 * copies a ready picture through them on request. Opening yields a handle that owns the
 * connection, window, segment and picture. Each pass reuses them, and closing releases them, so
 * the handle is dead afterwards.
 */
#include "shm_floor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstring>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

struct ShmFloor {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  std::vector<char> pixels;  // the ready picture, copied in each pass
};

ShmFloor* shmFloorOpen(int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return nullptr;
  if (!XShmQueryExtension(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto* floor = new ShmFloor;
  floor->display = display;
  const int screen = DefaultScreen(display);
  floor->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0, 0);
  XSelectInput(display, floor->window, ExposureMask);
  XMapRaised(display, floor->window);
  XEvent event;
  // Drawing to a window not yet viewable is lost, so passes may start only after the first Expose.
  do
    XNextEvent(display, &event);
  while (event.type != Expose);

  floor->image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                 nullptr, &floor->segment, width, height);
  // Rows can be padded, so the size comes from the image's own stride: 1600 bytes per line and 300
  // rows need 480000 bytes.
  const size_t bytes = size_t(floor->image->bytes_per_line) * height;
  floor->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  floor->segment.shmaddr = floor->image->data = static_cast<char*>(shmat(floor->segment.shmid, nullptr, 0));
  floor->segment.readOnly = False;
  XShmAttach(display, &floor->segment);
  // The server attaches by id, so it must have handled the request before the id is marked for
  // removal.
  XSync(display, False);
  shmctl(floor->segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  floor->gc = XCreateGC(display, floor->window, 0, nullptr);
  floor->pixels.assign(bytes, 0x40);
  return floor;
}

void shmFloorPass(ShmFloor* floor) {
  std::memcpy(floor->image->data, floor->pixels.data(), floor->pixels.size());
  // False asks for no completion event; the XSync below is the only sign that the server has read
  // the image.
  XShmPutImage(floor->display, floor->window, floor->gc, floor->image, 0, 0, 0, 0, floor->image->width,
               floor->image->height, False);
  XSync(floor->display, False);
}

void shmFloorClose(ShmFloor* floor) {
  if (!floor)
    return;
  XShmDetach(floor->display, &floor->segment);
  XSync(floor->display, False);
  shmdt(floor->segment.shmaddr);
  // The mapping ended with shmdt, so the image must not keep pointing into it.
  floor->image->data = nullptr;
  XDestroyImage(floor->image);
  XFreeGC(floor->display, floor->gc);
  XDestroyWindow(floor->display, floor->window);
  XCloseDisplay(floor->display);
  delete floor;
}
