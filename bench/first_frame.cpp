// Start to first frame, seen from outside: starts a program and watches the X server until a
// window of that program shows its first swapped pixels. A window that was never drawn reads
// back black (nothing under it on the virtual server's black root); every frame of the program
// and of the floor program starts with a near-white clear, so the first non-black pixel on a
// row across the window's middle marks the first swap. The program writes nothing for this.
//
//   bench_first_frame program [arguments...]
// prints "first_frame_ms <t> peak_rss_kB <VmHWM> rss_kB <VmRSS> cpu_ms <user + system time>"
// (read at that moment), then asks the program to end with SIGTERM, which it handles as it does
// Escape, and adds "end_ms <t>", the time until it has ended (nan when it had to be killed after
// a minute).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Windows vanish and appear while we look: their errors are expected and ignored.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::set<Window> topLevelWindows(Display* display) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    std::set<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        windows.insert(children, children + count);
        if (children) XFree(children);
    }
    return windows;
}

// Whether the window is viewable and its middle row holds a non-black pixel.
bool drawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* row = XGetImage(display, window, 0, attributes.height / 2, unsigned(attributes.width), 1, AllPlanes,
                            ZPixmap);
    if (!row) return false;
    bool found = false;
    for (int x = 0; x < attributes.width && !found; ++x) found = (XGetPixel(row, x, 0) & 0xFFFFFF) != 0;
    XDestroyImage(row);
    return found;
}

long statusKilobytes(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

// User plus system time of the process so far.
double processorMilliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t afterName = text.rfind(')');
    if (afterName == std::string::npos) return -1;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    double user = 0, system = 0;
    fields >> user >> system;  // fields 14 and 15, in clock ticks
    return (user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_first_frame program [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_first_frame: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const std::set<Window> before = topLevelWindows(display);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    bool seen = false;
    while (!seen) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_first_frame: %s ended before drawing\n", argv[1]);
            return 1;
        }
        for (Window w : topLevelWindows(display)) {
            if (!before.count(w) && drawn(display, w)) seen = true;
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = statusKilobytes(child, "VmHWM:"), resident = statusKilobytes(child, "VmRSS:");
    const double processor = processorMilliseconds(child);
    const auto asked = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    double endMs = NAN;
    for (;;) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            break;
        }
        if (std::chrono::steady_clock::now() - asked > std::chrono::minutes(1)) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("first_frame_ms %.1f peak_rss_kB %ld rss_kB %ld cpu_ms %.0f end_ms %.1f\n", ms, peak, resident,
                processor, endMs);
    XCloseDisplay(display);
    return 0;
}
