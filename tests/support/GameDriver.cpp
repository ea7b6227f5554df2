/*
 * Runs the real game as a child process in a copied data folder and operates it from outside, as a
 * player would. The constructor prepares the folder and a virtual X server; Start launches the
 * game, WaitForWindow finds its window, and the input, screenshot and window calls then go to that
 * display through command line tools or libX11. Results come back through the captured output
 * files, the trace logs and the exit status. The state shared between calls is the process id, the
 * window id and the set of recently released keys.
 */
#include "support/GameDriver.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace
{
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes text a single shell word. Inside single quotes only the quote itself is special, so it is
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string WindowId(unsigned long window)
{
    return std::to_string(window);
}
}

GameDriver::GameDriver(const std::string& name)
{
    // The name picks the folder, so two drivers alive at the same time need different names. A
    // leftover folder is removed first, because the copy does not overwrite and would fail on
    // existing files.
    fs::path scratch = fs::current_path() / "e2e-scratch" / name;
    fs::remove_all(scratch);
    fs::create_directories(scratch.parent_path());
    fs::copy(VORINE_DATA_DIR, scratch, fs::copy_options::recursive);
    // The logs are the run's own.
    fs::remove_all(scratch / "TraceLogs");
    fs::create_directories(scratch / "TraceLogs");
    folder = scratch.string();
    StartServer();
}

GameDriver::~GameDriver()
{
    // The game goes first, while the display it draws on still exists.
    Stop();
    StopServer();
}

