// Times one input on the X display: the input goes through XTest, and every change of the screen
// comes back through the DAMAGE extension. Prints the milliseconds from the input to the last
// change before the screen held still for --still milliseconds after a first change (or --timeout
// passed), and the number of changes.
//
// usage: step_timer [--still MS] [--timeout MS] ACTION
//   click X Y               the left button pressed and released at X,Y
//   wheel X Y up|down [ctrl]  one wheel step at X,Y, Ctrl held when asked
//   key KEYSYM [ctrl]       a key pressed and released (an X keysym name: Escape, Down, plus...)
// The pointer is moved to X,Y first and the screen left to settle, so that only the action counts.
// Exit status 0, 1 for bad arguments, 2 without the display or its extensions.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

typedef struct {
    Display* display;
    int damageEvent;
    Damage damage;
} Watch;

// Waits until the screen holds still for still ms (or timeout ms pass); the time of the last
// change (start when none came) and the number of changes. With first, the stillness counts only
// after a first change: a busy program may take longer than still to begin drawing.
static double Settle(Watch* s, double start, double still, double timeout, int first, int* changes) {
    double last = start;
    *changes = 0;
    struct pollfd fd = {ConnectionNumber(s->display), POLLIN, 0};
    for (;;) {
        while (XPending(s->display)) {
            XEvent event;
            XNextEvent(s->display, &event);
            if (event.type == s->damageEvent + XDamageNotify) {
                last = Now();
                ++*changes;
            }
        }
        // Damage accumulates until it is subtracted: subtracting it asks for the next report.
        XDamageSubtract(s->display, s->damage, None, None);
        XFlush(s->display);
        const double now = Now();
        if ((now - last >= still && (!first || *changes > 0)) || now - start >= timeout)
            return last;
        const double wait = *changes > 0 || !first ? still - (now - last) : timeout - (now - start);
        poll(&fd, 1, wait < 1 ? 1 : (int)wait);
    }
}

static int Usage(void) {
    fprintf(stderr, "usage: step_timer [--still MS] [--timeout MS] click X Y | wheel X Y up|down [ctrl] | "
                    "key KEYSYM [ctrl]\n");
    return 1;
}

int main(int argc, char** argv) {
    double still = 500, timeout = 10000;
    int a = 1;
    for (; a + 1 < argc && strncmp(argv[a], "--", 2) == 0; a += 2) {
        if (strcmp(argv[a], "--still") == 0)
            still = atof(argv[a + 1]);
        else if (strcmp(argv[a], "--timeout") == 0)
            timeout = atof(argv[a + 1]);
        else
            return Usage();
    }
    if (a >= argc)
        return Usage();
    const char* action = argv[a];
    const int pointer = strcmp(action, "click") == 0 || strcmp(action, "wheel") == 0;
    if ((pointer && a + 2 >= argc) || (!pointer && a + 1 >= argc))
        return Usage();
    int x = 0, y = 0, button = 1;
    const char* modifier = NULL;
    KeySym key = NoSymbol;
    if (pointer) {
        x = atoi(argv[a + 1]);
        y = atoi(argv[a + 2]);
        if (strcmp(action, "wheel") == 0) {
            if (a + 3 >= argc)
                return Usage();
            button = strcmp(argv[a + 3], "up") == 0 ? 4 : 5;
            modifier = a + 4 < argc ? argv[a + 4] : NULL;
        }
    } else if (strcmp(action, "key") == 0) {
        key = XStringToKeysym(argv[a + 1]);
        modifier = a + 2 < argc ? argv[a + 2] : NULL;
        if (key == NoSymbol)
            return Usage();
    } else {
        return Usage();
    }

    Watch s = {XOpenDisplay(NULL), 0, 0};
    if (!s.display) {
        fprintf(stderr, "step_timer: no X display\n");
        return 2;
    }
    int error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(s.display, &s.damageEvent, &error) ||
        !XTestQueryExtension(s.display, &error, &error, &major, &minor)) {
        fprintf(stderr, "step_timer: the X server lacks DAMAGE or XTest\n");
        return 2;
    }
    s.damage = XDamageCreate(s.display, DefaultRootWindow(s.display), XDamageReportNonEmpty);
    int changes = 0;
    if (pointer) {
        XTestFakeMotionEvent(s.display, -1, x, y, CurrentTime);
        XFlush(s.display);
    }
    Settle(&s, Now(), still, timeout, 0, &changes);

    KeyCode held = 0;
    if (modifier && strcmp(modifier, "ctrl") == 0) {
        held = XKeysymToKeycode(s.display, XK_Control_L);
        XTestFakeKeyEvent(s.display, held, True, CurrentTime);
    }
    const double start = Now();
    if (pointer) {
        XTestFakeButtonEvent(s.display, button, True, CurrentTime);
        XTestFakeButtonEvent(s.display, button, False, CurrentTime);
    } else {
        const KeyCode code = XKeysymToKeycode(s.display, key);
        XTestFakeKeyEvent(s.display, code, True, CurrentTime);
        XTestFakeKeyEvent(s.display, code, False, CurrentTime);
    }
    if (held)
        XTestFakeKeyEvent(s.display, held, False, CurrentTime);
    XFlush(s.display);
    const double last = Settle(&s, start, still, timeout, 1, &changes);
    printf("%.1f %d\n", last - start, changes);
    XDamageDestroy(s.display, s.damage);
    XCloseDisplay(s.display);
    return 0;
}
