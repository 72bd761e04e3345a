// Answers each line "hash" on standard input with a hash of what the X screen shows (the root
// window's pixels), for the desktop tests' waits on the screen, each line "pixel X Y" with the colour
// of that pixel (RRGGBB), and each line "sync" with "ok" once the server has answered a round trip. It keeps one connection open and
// reads the screen again only when the DAMAGE extension reported a drawing since the last read, so
// that a screen holding still costs a round trip, not a copy of every pixel. Without DAMAGE it reads
// the screen every time; with MIT-SHM the pixels come through shared memory.
// Ends at the end of its input, with status 1 when the X connection is lost, 2 without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

typedef struct {
    Display* display;
    Window root;
    int width, height;
    XImage* shared; // through MIT-SHM, when the server offers it
    XShmSegmentInfo segment;
} Watch;

static int SharedImage(Watch* s) {
    if (!XShmQueryExtension(s->display))
        return 0;
    const int screen = DefaultScreen(s->display);
    s->shared = XShmCreateImage(s->display, DefaultVisual(s->display, screen), (unsigned)DefaultDepth(s->display, screen),
                                ZPixmap, NULL, &s->segment, (unsigned)s->width, (unsigned)s->height);
    if (!s->shared)
        return 0;
    s->segment.shmid = shmget(IPC_PRIVATE, (size_t)s->shared->bytes_per_line * (size_t)s->shared->height, IPC_CREAT | 0600);
    if (s->segment.shmid < 0)
        return 0;
    s->segment.shmaddr = s->shared->data = shmat(s->segment.shmid, NULL, 0);
    s->segment.readOnly = False;
    const Status attached = XShmAttach(s->display, &s->segment);
    XSync(s->display, False);
    shmctl(s->segment.shmid, IPC_RMID, NULL); // freed once both sides detach
    return attached != 0;
}

// FNV-1a over 64-bit words, a row at a time (a row's padding left out).
static uint64_t Hash(const XImage* image) {
    uint64_t hash = 1469598103934665603ULL;
    const size_t rowBytes = (size_t)image->width * (size_t)(image->bits_per_pixel / 8);
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* row = (const unsigned char*)image->data + (size_t)y * (size_t)image->bytes_per_line;
        size_t i = 0;
        for (; i + 8 <= rowBytes; i += 8) {
            uint64_t word;
            memcpy(&word, row + i, 8);
            hash = (hash ^ word) * 1099511628211ULL;
        }
        for (; i < rowBytes; ++i)
            hash = (hash ^ row[i]) * 1099511628211ULL;
    }
    return hash;
}

static int Read(Watch* s, uint64_t* hash) {
    if (s->shared) {
        if (!XShmGetImage(s->display, s->root, s->shared, 0, 0, AllPlanes))
            return 0;
        *hash = Hash(s->shared);
        return 1;
    }
    XImage* image = XGetImage(s->display, s->root, 0, 0, (unsigned)s->width, (unsigned)s->height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    *hash = Hash(image);
    XDestroyImage(image);
    return 1;
}

int main(void) {
    Watch s = {0};
    s.display = XOpenDisplay(NULL);
    if (!s.display)
        return 2;
    s.root = DefaultRootWindow(s.display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s.display, s.root, &attributes))
        return 2;
    s.width = attributes.width;
    s.height = attributes.height;
    if (!SharedImage(&s))
        s.shared = NULL;

    int damageEvent = 0, damageError = 0;
    const int watched = XDamageQueryExtension(s.display, &damageEvent, &damageError);
    Damage damage = watched ? XDamageCreate(s.display, s.root, XDamageReportNonEmpty) : 0;

    int drawn = 1;
    uint64_t hash = 0;
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        if (strcmp(line, "sync\n") == 0) {
            XSync(s.display, False);
            printf("ok\n");
            fflush(stdout);
            continue;
        }
        int x = 0, y = 0;
        if (sscanf(line, "pixel %d %d", &x, &y) == 2) {
            unsigned long colour = 0;
            if (x >= 0 && y >= 0 && x < s.width && y < s.height) {
                XImage* image = XGetImage(s.display, s.root, x, y, 1, 1, AllPlanes, ZPixmap);
                if (!image)
                    return 1;
                colour = XGetPixel(image, 0, 0) & 0xFFFFFFUL;
                XDestroyImage(image);
            }
            printf("%06lX\n", colour);
            fflush(stdout);
            continue;
        }
        if (strcmp(line, "hash\n") != 0)
            continue;
        // What the server drew before this round trip has been reported by its end.
        XSync(s.display, False);
        while (XPending(s.display)) {
            XEvent event;
            XNextEvent(s.display, &event);
            if (watched && event.type == damageEvent + XDamageNotify)
                drawn = 1;
        }
        if (drawn || !watched) {
            // Subtracted before the screen is read: a drawing meanwhile is reported for the next read.
            if (watched)
                XDamageSubtract(s.display, damage, None, None);
            if (!Read(&s, &hash))
                return 1;
            drawn = 0;
        }
        printf("%016llx\n", (unsigned long long)hash);
        fflush(stdout);
    }
    return 0;
}
