#pragma once
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// Drives the real game binary for end-to-end tests on an X server of its own (a fresh Xvfb of
// 1920 x 1080 x 24 per driver, so that tests running side by side never share the keyboard
// focus or each other's windows; $DISPLAY when Xvfb cannot be started). There is no window
// manager. It lays out a scratch data folder (a copy of the game's
// data/ plus the test's own fixture files), starts the game there, finds its window "Vorine",
// gives it the focus (losing the focus pauses the game), sends keys and mouse through xdotool,
// takes screenshots with ImageMagick, reads the game's standard output and TraceLogs/, asks the
// window to close as a window manager does (WM_DELETE_WINDOW) and stops the game.
//
// Waits poll for a state with a timeout; nothing relies on fixed delays, except that a key is
// held down long enough for the game to see it in at least one frame (a press and release that
// fall into one event poll are not seen by the game).
class GameDriver
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds DefaultTimeout{180};

    // A fresh scratch folder named after the test, filled with a copy of the game's data folder.
    explicit GameDriver(const std::string& name);
    // Stops the game if it still runs; the scratch folder stays for inspection.
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    const std::string& DataFolder() const { return folder; }
    // The X display the game and the tools use (":N").
    const std::string& Display() const { return display; }
    // Copies a file (or folder) into the scratch data folder at relative path to.
    void AddFixture(const std::string& from, const std::string& to);
    // Writes a file into the scratch data folder.
    void WriteFile(const std::string& relativePath, const std::string& content);
    // Removes a file (or folder) of the scratch data folder.
    void RemoveFile(const std::string& relativePath);

    // Starts the game in the scratch folder; extra environment entries "NAME=value" (an entry
    // "NAME=" without value removes NAME). Standard output and error go to files.
    void Start(const std::vector<std::string>& environment = {});
    bool IsRunning();
    // Waits for the window "Vorine"; its X window id, or 0 on timeout or when the game ended.
    // The pointer is then parked in the bottom right corner of the screen.
    unsigned long WaitForWindow(std::chrono::milliseconds timeout = DefaultTimeout);
    unsigned long Window() const { return window; }
    // Gives the window the input focus and waits until the X server reports it.
    bool Focus(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Keys by X keysym name ("Control_L", "F7", "F11", "grave", "Escape", "a"). The game reads
    // key states once per frame, so a key released and pressed again within one frame is not
    // seen as a new press: KeyDown of a key released before first waits two frames of the game.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Down, held for two frames of the game, up.
    void Tap(const std::string& key);
    // A chord whose keys must be newly pressed in the same frame ("Control_L+F7"): on a busy
    // machine the keys of one call may reach the game in two frames, so the chord is pressed
    // again, up to `tries` times, until `done` holds (20 frames after each press).
    bool ChordUntil(const std::string& keys, const std::function<bool()>& done, int tries = 5);
    // Waits until the game has run n more frames. Frames are counted by the game's own frame-rate
    // print ("FPS: " on standard output every frame while F is held), so F is held meanwhile.
    bool WaitFrames(int n, std::chrono::milliseconds timeout = DefaultTimeout);
    void MouseMove(int x, int y);
    void MouseDown(int button);
    void MouseUp(int button);

    // ImageMagick's `import -window root PNG24:path`; true when a PNG was written.
    bool Screenshot(const std::string& path);
    // The whole X screen read straight from the server (no file, no ImageMagick), as rows of RGB
    // bytes from the top: a look takes milliseconds, fast enough to watch screens that show for
    // a few seconds on a busy machine. False when the server could not be read.
    bool GrabScreen(int& width, int& height, std::vector<unsigned char>& rgb) const;
    // Width and height of a PNG file, (0, 0) when it is not one.
    static std::pair<int, int> PngSize(const std::string& path);

    // Window attributes as the X server reports them (xwininfo).
    struct WindowInfo
    {
        int width = 0;
        int height = 0;
        bool overrideRedirect = false;
        bool mapped = false;
        bool valid = false;
    };
    WindowInfo Info();

    std::string Stdout() const;
    std::string Stderr() const;
    // The text of TraceLogs/<channel>.log ("" when missing).
    std::string TraceLog(const std::string& channel) const;

    // Polls condition every 50 ms until it holds or timeout passes.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = DefaultTimeout);

    // Sends the window a WM_DELETE_WINDOW client message, as a window manager does for its
    // close button. True when the message was sent.
    bool RequestClose();
    // Waits for the game to end; its exit status (128 + signal when killed by one), or -1 on
    // timeout.
    int WaitForExit(std::chrono::milliseconds timeout = DefaultTimeout);
    // Kills the game if it still runs.
    void Stop();

    // Runs a shell command; its standard output (and the exit status in status).
    static std::string Run(const std::string& command, int* status = nullptr);
    // The same on this driver's display.
    std::string RunOnDisplay(const std::string& command, int* status = nullptr) const;

private:
    void StartServer();
    void StopServer();

    std::string display;
    pid_t serverPid = -1;
    std::string folder;
    pid_t pid = -1;
    int exitStatus = -1;
    unsigned long window = 0;
    std::set<std::string> released; // keys released since the last WaitFrames
};
