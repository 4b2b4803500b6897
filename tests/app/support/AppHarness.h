// Whole-program test harness: runs the built program under its own virtual X server and drives it
// the way a user would.
//
// Each AppHarness owns a private temp root laid out like an installation,
//     <root>/x/y/z/satellites     a copy of the built executable (three folders below the root)
//     <root>/data/                the data folder the program resolves bare file names to
//     <root>/stdout.txt, stderr.txt   everything the program prints
// and a private Xvfb (1280x1200x24 unless withScreen says otherwise, -noreset; the display number is picked by Xvfb itself).
// The destructor kills the program and the X server and deletes the root, also when a test fails.
//
// Typical use:
//
//     AppHarness app(AppHarness::Options().withDataFolder(SATELLITES_SOURCE_DIR "/data"));
//     ASSERT_TRUE(app.start());                        // Xvfb up, program launched
//     ASSERT_TRUE(app.waitForWindow());                 // its window is mapped
//     ASSERT_TRUE(app.waitForStdout(" systems\n"));     // deterministic waits, no bare sleeps
//     app.moveMouse(100, 200);                          // window coordinates (framebuffer pixels)
//     app.click(AppHarness::Left);
//     app.key("Escape");                                // focuses the window, then xdotool key
//     AppHarness::Exit e = app.waitForExit();
//     EXPECT_TRUE(e.exited); EXPECT_EQ(e.status, 0);
//     AppHarness::Image shot = app.screenshot();        // PNG via `import -window`, read by libpng
//     EXPECT_EQ(shot.pixel(10, 10), (AppHarness::Rgb{255, 255, 250}));
//
// Data: Options::withDataFolder copies a folder's files into <root>/data; withDataFile writes one
// file there from text; with neither, <root>/data exists but is empty. withoutDataFolder leaves
// no data folder at all. withDataSetUp runs a function on the data folder's path last, for what
// plain files cannot express (directories, links, permissions).
//
// Sanitized builds: the program inherits the environment, so the sanitizer options reach it. A
// sanitizer report in its standard error (an error, a leak, undefined behaviour) fails the test
// that ran it, with the report, whatever the test itself checked.
//
// A test that has failed by the time its AppHarness ends shows the program's standard error in
// its output, whatever the failed check printed.
//
// Output: stdoutText()/stderrText() read the capture files at any time; waitForStdout/Stderr
// wait until a text has appeared (a given number of times). countInStdout counts occurrences.
//
// Input goes through xdotool on the test's own display; there is no window manager, so the window
// sits at the screen's top-left and focus is set with `windowfocus --sync`, not activation.
// closeWindow() sends WM_DELETE_WINDOW, as a window manager's close button would.
//
// Every wait has a timeout (seconds) and returns false / an empty result when it runs out, so a
// hung program fails the test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class AppHarness {
public:
    struct Options {
        std::string executable;                       // default: the built program (SATELLITES_EXE)
        std::string exeName = "satellites";           // file name of the copy
        std::string dataFolder;                       // copy this folder's files into <root>/data
        std::map<std::string, std::string> dataFiles; // file name -> content, written into <root>/data
        bool createDataFolder = true;                 // false: no <root>/data at all
        std::map<std::string, std::string> environment;  // extra variables for the program
        std::vector<std::string> arguments;            // command-line arguments after the program name
        std::function<bool(const std::string& dataFolder)> dataSetUp;  // false: start() fails
        bool boundByFilePermissions = false;  // the program reads as a user does, even under root
        std::vector<std::string> xServerArguments;    // added to Xvfb's command line
        std::string screen = "1280x1200x24";          // Xvfb's screen 0: width x height x depth

        Options& withExecutable(const std::string& path) { executable = path; return *this; }
        Options& withDataFolder(const std::string& folder) { dataFolder = folder; return *this; }
        Options& withDataFile(const std::string& name, const std::string& content) {
            dataFiles[name] = content;
            return *this;
        }
        // The bundled data folder (for the font) with the two tables replaced.
        Options& withTables(const std::string& queries, const std::string& checkouts) {
            dataFolder = SATELLITES_SOURCE_DIR "/data";
            dataFiles["varo_data.csv"] = queries;
            dataFiles["tesk_data.csv"] = checkouts;
            return *this;
        }
        Options& withoutDataFolder() { createDataFolder = false; return *this; }
        Options& withArguments(const std::vector<std::string>& args) { arguments = args; return *this; }
        // Root reads any file whatever its mode; this drops that override for the program.
        Options& withFilePermissionsBinding() {
            boundByFilePermissions = true;
            return *this;
        }
        Options& withDataSetUp(std::function<bool(const std::string&)> setUp) {
            dataSetUp = std::move(setUp);
            return *this;
        }
        // The query table becomes a named pipe: opening it blocks until a writer comes, so set-up
        // lasts as long as the test wants (it writes the table into the pipe when it is ready).
        Options& withQueryTableAsPipe();
        // E.g. {"-extension", "GLX"}: a display that offers no OpenGL context.
        Options& withXServerArguments(const std::vector<std::string>& args) {
            xServerArguments = args;
            return *this;
        }
        // A screen of another size, e.g. "1280x800x24", shorter than the program's window.
        Options& withScreen(const std::string& size) {
            screen = size;
            return *this;
        }
        // Replaces an inherited variable of that name.
        Options& withEnvironment(const std::string& name, const std::string& value) {
            environment[name] = value;
            return *this;
        }
    };

    // X button numbers, as xdotool takes them.
    enum Button { Left = 1, Middle = 2, Right = 3 };

    struct Exit {
        bool exited = false;    // ended by itself (exit status in `status`)
        int status = -1;        // exit status when `exited`
        bool signaled = false;  // killed by a signal (number in `signal`)
        int signal = 0;
        bool timedOut = false;  // still running when the wait ended
    };

    struct Rgb {
        int r = 0, g = 0, b = 0;
        bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
        bool operator!=(const Rgb& o) const { return !(*this == o); }
    };

    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom
        bool valid() const { return width > 0 && height > 0; }
        Rgb pixel(int x, int y) const;
        // Number of pixels equal to `color` (within `tolerance` per channel).
        long count(Rgb color, int tolerance = 0) const;
        // Number of pixels for which `test` holds in the box x0..x1, y0..y1 (inclusive, clipped
        // to the picture).
        long countIn(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const;
        // Number of pixels that differ from `other`'s; -1 when the sizes differ.
        long differingPixels(const Image& other) const;
    };

    struct Geometry {
        int x = 0, y = 0;           // absolute position of the window's top-left corner
        int width = 0, height = 0;  // inner size
        bool valid = false;
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Starts Xvfb, lays out the temp root and launches the program. False if any step failed
    // (the reason is in lastError()).
    bool start(double timeoutSeconds = 20);

    // start(), then waits for the window and for the tables to be loaded (the pillar count line).
    // False when any step failed, with the reason and the program's output in lastError().
    bool startAndLoad(double timeoutSeconds = 30);

    const std::string& lastError() const { return error; }
    const std::string& root() const { return rootDir; }
    std::string dataFolder() const { return rootDir + "/data"; }
    std::string executablePath() const;
    std::string display() const { return displayName; }
    pid_t pid() const { return programPid; }

    // Output captured so far.
    std::string stdoutText() const;
    std::string stderrText() const;
    int countInStdout(const std::string& text) const;
    int countInStderr(const std::string& text) const;
    bool waitForStdout(const std::string& text, double timeoutSeconds = 30, int times = 1);
    bool waitForStderr(const std::string& text, double timeoutSeconds = 30, int times = 1);

    // Waits until the program's window is mapped and returns true; windowId() is then valid.
    bool waitForWindow(double timeoutSeconds = 30);
    unsigned long windowId() const { return window; }
    Geometry geometry();
    std::string windowName();  // xdotool getwindowname

    // Pointer and keyboard. Positions are relative to the window's top-left corner.
    bool moveMouse(int x, int y);
    // Where the pointer is on the screen (absolute); `valid` false when it could not be read.
    struct Point {
        int x = 0, y = 0;
        bool valid = false;
    };
    Point pointer();
    bool mouseDown(Button button);
    bool mouseUp(Button button);
    bool click(Button button);
    // xdotool key names: "Escape", "m", "ctrl+m", "Control_L", ...
    bool key(const std::string& keys);
    bool keyDown(const std::string& keys);
    bool keyUp(const std::string& keys);
    // Asks the window to close, as a window manager's close button does.
    bool closeWindow();
    // The window moved (absolute position) or resized (inner size), as a user or a window manager
    // would; each returns once the X server has applied it.
    bool moveWindow(int x, int y);
    bool resizeWindow(int width, int height);
    // The window unmapped (as a minimised one is) and mapped again.
    bool hideWindow();
    bool showWindow();

    bool sendSignal(int signum);
    bool running();
    Exit waitForExit(double timeoutSeconds = 30);
    // Presses Escape and fails the test unless the program then ends by itself with status 0.
    void quitWithEscape();

    // The window's picture now. An invalid Image if the capture failed.
    Image screenshot();
    // Same, also kept as a PNG at `path`.
    Image screenshot(const std::string& path);
    // A picture taken once two in a row, a tenth of a second apart, agree: the view has settled
    // (inertia run out, frame drawn). An invalid Image when it kept changing.
    Image steadyScreenshot(double timeoutSeconds = 20);

    // Runs a command on this harness's display; returns its exit status (-1 on failure or
    // timeout) and its standard output in `output`.
    int runOnDisplay(const std::vector<std::string>& argv, std::string* output = nullptr,
                     double timeoutSeconds = 20);

    // Polls `condition` every 10 ms until it holds or the time runs out.
    template <class Condition>
    static bool waitUntil(Condition condition, double timeoutSeconds) {
        const double step = 0.01;
        for (double waited = 0; waited < timeoutSeconds; waited += step) {
            if (condition()) {
                return true;
            }
            sleepSeconds(step);
        }
        return condition();
    }
    static void sleepSeconds(double seconds);

    // Reads a PNG file into 8-bit RGB.
    static Image readPng(const std::string& path);
    // The bytes of the font the program loads (courier_new.ttf of the bundled data folder), for
    // data folders made by a test.
    static std::string bundledFont();

private:
    bool startXvfb(double timeoutSeconds);
    // One start; Xvfb's output goes to `logPath`.
    bool tryStartXvfb(double timeoutSeconds, const std::string& logPath);
    bool layOutRoot();
    bool launchProgram();
    bool focusWindow();
    void stopAll();
    void reportSanitizerFindings() const;
    void showStandardErrorOfAFailedTest() const;

    Options options;
    std::string rootDir;
    std::string displayName;  // ":N"
    pid_t xvfbPid = -1;
    pid_t programPid = -1;
    bool programReaped = false;
    int programWaitStatus = 0;
    unsigned long window = 0;
    std::string error;
};
