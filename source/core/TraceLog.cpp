/*
 * Filters messages by a verbosity shared between channels and appends each as a line to its
 * channel's file with raw write calls. Message and Text both end in WriteLine, which queues the
 * line in pending under the channel's lock and has Drain push the queue out. Open and Drain take
 * no lock themselves: their callers hold it, or are the constructor. The free functions at the end
 * route errors and console output into the channels.
 */
#include "core/TraceLog.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
std::atomic<int> TraceVerbosity{3};

// Start-up order of the globals below does not matter: none reads another.
// The local time in the C library's ctime form, without its line feed.
std::string Now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64] = {};
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local);
    return buffer;
}
}

TraceLog SoundTrace("sound");
TraceLog InputTrace("Input");
TraceLog ParticlesTrace("particles");
TraceLog ShadersTrace("Shaders");
TraceLog TexturesDebugTrace("TexturesDebug");
TraceLog MulvetTrace("mulvet");
TraceLog ErrorTrace("Errors", true);

TraceLog::TraceLog(const std::string& name) : TraceLog(name, false) {}

TraceLog::TraceLog(const std::string& channel, bool lazyOpen)
    : name(channel), path("./TraceLogs/" + channel + ".log"), lazy(lazyOpen)
{
    if (!lazy)
        Open();
    else
        std::remove(path.c_str()); // a file left by an earlier run would tell of errors this run did not have
}

TraceLog::~TraceLog()
{
    std::lock_guard<std::mutex> guard(lock);
    if (file >= 0)
    {
        Drain();
        ::close(file);
        file = -1;
    }
}

void TraceLog::Open()
{
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    const std::string dashes(80, '-');
    // The header is queued like a line, so whatever part of it a write leaves behind still goes
    // out ahead of later text.
    pending = dashes + '\n' + name + '\n' + Now() + '\n' + dashes + "\n\n";
    Drain();
}

bool TraceLog::IsOpen() const
{
    std::lock_guard<std::mutex> guard(lock);
    return file >= 0;
}

// Writes as much of what waits as the file takes; the rest waits for the next line.
void TraceLog::Drain()
{
    size_t written = 0;
    while (written < pending.size())
    {
        // A write may take only part of the bytes; the loop goes on from where it stopped.
        const ssize_t n = ::write(file, pending.data() + written, pending.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    pending.erase(0, written);
}

void TraceLog::WriteLine(const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock);
    if (file < 0 && lazy)
    {
        // Cleared before opening, so a failed open is not tried again for each later line.
        lazy = false;
        Open();
    }
    if (file < 0)
        return;
    // An empty queue takes a line of any length; otherwise the text and its line feed must fit.
    // With 1048570 bytes waiting, a text of 5 bytes just fits and one of 6 is dropped.
    if (pending.empty() || pending.size() + text.size() + 1 <= PendingLimit)
    {
        pending += text;
        pending += '\n';
    }
    // Runs even when the line was dropped, since only a drain can make room again.
    Drain();
}

void TraceLog::Message(int level, const char* format, ...)
{
    if (level > TraceVerbosity.load() || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and the real formatting on the
    // original.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
    {
        va_end(args);
        return;
    }
    // One byte more than the text, for the terminator that vsnprintf writes; the string built
    // below leaves it out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    WriteLine(std::string(buffer.data(), static_cast<size_t>(length)));
}

void TraceLog::Text(int level, const std::string& text)
{
    if (level > TraceVerbosity.load())
        return;
    WriteLine(text);
}

void TraceLog::Flush()
{
    std::lock_guard<std::mutex> guard(lock);
    if (file >= 0)
        Drain();
}

void TraceLog::SetVerbosity(int value)
{
    // Clamped to 1..5 (0 becomes 1, 9 becomes 5), so level 1 messages always pass.
    TraceVerbosity = value < 1 ? 1 : (value > 5 ? 5 : value);
}

int TraceLog::GetVerbosity()
{
    return TraceVerbosity.load();
}

void ReportErrorOnce(const std::string& message)
{
    static std::mutex seenLock;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> guard(seenLock);
        if (!seen.insert(message).second)
            return;
    }
    ReportError(message);
}

void TraceError(const std::string& text)
{
    ErrorTrace.Text(1, text);
}

void TraceDetail(const std::string& text)
{
    ErrorTrace.Text(2, text);
}

void ReportError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    ErrorTrace.Text(1, text);
}

void PrintLine(const std::string& text)
{
    std::string line = text + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void Report(const std::string& text, TraceLog& channel)
{
    PrintLine(text);
    channel.Text(1, text);
}
