/* A drag source for the end-to-end tests: drags files onto an X11 window
 * with the XDND protocol (version 5), as a file manager does, so that the
 * program under test receives a real drop.
 *
 * Usage: xdnd_drop WINDOW X Y FILE...
 *   WINDOW  the target's top-level X window (decimal or 0x hex), which must
 *           be XDND-aware; X Y the drop point in root coordinates.
 * Exit status 0 when the target accepted and finished the drop. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

/* main fills these once before the first message goes out; Send and the selection answer rely on
   them. */
static Display *display;
static Window source;
static Window target;
static Atom xdndAware, xdndSelection, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndFinished,
    xdndLeave, xdndActionCopy, uriList;

static void Fail(const char *message) {
  fprintf(stderr, "xdnd_drop: %s\n", message);
  exit(1);
}

/* The first data field names the source window, so that the target knows where to reply. With an
   empty event mask, the X server delivers the event to the client that created the target window. */
static void Send(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* The files as text/uri-list: file URIs with every byte outside the
 * unreserved characters percent-encoded, each line ending in CR LF. */
static char *UriList(int count, char **files) {
  size_t size = 1;
  for (int i = 0; i < count; ++i)
    size += strlen("file://") + 3 * strlen(files[i]) + 2;
  char *list = malloc(size);
  if (!list)
    Fail("out of memory");
  char *out = list;
  for (int i = 0; i < count; ++i) {
    out += sprintf(out, "file://");
    /* Read as unsigned, so that a byte such as 0xE5 prints as %E5 and is not sign-extended to a
       longer number. */
    for (const unsigned char *c = (const unsigned char *)files[i]; *c; ++c) {
      if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
          strchr("-._~/", *c))
        *out++ = (char)*c;
      else
        out += sprintf(out, "%%%02X", *c);
    }
    out += sprintf(out, "\r\n");
  }
  *out = '\0';
  return list;
}

static void AnswerSelectionRequest(const XSelectionRequestEvent *request, const char *list) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request->display;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  /* None tells the requestor that the request is refused, and stays so for a type other than the
     URI list. The data is stored before the notification is sent, because the requestor reads it
     on that signal. */
  reply.xselection.property = None;
  if (request->target == uriList && request->property != None) {
    XChangeProperty(display, request->requestor, request->property, uriList, 8, PropModeReplace,
                    (const unsigned char *)list, (int)strlen(list));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

/* Waits up to the given seconds for the next event. */
static int NextEvent(XEvent *event, double seconds) {
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    /* Events may already wait in Xlib's own queue, where select on the socket would not see them,
       so the queue is asked first. */
    if (XPending(display)) {
      XNextEvent(display, event);
      return 1;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Measured from the start, so repeated wake-ups do not lengthen the wait. 2.5 seconds left
       become 2 seconds and 500000 microseconds. */
    const double left = seconds - (now.tv_sec - start.tv_sec) - (now.tv_nsec - start.tv_nsec) / 1e9;
    if (left <= 0)
      return 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    struct timeval wait = {(time_t)left, (suseconds_t)((left - (time_t)left) * 1e6)};
    select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait);
  }
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: xdnd_drop WINDOW X Y FILE...\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display)
    Fail("cannot open the display");
  target = (Window)strtoul(argv[1], NULL, 0);
  const int x = atoi(argv[2]);
  const int y = atoi(argv[3]);
  char *list = UriList(argc - 4, argv + 4);

#define ATOM(name) XInternAtom(display, name, False)
  xdndAware = ATOM("XdndAware");
  xdndSelection = ATOM("XdndSelection");
  xdndEnter = ATOM("XdndEnter");
  xdndPosition = ATOM("XdndPosition");
  xdndStatus = ATOM("XdndStatus");
  xdndDrop = ATOM("XdndDrop");
  xdndFinished = ATOM("XdndFinished");
  xdndLeave = ATOM("XdndLeave");
  xdndActionCopy = ATOM("XdndActionCopy");
  uriList = ATOM("text/uri-list");

  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *version = NULL;
  if (XGetWindowProperty(display, target, xdndAware, 0, 1, False, XA_ATOM, &type, &format, &count,
                         &after, &version) != Success ||
      count != 1)
    Fail("the target window is not XDND-aware");
  /* Xlib returns items of format 32 as long values, even where a long has 64 bits. */
  const long targetVersion = *(long *)version;
  XFree(version);
  const long protocol = targetVersion < 5 ? targetVersion : 5;

  /* Never mapped: it exists to own the selection and to receive the target's replies. */
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  /* Owned before the target hears of the drag, since it may ask for the data as soon as it does.
     The call reports no result, so the owner is read back. */
  XSetSelectionOwner(display, xdndSelection, source, CurrentTime);
  if (XGetSelectionOwner(display, xdndSelection) != source)
    Fail("cannot own XdndSelection");

  /* The pointer goes where the files are dropped, as a user's drag would. */
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  /* The version goes in the top byte, 5 << 24 = 0x05000000. The lowest bit stays clear because the
     single type fits in the message itself. */
  Send(xdndEnter, protocol << 24, (long)uriList, None, None);
  /* Both coordinates share one field: 100 and 50 give 0x00640032. The mask keeps a negative y out
     of the upper half. */
  Send(xdndPosition, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)xdndActionCopy);

  int accepted = -1;
  int finished = 0;
  int dropped = 0;
  XEvent event;
  /* The 10 seconds apply to each wait for an event, not to the whole drop. */
  while (!finished && NextEvent(&event, 10.0)) {
    /* Answered at any stage, as the target may read the files before the drop or after it. */
    if (event.type == SelectionRequest) {
      AnswerSelectionRequest(&event.xselectionrequest, list);
    } else if (event.type == ClientMessage && event.xclient.message_type == xdndStatus &&
               !dropped) {
      accepted = (event.xclient.data.l[1] & 1) != 0;
      if (!accepted) {
        Send(xdndLeave, 0, 0, 0, 0);
        Fail("the target refused the drop");
      }
      Send(xdndDrop, 0, CurrentTime, 0, 0);
      /* Later status messages are then ignored, so the drop is sent once. */
      dropped = 1;
    } else if (event.type == ClientMessage && event.xclient.message_type == xdndFinished) {
      finished = 1;
    }
  }
  /* Still -1 when no status ever came, which is told apart from a drop that was accepted but not
     finished. */
  if (accepted < 0)
    Fail("the target did not answer");
  if (!finished)
    Fail("the target did not finish the drop");
  free(list);
  XCloseDisplay(display);
  return 0;
}
