// Listens to the X server's bell for the end-to-end tests of both windows,
// which count the beeps of refused requests: prints "ready" once it listens,
// then "bell" each time a program rings the bell, each line flushed at once.
//
// Usage: bell_watch (the display from DISPLAY).
#include <X11/XKBlib.h>

#include <cstdio>

int main() {
  int event = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  int reason = 0;
  Display *display = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
  if (display == nullptr) {
    std::fprintf(stderr, "bell_watch: no display with the keyboard extension (%d)\n", reason);
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XkbEvent received;
    XNextEvent(display, &received.core);
    if (received.type == event && received.any.xkb_type == XkbBellNotify) {
      std::puts("bell");
      std::fflush(stdout);
    }
  }
}
