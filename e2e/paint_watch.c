// Watches an X display until a few screen pixels all show one colour, and prints when (the
// monotonic clock, in seconds, comparable with Python's time.monotonic()). The start-up benchmark
// runs it beside each program, so that "painted" is the same event, taken the same way, for all:
// one 1×1 GetImage per point every 2 ms, with no process started per sample.
//
//   paint_watch RRGGBB TIMEOUT_SECONDS X,Y [X,Y ...]     (the display from DISPLAY)
//
// Prints "ready" once it watches, then "painted <seconds>" and exits 0; exits 1 at the timeout,
// 2 on bad arguments or when the display cannot be opened.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMaxPoints = 16 };

static double now_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int shows(Display* display, Window root, int x, int y, unsigned long color) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return pixel == color;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc - 3 > kMaxPoints) {
    fprintf(stderr, "usage: %s RRGGBB TIMEOUT_SECONDS X,Y [X,Y ...]\n", argv[0]);
    return 2;
  }
  const unsigned long color = strtoul(argv[1], NULL, 16);
  const double timeout = atof(argv[2]);
  int xs[kMaxPoints], ys[kMaxPoints];
  const int points = argc - 3;
  for (int i = 0; i < points; ++i) {
    if (sscanf(argv[3 + i], "%d,%d", &xs[i], &ys[i]) != 2) {
      fprintf(stderr, "not a point: %s\n", argv[3 + i]);
      return 2;
    }
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  printf("ready\n");
  fflush(stdout);
  const double deadline = now_seconds() + timeout;
  const struct timespec pause = {0, 2 * 1000 * 1000};
  while (now_seconds() < deadline) {
    int all = 1;
    for (int i = 0; i < points && all; ++i) all = shows(display, root, xs[i], ys[i], color);
    if (all) {
      printf("painted %.6f\n", now_seconds());
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  return 1;
}
