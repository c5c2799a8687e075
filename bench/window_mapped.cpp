// Times how long a program takes from exec to its first top-level window being mapped on the X display, and
// to that window showing a picture (its pixels no longer all alike): window_mapped <timeout seconds>
// <program> [arguments...] prints both in milliseconds and ends the program. Run it on a display of its
// own (Xvfb with a black root window, -br), where no other client maps windows meanwhile.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A window destroyed between its map and a look at its pixels is not an error here.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window's pixels are no longer all alike (sampled every other pixel).
bool showsAPicture(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool alike = true;
    for (int y = 0; y < image->height && alike; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            if (XGetPixel(image, x, y) != first) {
                alike = false;
                break;
            }
        }
    }
    XDestroyImage(image);
    return !alike;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <timeout seconds> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const double timeout = std::atof(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_mapped: cannot open the display\n");
        return 2;
    }
    // Every map of a child of the root window (a top-level window without a window manager) is reported.
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("window_mapped: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("window_mapped: fork");
        return 2;
    }
    const auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // A program may map a window and destroy it again (SDL does so when it changes the window's visual):
    // the window counted is the one that shows a picture, mapped at the time of its own map.
    Window shown = 0;
    double mappedAt = 0;
    double paintedAt = 0;
    const int connection = ConnectionNumber(display);
    XSetErrorHandler(ignoreError);
    while (paintedAt == 0 && elapsed() < timeout * 1000) {
        while (XPending(display) != 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                event.xmap.override_redirect == False) {
                mappedAt = elapsed();
                shown = event.xmap.window;
            } else if ((event.type == UnmapNotify && event.xunmap.window == shown) ||
                       (event.type == DestroyNotify && event.xdestroywindow.window == shown)) {
                shown = 0;
            }
        }
        if (shown != 0 && showsAPicture(display, shown)) {
            paintedAt = elapsed();
            break;
        }
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, 2);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (shown == 0 || paintedAt == 0) {
        std::fprintf(stderr, "window_mapped: no window %s within %.1f s\n", shown == 0 ? "mapped" : "painted",
                     timeout);
        return 1;
    }
    std::printf("%.2f %.2f\n", mappedAt, paintedAt);
    return 0;
}
