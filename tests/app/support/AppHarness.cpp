/*
 * Runs the program under test as a separate process on a private virtual X server and lets a test
 * drive and observe it from outside. Starting makes a temporary root, brings up Xvfb, copies the
 * executable and its data into the root, then forks the program with DISPLAY pointing at that
 * server. Input, window queries and screenshots go through short-lived command-line tools that act
 * on the window id found by waitForWindow, so that call has to come first. Output is read back
 * from two files in the root, and failures of the start steps are described in a shared error
 * string. Destruction stops both processes, reports what the program printed and deletes the root.
 */
#include "AppHarness.h"

#include <gtest/gtest.h>  // before Xlib.h, whose None macro clashes with it
#include <X11/Xlib.h>  // Required for: the WM_DELETE_WINDOW client message (libX11 loaded at run time)
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so the output getters can be polled before the
// program has written anything.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts matches that do not overlap, since the search resumes behind each hit: "aa" in "aaaa"
// gives 2, not 3.
int countOccurrences(const std::string& haystack, const std::string& needle) {
    // An empty needle matches everywhere and moves the search forward by zero, so without this
    // check the loop would not end.
    if (needle.empty()) {
        return 0;
    }
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

// The steady clock keeps timeouts correct when the system time is changed during a run.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sends SIGTERM, waits up to `graceSeconds`, then SIGKILL; reaps the child.
void stopChild(pid_t pid, double graceSeconds) {
    // To kill(), 0 and -1 mean a whole process group and every process it may signal, so an unset
    // pid must not get that far.
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < graceSeconds) {
        // WNOHANG returns at once while the child still runs; a match means it has ended and has
        // been reaped, so its pid must not be signalled again.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait without a time limit ends, and it leaves
    // no zombie behind.
    waitpid(pid, nullptr, 0);
}

// The pointers borrow the buffers of `strings`, which must therefore outlive the result and stay
// unchanged while it is in use. The closing null is how the exec functions find the end of the
// list.
std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) {
        out.push_back(const_cast<char*>(s.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

}  // namespace

// Image ---------------------------------------------------------------------------------------

AppHarness::Rgb AppHarness::Image::pixel(int x, int y) const {
    // Outside the image the answer is -1 in each channel, which no decoded pixel can have, so a
    // stray coordinate does not pass for black.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Rgb{-1, -1, -1};
    }
    // Rows lie one after another with three bytes per pixel: with width 4, pixel (1, 2) starts at
    // (2 * 4 + 1) * 3 = 27.
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

// Both corners belong to the rectangle, so 0, 0, 9, 9 covers 100 pixels. The parts outside the
// image are clipped away, and a rectangle with swapped corners counts 0.
long AppHarness::Image::countIn(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const {
    long n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
            n += test(pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The tolerance applies to each channel by itself and includes its limits: with tolerance 2, a
// channel value of 100 accepts 98 to 102.
long AppHarness::Image::count(Rgb color, int tolerance) const {
    long n = 0;
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
        if (std::abs(rgb[at] - color.r) <= tolerance && std::abs(rgb[at + 1] - color.g) <= tolerance &&
            std::abs(rgb[at + 2] - color.b) <= tolerance) {
            ++n;
        }
    }
    return n;
}

// Images of different size give -1, which keeps them apart from 0 for identical ones; a check for
// "changed" should therefore test for more than 0.
long AppHarness::Image::differingPixels(const Image& other) const {
    if (width != other.width || height != other.height) {
        return -1;
    }
    long n = 0;
    for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
        // The whole condition is one bool, so a pixel adds 1 at most, however many of its channels
        // differ.
        n += rgb[at] != other.rgb[at] || rgb[at + 1] != other.rgb[at + 1] || rgb[at + 2] != other.rgb[at + 2];
    }
    return n;
}

namespace {

// Decodes an open PNG into 8-bit RGB; false on any libpng error. The caller owns `file`.
bool decodePng(FILE* file, AppHarness::Image& image) {
    // With no handlers passed in, libpng uses its own: an error prints a message and then jumps to
    // the point set by setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // An error in a later libpng call comes back here with a non-zero value. The pixels may be
    // partly filled by then, so the caller has to discard the image when this returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Whatever ImageMagick chose (palette, grey, 16 bits, alpha), read it as 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // This must follow the conversions requested above: it makes the row size read below describe
    // the converted rows, not those stored in the file.
    png_read_update_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Everything that indexes the pixels relies on exactly three bytes each with no padding, so
    // any other row size is refused before the buffer is made.
    if (rowBytes != std::size_t(width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.rgb.assign(rowBytes * std::size_t(height), 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // libpng wants one pointer per row; they all point into the single pixel buffer. At width
        // 10 a row has 30 bytes, so row 2 starts at byte 60.
        rows[std::size_t(y)] = image.rgb.data() + std::size_t(y) * rowBytes;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace

// A file that is missing or fails to decode gives a default image instead of an error, and a
// half-decoded one is dropped here. Callers tell the cases apart with valid().
AppHarness::Image AppHarness::readPng(const std::string& path) {
    Image image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return image;
    }
    const bool ok = decodePng(file, image);
    std::fclose(file);
    return ok ? image : Image();
}

std::string AppHarness::bundledFont() {
    return readFile(SATELLITES_SOURCE_DIR "/data/courier_new.ttf");
}

// Life cycle ----------------------------------------------------------------------------------

AppHarness::Options& AppHarness::Options::withQueryTableAsPipe() {
    // Swaps the table for a named pipe, on which a plain open for reading blocks until something
    // opens it for writing. The file has to be removed first because mkfifo refuses an existing
    // name, so the set-up fails if the data folder has no such file.
    return withDataSetUp([](const std::string& folder) {
        const std::string path = folder + "/varo_data.csv";
        return std::remove(path.c_str()) == 0 && mkfifo(path.c_str(), 0600) == 0;
    });
}

AppHarness::AppHarness() : AppHarness(Options()) {}

AppHarness::AppHarness(Options opts) : options(std::move(opts)) {
    // An executable named by the test wins; the path compiled in is just the fallback.
    if (options.executable.empty()) {
#ifdef SATELLITES_EXE
        options.executable = SATELLITES_EXE;
#endif
    }
}

// The order matters. The processes are stopped first so that the error output is complete, and the
// root goes last because the two reports read files in it. A sanitizer finding marks the test as
// failed, which in turn makes the next call print the whole error output.
AppHarness::~AppHarness() {
    stopAll();
    reportSanitizerFindings();
    showStandardErrorOfAFailedTest();
    if (!rootDir.empty()) {
        std::error_code ignored;
        // The overload taking an error code is used so that a failed removal does not throw out of
        // the destructor.
        fs::remove_all(rootDir, ignored);
    }
}

// The program is killed outright, while the X server gets up to 5 seconds to end by itself. The
// program goes first so that it does not lose its display while still running. The state is
// updated along the way, so a second call does nothing.
void AppHarness::stopAll() {
    if (programPid > 0 && !programReaped) {
        kill(programPid, SIGKILL);
        waitpid(programPid, nullptr, 0);
        programReaped = true;
    }
    if (xvfbPid > 0) {
        stopChild(xvfbPid, 5);
        xvfbPid = -1;
    }
}

// The start of a report by AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer.
void AppHarness::reportSanitizerFindings() const {
    // Without a root nothing was launched, and the path built from an empty root would name a file
    // at the top of the file system.
    if (rootDir.empty()) {
        return;
    }
    const std::string err = stderrText();
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error: "}) {
        const std::size_t at = err.find(marker);
        if (at != std::string::npos) {
            // A marker can stand in the middle of a line, as in "a.cpp:3:5: runtime error: ...".
            // Going back to the last line feed keeps the source position; with no line feed before
            // it, the text starts at 0. The length is capped at 20000 characters.
            const std::size_t lineStart = err.rfind('\n', at);
            ADD_FAILURE() << "sanitizer report from the program:\n"
                          << err.substr(lineStart == std::string::npos ? 0 : lineStart + 1, 20000);
            return;
        }
    }
}

// Whatever the failed check printed, what the program said about it is in its standard error.
void AppHarness::showStandardErrorOfAFailedTest() const {
    if (rootDir.empty() || !::testing::Test::HasFailure()) {
        return;
    }
    const std::string err = stderrText();
    std::printf("--- the program's standard error (%s) ---\n%s%s--- end of its standard error ---\n",
                programPid > 0 ? ("pid " + std::to_string(programPid)).c_str() : "not started", err.c_str(),
                err.empty() || err.back() == '\n' ? "" : "\n");
    std::fflush(stdout);
}

void AppHarness::sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Each step needs the one before it: the server's log goes into the root, and the program's
// environment needs the display name the server reports. The first failure ends the chain and
// leaves its reason in `error`.
bool AppHarness::start(double timeoutSeconds) {
    char pattern[] = "/tmp/satellites-app-XXXXXX";
    // mkdtemp writes the unique name into the array itself, which is why the pattern is a
    // modifiable array and not a pointer to a literal.
    if (mkdtemp(pattern) == nullptr) {
        error = "mkdtemp failed";
        return false;
    }
    rootDir = pattern;
    return startXvfb(timeoutSeconds) && layOutRoot() && launchProgram();
}

// The timeout applies to each stage anew, and within start() to each server attempt, so the whole
// call can take several times that long.
bool AppHarness::startAndLoad(double timeoutSeconds) {
    if (!start(timeoutSeconds)) {
        return false;
    }
    if (!waitForWindow(timeoutSeconds)) {
        error += "; stderr:\n" + stderrText();
        return false;
    }
    if (!waitForStdout(" pillars\n", timeoutSeconds)) {
        error = "no pillar count; stdout:\n" + stdoutText();
        return false;
    }
    return true;
}

// A server that ends before naming its display is started again, up to three times in all: on a
// loaded machine one has been seen not to start once.
bool AppHarness::startXvfb(double timeoutSeconds) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (tryStartXvfb(timeoutSeconds, rootDir + "/xvfb-" + std::to_string(attempt) + ".log")) {
            return true;
        }
        // An attempt can also fail because the server stayed silent until the timeout; it is still
        // running then and must be stopped before the next one starts.
        if (xvfbPid > 0) {
            stopChild(xvfbPid, 5);
            xvfbPid = -1;
        }
        // Each failed attempt assigns `error` afresh, so after three failures it holds the reason
        // and the log of the last one.
        error += "; it printed:\n" + readFile(rootDir + "/xvfb-" + std::to_string(attempt) + ".log");
    }
    return false;
}

bool AppHarness::tryStartXvfb(double timeoutSeconds, const std::string& logPath) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    // The server is handed the write end of the pipe by number. That works because descriptors
    // made by pipe() stay open across exec.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     options.screen, "-noreset", "-nolisten", "tcp"};
    args.insert(args.end(), options.xServerArguments.begin(), options.xServerArguments.end());
    std::vector<char*> argv = cStrings(args);
    pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devnull, 0);
        dup2(log, 1);
        dup2(log, 2);
        execvp(argv[0], argv.data());
        // Reached when exec fails. _exit skips the exit handlers and buffered output copied from
        // the test process, which would otherwise run or appear twice.
        _exit(127);
    }
    // The parent must give up its copy of the write end: the read below reports end of file only
    // when no writer is left, and that is how an early death of the server is noticed before the
    // timeout.
    close(fds[1]);
    xvfbPid = pid;

    // Xvfb writes the display number it chose, then a line feed, once it accepts connections.
    std::string number;
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        // Polling in slices of 100 ms lets the loop look at its deadline even when the server
        // writes nothing.
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) {
                break;
            }
            if (c == '\n') {
                break;
            }
            number += c;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not report a display";
        return false;
    }
    // If the server wrote "99" and a line feed, the display name becomes ":99".
    displayName = ":" + number;
    return true;
}