void GameDriver::StartServer()
{
    // The inherited display is the fallback: it stays in use when no server of our own comes up.
    const char* inherited = std::getenv("DISPLAY");
    display = inherited ? inherited : "";
    int ready[2];
    if (pipe(ready) != 0)
        return;
    pid_t server = fork();
    if (server == 0)
    {
        // The write end stays open across execlp, as Xvfb reports its display number through it.
        // Its other output goes to /dev/null to keep it out of the test's.
        close(ready[0]);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stream buffers copied from the test process, which
        // must run only in the parent.
        _exit(127);
    }
    // The parent has to close its copy of the write end; otherwise the read below would never see
    // the end of the pipe if the server died without writing.
    close(ready[1]);
    if (server < 0)
    {
        close(ready[0]);
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // Nothing was written, so the server did not start: the child is collected and the inherited
    // display remains. Otherwise a reported 99 becomes ":99".
    if (number.empty())
    {
        int status = 0;
        waitpid(server, &status, 0);
        return;
    }
    serverPid = server;
    display = ":" + number;
}

void GameDriver::StopServer()
{
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    int status = 0;
    // Waits until the server is really gone and collects it, so no zombie remains; the -1 then
    // makes a second call do nothing.
    waitpid(serverPid, &status, 0);
    serverPid = -1;
}

std::string GameDriver::RunOnDisplay(const std::string& command, int* status) const
{
    // The assignment in front reaches just the first simple command, so a pipeline or a list of
    // commands would lose the display after its first part.
    return Run("DISPLAY=" + Quote(display) + " " + command, status);
}

void GameDriver::AddFixture(const std::string& from, const std::string& to)
{
    fs::path target = fs::path(folder) / to;
    fs::create_directories(target.parent_path());
    // A folder is merged into the target: files of the same name are replaced and others stay.
    fs::copy(from, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void GameDriver::WriteFile(const std::string& relativePath, const std::string& content)
{
    fs::path target = fs::path(folder) / relativePath;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
}

void GameDriver::RemoveFile(const std::string& relativePath)
{
    // Takes whole folders too, and a path that does not exist is no error.
    fs::remove_all(fs::path(folder) / relativePath);
}

// An earlier run has to be over by now, since pid and the output files are overwritten. A failure
// in the child before the game runs shows up as exit status 127.
void GameDriver::Start(const std::vector<std::string>& environment)
{
    std::string out = folder + "/stdout.txt";
    std::string err = folder + "/stderr.txt";
    pid = fork();
    if (pid == 0)
    {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0)
            _exit(127);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        // Set before the entries below, so that an entry for DISPLAY can still override it.
        setenv("DISPLAY", display.c_str(), 1);
        for (const std::string& entry : environment)
        {
            // "KEY=value" sets a variable, while "KEY" and "KEY=" both remove it. Only the first
            // '=' splits, so a value may contain more of them.
            size_t eq = entry.find('=');
            std::string key = entry.substr(0, eq);
            std::string value = eq == std::string::npos ? "" : entry.substr(eq + 1);
            if (value.empty())
                unsetenv(key.c_str());
            else
                setenv(key.c_str(), value.c_str(), 1);
        }
        // Line-buffered standard output, so that the test reads the game's lines while it runs.
        execlp("stdbuf", "stdbuf", "-oL", VORINE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Forget the previous run: -1 stands until an exit is seen, and the old window id no longer
    // applies.
    exitStatus = -1;
    window = 0;
}

bool GameDriver::IsRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    // WNOHANG makes this a poll. A finished child can be collected only once, so its status is
    // stored at that moment and pid becomes -1. Death by a signal is reported as in a shell:
    // SIGKILL, number 9, gives 137.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return true;
    if (done == pid)
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return false;
}

unsigned long GameDriver::WaitForWindow(std::chrono::milliseconds timeout)
{
    WaitFor(
        [this] {
            // A game that has ended will not open a window any more, so the wait stops early and
            // window stays 0.
            if (!IsRunning())
                return true;
            // stdbuf replaces itself with the game, so pid is the game's own. --all demands that
            // both process and title match. Empty output parses as 0, meaning not found yet.
            std::string found = RunOnDisplay("xdotool search --all --pid " + std::to_string(pid) + " --name '^Vorine$' 2>/dev/null");
            unsigned long id = std::strtoul(found.c_str(), nullptr, 10);
            if (id != 0)
                window = id;
            return id != 0;
        },
        timeout);
    // The game draws its own cursor at the pointer: it is parked in the bottom right corner,
    // out of the way of the scenes the tests look at.
    if (window)
        RunOnDisplay("xdotool mousemove 1919 1079");
    return window;
}

bool GameDriver::Focus(std::chrono::milliseconds timeout)
{
    if (!window)
        return false;
    // Focus changes take effect asynchronously, so the request is repeated until the server names
    // this window as the focused one.
    return WaitFor(
        [this] {
            RunOnDisplay("xdotool windowfocus " + WindowId(window) + " 2>/dev/null");
            std::string focused = RunOnDisplay("xdotool getwindowfocus 2>/dev/null");
            return std::strtoul(focused.c_str(), nullptr, 10) == window;
        },
        timeout);
}

void GameDriver::KeyDown(const std::string& key)
{
    // A release and a new press within one frame could look to the game like a key held
    // throughout. Two frames in between let it see the release; WaitFrames also clears the set.
    if (released.count(key))
        WaitFrames(2);
    // No delay between the keys of a chord ("Control_L+F7"): xdotool's default 12 ms would put
    // them in two frames of a fast game, and the editor key wants both in one.
    RunOnDisplay("xdotool keydown --delay 0 " + Quote(key));
}

void GameDriver::KeyUp(const std::string& key)
{
    RunOnDisplay("xdotool keyup --delay 0 " + Quote(key));
    released.insert(key);
}

// Measures frames by the "FPS: " lines the game prints while F is held. The count is a minimum,
// since polling lets further frames pass, and a test must not be holding F itself. Returns false
// if the lines do not come in time.
bool GameDriver::WaitFrames(int n, std::chrono::milliseconds timeout)
{
    auto count = [this] {
        std::string out = Stdout();
        size_t lines = 0;
        // The step of 5 is the length of "FPS: ", so each search starts behind the last match.
        for (size_t at = out.find("FPS: "); at != std::string::npos; at = out.find("FPS: ", at + 5))
            ++lines;
        return lines;
    };
    size_t before = count();
    RunOnDisplay("xdotool keydown f");
    // The first print may come from the frame that was already running when F went down.
    bool done = WaitFor([&] { return count() >= before + static_cast<size_t>(n) + 1; }, timeout);
    RunOnDisplay("xdotool keyup f");
    released.clear();
    return done;
}

void GameDriver::Tap(const std::string& key)
{
    KeyDown(key);
    // Holds the key for at least two frames, so that a game reading the keyboard once per frame
    // sees it down.
    WaitFrames(2);
    KeyUp(key);
}

// Presses the chord up to tries times, testing done before each of the 20 single-frame waits that
// follow a press. A failed frame wait ends it at once, as the game has then stopped printing
// frames. The check after the loop covers the last wait.
bool GameDriver::ChordUntil(const std::string& keys, const std::function<bool()>& done, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        Focus();
        KeyDown(keys);
        WaitFrames(2);
        KeyUp(keys);
        for (int frame = 0; frame < 20; ++frame)
        {
            if (done())
                return true;
            if (!WaitFrames(1))
                return false;
        }
    }
    return done();
}

void GameDriver::MouseMove(int x, int y)
{
    // Coordinates are those of the whole screen, not of the window.
    RunOnDisplay("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void GameDriver::MouseDown(int button)
{
    RunOnDisplay("xdotool mousedown " + std::to_string(button));
}

void GameDriver::MouseUp(int button)
{
    RunOnDisplay("xdotool mouseup " + std::to_string(button));
}

bool GameDriver::Screenshot(const std::string& path)
{
    // The error text joins the output, where it is dropped; the status and a readable PNG header
    // decide. PNG24: asks for plain 8-bit RGB whatever the colors in the picture. A relative path
    // starts at the test's working folder, not the game's.
    int status = 0;
    RunOnDisplay("import -window root " + Quote("PNG24:" + path) + " 2>&1", &status);
    return status == 0 && PngSize(path).first > 0;
}

bool GameDriver::GrabScreen(int& width, int& height, std::vector<unsigned char>& rgb) const
{
    // Cleared first, so a failure before the image is fetched leaves 0 x 0 and no pixels.
    width = height = 0;
    rgb.clear();
    // libX11 is loaded at run time, as for RequestClose.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<::Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto defaultScreen = reinterpret_cast<int (*)(::Display*)>(dlsym(x11, "XDefaultScreen"));
    auto rootWindow = reinterpret_cast<::Window (*)(::Display*, int)>(dlsym(x11, "XRootWindow"));
    auto displayWidth = reinterpret_cast<int (*)(::Display*, int)>(dlsym(x11, "XDisplayWidth"));
    auto displayHeight = reinterpret_cast<int (*)(::Display*, int)>(dlsym(x11, "XDisplayHeight"));
    auto getImage = reinterpret_cast<XImage* (*)(::Display*, Drawable, int, int, unsigned int, unsigned int,
                                                 unsigned long, int)>(dlsym(x11, "XGetImage"));
    auto closeDisplay = reinterpret_cast<int (*)(::Display*)>(dlsym(x11, "XCloseDisplay"));
    bool grabbed = false;
    if (openDisplay && defaultScreen && rootWindow && displayWidth && displayHeight && getImage && closeDisplay)
    {
        if (::Display* x = openDisplay(display.c_str()))
        {
            const int screen = defaultScreen(x);
            const int w = displayWidth(x, screen), h = displayHeight(x, screen);
            if (XImage* image = getImage(x, rootWindow(x, screen), 0, 0, static_cast<unsigned>(w),
                                         static_cast<unsigned>(h), ~0UL, ZPixmap))
            {
                // In this common layout a pixel lies in memory as blue, green, red and an unused
                // byte, so the channels can be copied directly, without a function call per pixel.
                const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                                    image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                                    image->byte_order == LSBFirst;
                rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
                unsigned char* out = rgb.data();
                for (int y = 0; y < h; ++y)
                {
                    // Rows are found through bytes_per_line, as the server may pad them beyond the
                    // width.
                    const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                                      static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
                    for (int px = 0; px < w; ++px, out += 3)
                    {
                        if (direct)
                        {
                            out[0] = row[px * 4 + 2];
                            out[1] = row[px * 4 + 1];
                            out[2] = row[px * 4];
                        }
                        else
                        {
                            const unsigned long pixel = image->f.get_pixel(image, px, y);
                            auto channel = [pixel](unsigned long mask) {
                                // A zero mask has no lowest set bit, and the loop below would not
                                // end.
                                if (mask == 0)
                                    return static_cast<unsigned char>(0);
                                unsigned long value = pixel & mask;
                                while ((mask & 1) == 0)
                                {
                                    mask >>= 1;
                                    value >>= 1;
                                }
                                // Scales the channel to 0..255 by its own maximum. For the mask
                                // 0xf800, both shift down by 11 and the mask becomes 31: a value
                                // of 31 gives 255, and 16 gives 16 * 255 / 31 = 131.
                                return static_cast<unsigned char>(value * 255 / mask);
                            };
                            out[0] = channel(image->red_mask);
                            out[1] = channel(image->green_mask);
                            out[2] = channel(image->blue_mask);
                        }
                    }
                }
                // Called through the image's own function table, so this needs no further symbol
                // from the library.
                image->f.destroy_image(image);
                width = w;
                height = h;
                grabbed = true;
            }
            closeDisplay(x);
        }
    }
    dlclose(x11);
    return grabbed;
}

std::pair<int, int> GameDriver::PngSize(const std::string& path)
{
    std::string data = ReadFile(path);
    // The size stands at fixed places in the first 24 bytes: 8 of signature, 8 of chunk length and
    // type, then width and height. "PNG" is compared from byte 1 because byte 0 is not a letter. A
    // missing file reads as empty and gives 0 x 0.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&data](size_t at) {
        // Most significant byte first: 00 00 07 80 is 7 * 256 + 128 = 1920. The casts stop bytes
        // above 127 from turning negative.
        return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

GameDriver::WindowInfo GameDriver::Info()
{
    WindowInfo info;
    if (!window)
        return info;
    int status = 0;
    std::string text = RunOnDisplay("xwininfo -id " + WindowId(window) + " 2>/dev/null", &status);
    if (status != 0)
        return info;
    // Returns what follows the label up to the end of the line, without leading spaces: "Width:
    // 1920" gives "1920". A missing label gives an empty text, which atoi turns into 0 and so
    // leaves valid false.
    auto field = [&text](const std::string& name) -> std::string {
        size_t at = text.find(name);
        if (at == std::string::npos)
            return "";
        size_t end = text.find('\n', at);
        std::string value = text.substr(at + name.size(), end - at - name.size());
        size_t first = value.find_first_not_of(' ');
        return first == std::string::npos ? "" : value.substr(first);
    };
    info.width = std::atoi(field("Width:").c_str());
    info.height = std::atoi(field("Height:").c_str());
    info.overrideRedirect = field("Override Redirect State:") == "yes";
    info.mapped = field("Map State:") == "IsViewable";
    info.valid = info.width > 0;
    return info;
}

std::string GameDriver::Stdout() const
{
    return ReadFile(fs::path(folder) / "stdout.txt");
}

std::string GameDriver::Stderr() const
{
    return ReadFile(fs::path(folder) / "stderr.txt");
}

std::string GameDriver::TraceLog(const std::string& channel) const
{
    // An empty result can mean an empty log or one that was not created.
    return ReadFile(fs::path(folder) / "TraceLogs" / (channel + ".log"));
}

bool GameDriver::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    Clock::time_point end = Clock::now() + timeout;
    for (;;)
    {
        // Tested before the clock, so the condition runs at least once even with a zero timeout. A
        // slow condition can carry the wait past its end.
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool GameDriver::RequestClose()
{
    // Asks the game to close the way a window manager does for its close button. True means that
    // the event was sent, not that the game has ended; WaitForExit tells that.
    if (!window)
        return false;
    // libX11 is loaded at run time so that the test programs need no X11 link of their own.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<::Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(::Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(::Display*, ::Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(::Display*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(::Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay)
    {
        if (::Display* x = openDisplay(display.c_str()))
        {
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = internAtom(x, "WM_PROTOCOLS", False);
            // Format 32 says that the data is read as the longs in data.l, which hold the protocol
            // asked for and a timestamp.
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(x, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(x, window, False, NoEventMask, &event) != 0;
            flush(x);
            closeDisplay(x);
        }
    }
    dlclose(x11);
    return sent;
}

int GameDriver::WaitForExit(std::chrono::milliseconds timeout)
{
    WaitFor([this] { return !IsRunning(); }, timeout);
    // -1 while the game still runs after the timeout; otherwise the status IsRunning stored when
    // it collected the process.
    return pid > 0 ? -1 : exitStatus;
}

void GameDriver::Stop()
{
    // IsRunning also collects a game that ended by itself and keeps its status. A game killed here
    // leaves exitStatus unchanged.
    if (!IsRunning())
        return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// Captures standard output only; error output goes wherever the test's own goes unless the command
// redirects it. The status is -1 when the shell could not be started or did not exit normally.
std::string GameDriver::Run(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    // Read to the end before pclose, which waits for the command: one with much output would
    // otherwise be stuck on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}
