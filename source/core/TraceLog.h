#pragma once
#include <mutex>
#include <string>

// A named trace channel writing levelled, printf-style messages to "./TraceLogs/<name>.log".
// Messages above the global verbosity (1..5, initially 3) are dropped. A channel whose file
// cannot be opened (no TraceLogs folder) stays silent.
// Each line is handed to the file as it is written, so a crash or a kill loses none. A write
// that fails (a full disk) keeps its bytes, and they are written with the next line that gets
// through; at most PendingLimit bytes wait, lines beyond that are dropped.
class TraceLog
{
public:
    explicit TraceLog(const std::string& name);
    // A lazy channel removes the file an earlier run left and opens (and truncates) it on its
    // first written message only: the file exists exactly when this run wrote to it.
    TraceLog(const std::string& name, bool lazy);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    void Message(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Writes text as it is (never used as a format).
    void Text(int level, const std::string& text);
    // Writes what a failed write left waiting (a line is otherwise in the file already).
    void Flush();

    const std::string& GetPath() const { return path; }
    bool IsOpen() const;

    static void SetVerbosity(int value);
    static int GetVerbosity();

    static constexpr size_t PendingLimit = 1 << 20;

private:
    void Open();
    void WriteLine(const std::string& text);
    void Drain();

    std::string name;
    std::string path;
    int file = -1;       // the open log file's descriptor, -1 when none
    std::string pending; // bytes not yet in the file (a write failed)
    bool lazy = false;
    mutable std::mutex lock;
};

// The process-wide channels.
extern TraceLog SoundTrace;         // "sound"
extern TraceLog InputTrace;         // "Input"
extern TraceLog ParticlesTrace;     // "particles"
extern TraceLog ShadersTrace;       // "Shaders"
extern TraceLog TexturesDebugTrace; // "TexturesDebug"
extern TraceLog MulvetTrace;        // "mulvet"
// Data and start-up errors (unknown classes, missing archetypes, unreadable files). Opened on
// its first message only.
extern TraceLog ErrorTrace;         // "Errors"

// The ways a message leaves the program, one per kind; nothing else writes to standard output,
// standard error or the "Errors" channel directly.

// A data or start-up error only the trace keeps (a designer reads it there): level 1 on "Errors".
void TraceError(const std::string& text);
// A detail of an error the trace keeps for whoever digs deeper: level 2 on "Errors".
void TraceDetail(const std::string& text);

// An error the person at the console must see as well: standard error and level 1 on "Errors".
void ReportError(const std::string& text);

// Writes message to the "Errors" channel (and standard error) the first time it is seen; a
// repeat of the same text is dropped, so a broken file reported every frame stays one line.
void ReportErrorOnce(const std::string& message);

// The one way to tell the user and the trace at once: text as one line on standard output
// (flushed at once), and at level 1 on the channel.
void Report(const std::string& text, TraceLog& channel = ErrorTrace);
// Only the line on standard output, flushed at once.
void PrintLine(const std::string& text);