std::string AppHarness::executablePath() const {
    return rootDir + "/x/y/z/" + options.exeName;
}

bool AppHarness::layOutRoot() {
    std::error_code ec;
    fs::create_directories(rootDir + "/x/y/z", ec);
    if (ec) {
        error = "cannot create " + rootDir + "/x/y/z";
        return false;
    }
    // Each harness runs its own copy inside its root, so a program that looks for data relative to
    // its own location finds the folder laid out by this test.
    fs::copy_file(options.executable, executablePath(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + options.executable + ": " + ec.message();
        return false;
    }
    // Leaving here also skips the listed data files and the set-up callback, so these have no
    // effect without a data folder.
    if (!options.createDataFolder) {
        return true;
    }
    fs::create_directories(dataFolder(), ec);
    if (!options.dataFolder.empty()) {
        for (const auto& entry : fs::directory_iterator(options.dataFolder, ec)) {
            // Subfolders of the source are not copied; only the regular files directly inside it
            // are.
            if (entry.is_regular_file()) {
                fs::copy_file(entry.path(), dataFolder() + "/" + entry.path().filename().string(),
                              fs::copy_options::overwrite_existing, ec);
            }
        }
        if (ec) {
            error = "cannot copy data folder " + options.dataFolder + ": " + ec.message();
            return false;
        }
    }
    // Written after the copy, so an entry here replaces a copied file of the same name. A name may
    // contain folders, which are created as needed.
    for (const auto& [name, content] : options.dataFiles) {
        const fs::path path = fs::path(dataFolder()) / name;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << content;
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    // The callback runs last because it may change or remove what was put there before, as
    // withQueryTableAsPipe does.
    if (options.dataSetUp && !options.dataSetUp(dataFolder())) {
        error = "data folder set-up failed in " + dataFolder();
        return false;
    }
    return true;
}

bool AppHarness::launchProgram() {
    const std::string out = rootDir + "/stdout.txt";
    const std::string err = rootDir + "/stderr.txt";
    const std::string exe = executablePath();
    std::vector<std::string> env;
    // Tells whether an inherited "NAME=value" entry is to be left out. Its own value is added
    // later, and two entries of one name would leave it open which one the program sees.
    const auto replaced = [&](const char* entry) {
        const std::string name(entry, std::strcspn(entry, "="));
        return name == "DISPLAY" || options.environment.count(name) != 0;
    };
    for (char** e = environ; *e != nullptr; ++e) {
        if (!replaced(*e)) {
            env.emplace_back(*e);
        }
    }
    env.push_back("DISPLAY=" + displayName);
    for (const auto& [name, value] : options.environment) {
        env.push_back(name + "=" + value);
    }
    // From here on `env` must not change, because these pointers lead into its strings.
    std::vector<char*> envp = cStrings(env);
    std::vector<std::string> args = {exe};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = cStrings(args);

    pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // Output goes to files and not to pipes, so the program cannot block on a full pipe while
        // the test is busy elsewhere, and the text stays readable after it has ended.
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(o, 1);
        dup2(e, 2);
        // Start from the temp root: the program must find its data from its own location.
        if (chdir(rootDir.c_str()) != 0) {
            _exit(126);
        }
        // Without these two capabilities a root program is bound by file modes like any user;
        // a program already without them is unaffected (the calls then fail harmlessly).
        if (options.boundByFilePermissions) {
            // Dropping from the bounding set limits what a later exec can grant, so these calls
            // have to come before execve.
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    programPid = pid;
    programReaped = false;
    return true;
}

// Output --------------------------------------------------------------------------------------

std::string AppHarness::stdoutText() const {
    return readFile(rootDir + "/stdout.txt");
}

std::string AppHarness::stderrText() const {
    return readFile(rootDir + "/stderr.txt");
}

int AppHarness::countInStdout(const std::string& text) const {
    return countOccurrences(stdoutText(), text);
}

int AppHarness::countInStderr(const std::string& text) const {
    return countOccurrences(stderrText(), text);
}

// The file holds everything since the launch, so `times` is a total, not a number of new
// occurrences. To wait for one more, pass the count taken before plus one.
bool AppHarness::waitForStdout(const std::string& text, double timeoutSeconds, int times) {
    return waitUntil([&] { return countInStdout(text) >= times; }, timeoutSeconds);
}

bool AppHarness::waitForStderr(const std::string& text, double timeoutSeconds, int times) {
    return waitUntil([&] { return countInStderr(text) >= times; }, timeoutSeconds);
}

// Commands on the display -------------------------------------------------------------------

int AppHarness::runOnDisplay(const std::vector<std::string>& argv, std::string* output,
                             double timeoutSeconds) {
    // The result is the command's exit status: 127 if it could not be executed, -1 if there was no
    // pipe or child, if time ran out, or if a signal ended it. Its error output is discarded.
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(fds[1], 1);
        dup2(devnull, 2);
        setenv("DISPLAY", displayName.c_str(), 1);
        std::vector<char*> args = cStrings(argv);
        execvp(args[0], args.data());
        _exit(127);
    }
    // With this copy open, the read below would not see end of file when the command finishes.
    close(fds[1]);
    std::string text;
    auto start = std::chrono::steady_clock::now();
    bool open = true;
    int status = 0;
    bool reaped = false;
    // The output is drained while the command runs, because a command that fills the pipe would
    // stop and never exit. Reaping is tried only after end of file, so no output is lost.
    while (secondsSince(start) < timeoutSeconds) {
        if (open) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buffer[4096];
                ssize_t n = read(fds[0], buffer, sizeof(buffer));
                if (n > 0) {
                    text.append(buffer, std::size_t(n));
                } else {
                    open = false;
                }
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!open && waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            break;
        }
    }
    close(fds[0]);
    // On a timeout the command is killed and reaped here, and `output` is left untouched.
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    if (output != nullptr) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AppHarness::waitForWindow(double timeoutSeconds) {
    std::string out;
    // --sync waits for the window to be mapped; the harness's timeout bounds that wait.
    if (runOnDisplay({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(programPid)},
                     &out, timeoutSeconds) != 0) {
        error = "no window for pid " + std::to_string(programPid);
        return false;
    }
    // The search prints one id per line and the conversion stops at the first line feed, so with
    // several matches the first one is used. Later window commands act on this id.
    window = std::strtoul(out.c_str(), nullptr, 10);
    return window != 0;
}

AppHarness::Geometry AppHarness::geometry() {
    Geometry g;
    std::string out;
    if (window == 0 || runOnDisplay({"xwininfo", "-id", std::to_string(window)}, &out) != 0) {
        return g;
    }
    // Finds a label in the printed text and reads the number behind it; atoi skips the blanks
    // between them. A missing label gives false, which ends the chain below and leaves the
    // geometry invalid.
    auto field = [&](const std::string& name, int& value) {
        std::size_t at = out.find(name);
        if (at == std::string::npos) {
            return false;
        }
        value = std::atoi(out.c_str() + at + name.size());
        return true;
    };
    g.valid = field("Absolute upper-left X:", g.x) && field("Absolute upper-left Y:", g.y) &&
              field("Width:", g.width) && field("Height:", g.height);
    return g;
}

// The tool ends the name with a line feed, which is cut off so that tests can compare the plain
// title. If the command fails, the name is empty.
std::string AppHarness::windowName() {
    std::string out;
    runOnDisplay({"xdotool", "getwindowname", std::to_string(window)}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

// The coordinates count from the window's upper-left corner, whereas pointer() reports positions
// on the screen. Add the position from geometry() before comparing the two.
bool AppHarness::moveMouse(int x, int y) {
    return runOnDisplay({"xdotool", "mousemove", "--sync", "--window", std::to_string(window),
                         std::to_string(x), std::to_string(y)}) == 0;
}

AppHarness::Point AppHarness::pointer() {
    Point point;
    std::string out;
    if (runOnDisplay({"xdotool", "getmouselocation", "--shell"}, &out) != 0) {
        return point;
    }
    // The output has one NAME=value line each, such as "X=120"; the 2 added below steps over the
    // letter and the equals sign.
    const std::size_t x = out.find("X="), y = out.find("Y=");
    if (x == std::string::npos || y == std::string::npos) {
        return point;
    }
    point.x = std::atoi(out.c_str() + x + 2);
    point.y = std::atoi(out.c_str() + y + 2);
    point.valid = true;
    return point;
}

// The enumerator's value goes to xdotool as the X button number, so the enum must keep to that
// numbering. The button stays pressed until mouseUp is called.
bool AppHarness::mouseDown(Button button) {
    return runOnDisplay({"xdotool", "mousedown", std::to_string(int(button))}) == 0;
}

bool AppHarness::mouseUp(Button button) {
    return runOnDisplay({"xdotool", "mouseup", std::to_string(int(button))}) == 0;
}

bool AppHarness::click(Button button) {
    return runOnDisplay({"xdotool", "click", std::to_string(int(button))}) == 0;
}

bool AppHarness::focusWindow() {
    return runOnDisplay({"xdotool", "windowfocus", "--sync", std::to_string(window)}) == 0;
}

// The tool sends keys to whichever window has the focus, so the focus is set first; if that fails,
// no key is sent.
bool AppHarness::key(const std::string& keys) {
    return focusWindow() && runOnDisplay({"xdotool", "key", keys}) == 0;
}

// The key stays down on the server until keyUp releases it, and it can affect input sent in
// between.
bool AppHarness::keyDown(const std::string& keys) {
    return focusWindow() && runOnDisplay({"xdotool", "keydown", keys}) == 0;
}

bool AppHarness::keyUp(const std::string& keys) {
    return focusWindow() && runOnDisplay({"xdotool", "keyup", keys}) == 0;
}

bool AppHarness::moveWindow(int x, int y) {
    return runOnDisplay({"xdotool", "windowmove", "--sync", std::to_string(window), std::to_string(x),
                         std::to_string(y)}) == 0;
}

bool AppHarness::resizeWindow(int width, int height) {
    return runOnDisplay({"xdotool", "windowsize", "--sync", std::to_string(window), std::to_string(width),
                         std::to_string(height)}) == 0;
}

bool AppHarness::hideWindow() {
    return runOnDisplay({"xdotool", "windowunmap", "--sync", std::to_string(window)}) == 0;
}

bool AppHarness::showWindow() {
    return runOnDisplay({"xdotool", "windowmap", "--sync", std::to_string(window)}) == 0;
}

bool AppHarness::closeWindow() {
    // xdotool's windowclose destroys the window outright; a close button instead sends the
    // WM_DELETE_WINDOW client message, which this does through libX11 loaded at run time.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr || window == 0) {
        return false;
    }
    // dlsym yields untyped addresses, so each cast has to match the Xlib declaration exactly; the
    // compiler cannot check it.
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* dpy = openDisplay(displayName.c_str())) {
            XEvent event;
            std::memset(&event, 0, sizeof(event));
            event.xclient.type = ClientMessage;
            event.xclient.window = Window(window);
            event.xclient.message_type = internAtom(dpy, "WM_PROTOCOLS", False);
            // Format 32 says that the data is read as the `l` array, which the next two lines fill
            // with the atom and a time stamp.
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(internAtom(dpy, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window, here the program.
            sent = sendEvent(dpy, Window(window), False, NoEventMask, &event) != 0;
            flush(dpy);
            closeDisplay(dpy);
        }
    }
    dlclose(x11);
    // True means the request went out, not that the program has obeyed it; waitForExit tells that.
    return sent;
}

// Process -------------------------------------------------------------------------------------

bool AppHarness::sendSignal(int signum) {
    // Once a process is reaped the system may give its number to another one, so no signal is sent
    // after that.
    return programPid > 0 && !programReaped && kill(programPid, signum) == 0;
}

bool AppHarness::running() {
    if (programPid <= 0 || programReaped) {
        return false;
    }
    int status = 0;
    // This check also reaps. The kernel hands out the exit status just once, so it is stored here
    // for waitForExit.
    if (waitpid(programPid, &status, WNOHANG) == programPid) {
        programReaped = true;
        programWaitStatus = status;
        return false;
    }
    return true;
}

AppHarness::Exit AppHarness::waitForExit(double timeoutSeconds) {
    Exit result;
    if (!waitUntil([&] { return !running(); }, timeoutSeconds)) {
        result.timedOut = true;
        return result;
    }
    // running() is also false for a program that was never launched; the result then keeps its
    // defaults instead of decoding a status that does not exist.
    if (!programReaped) {
        return result;
    }
    if (WIFEXITED(programWaitStatus)) {
        result.exited = true;
        result.status = WEXITSTATUS(programWaitStatus);
    } else if (WIFSIGNALED(programWaitStatus)) {
        result.signaled = true;
        result.signal = WTERMSIG(programWaitStatus);
    }
    return result;
}

void AppHarness::quitWithEscape() {
    // A failed ASSERT leaves only this function, so the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(key("Escape"));
    const Exit exit = waitForExit();
    EXPECT_TRUE(exit.exited) << stderrText();
    EXPECT_EQ(exit.status, 0) << stderrText();
}

// Screenshots ---------------------------------------------------------------------------------

AppHarness::Image AppHarness::screenshot() {
    return screenshot(rootDir + "/screenshot.png");
}

AppHarness::Image AppHarness::screenshot(const std::string& path) {
    if (window == 0) {
        return Image();
    }
    // The PNG24: prefix asks ImageMagick for 8-bit RGB whatever the window's colours are.
    // Capturing gets 30 seconds of its own.
    if (runOnDisplay({"import", "-window", std::to_string(window), "PNG24:" + path}, nullptr, 30) != 0) {
        return Image();
    }
    return readPng(path);
}

// Takes shots at least 0.1 seconds apart until two in a row are equal, so that a test does not
// judge a picture that is still changing.
AppHarness::Image AppHarness::steadyScreenshot(double timeoutSeconds) {
    Image previous = screenshot(), shot;
    const bool settled = waitUntil(
        [&] {
            sleepSeconds(0.1);
            shot = screenshot();
            // Both shots must be valid; otherwise two failed captures, having equal pixels, would
            // count as a settled picture.
            const bool same = shot.valid() && previous.valid() && shot.rgb == previous.rgb;
            previous = shot;
            return same;
        },
        timeoutSeconds);
    // A picture that keeps changing until the timeout gives an empty image, not the last shot, so
    // callers should test valid() first.
    return settled ? shot : Image();
}
