/*
 * Checks the trace log by what it leaves on disk: the tests open channels in a scratch working
 * folder, send messages, and look at the files under TraceLogs. A channel's file starts with a
 * five-line banner, so its first message is at index 5 and the expected line counts are five plus
 * the messages. Besides formatting and filtering, the tests cover two threads on one channel, a
 * channel that makes its file only at its first message, and writes that fail for lack of room.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "core/TraceLog.h"

namespace fs = std::filesystem;

namespace
{
// Runs each test in a fresh working folder, as the game runs in its data folder.
class TraceLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's folders; remove_all then clears what an earlier process with the same id may
        // have left.
        folder = fs::temp_directory_path() / ("vorine-trace-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        // The level is static, shared by the channels, so a test that ends at 5 would otherwise
        // hand it on to the next.
        TraceLog::SetVerbosity(3);
        // Leave the folder before deleting it: with the working folder gone, current_path() in the
        // next SetUp would throw.
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    // A file that doesn't exist gives an empty list, just like an empty one, so callers check the
    // size before they index.
    static std::vector<std::string> Lines(const fs::path& file)
    {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    fs::path previous;
    fs::path folder;
};
}

TEST_F(TraceLogTest, FreshChannelWritesItsBanner)
{
    fs::create_directory("TraceLogs");
    {
        TraceLog channel("Input");
        std::vector<std::string> lines = Lines("TraceLogs/Input.log"); // flushed at once
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], std::string(80, '-'));
        EXPECT_EQ(lines[1], "Input");
        // The day is padded with a space, not a zero: " 5" and "15" match, "05" does not.
        EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 123]\d \d\d:\d\d:\d\d \d{4})")))
            << lines[2];
        EXPECT_EQ(lines[3], std::string(80, '-'));
        EXPECT_EQ(lines[4], "");
        channel.Message(1, "Input Initialized");
    }
    std::vector<std::string> lines = Lines("TraceLogs/Input.log");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "Input Initialized");
}

TEST_F(TraceLogTest, WithoutTheFolderNothingIsCreated)
{
    {
        TraceLog channel("Input");
        EXPECT_FALSE(channel.IsOpen());
        channel.Message(1, "dropped");
    }
    EXPECT_FALSE(fs::exists("TraceLogs"));
    // Looks at the whole working folder, so a log written beside the absent TraceLogs folder would
    // be noticed too.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(TraceLogTest, VerbosityFiltersEveryChannel)
{
    fs::create_directory("TraceLogs");
    {
        TraceLog channel("mulvet");
        EXPECT_EQ(TraceLog::GetVerbosity(), 3);
        channel.Message(3, "level 3 at 3");
        channel.Message(4, "level 4 at 3");
        // Out-of-range levels are pulled into 1 to 5: 0 becomes 1 and 9 becomes 5. The channel is
        // already open, so this also shows that a change takes effect at its next message. A
        // message passes when its level is not above the current one.
        TraceLog::SetVerbosity(0);
        EXPECT_EQ(TraceLog::GetVerbosity(), 1);
        channel.Message(2, "level 2 at 1");
        TraceLog::SetVerbosity(9);
        EXPECT_EQ(TraceLog::GetVerbosity(), 5);
        channel.Message(2, "level 2 at 5");
        channel.Message(5, "level 5 at 5");
    }
    std::vector<std::string> lines = Lines("TraceLogs/mulvet.log");
    std::vector<std::string> messages(lines.begin() + 5, lines.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"level 3 at 3", "level 2 at 5", "level 5 at 5"}));
}

TEST_F(TraceLogTest, LongMessagesAndDataAreWrittenWhole)
{
    fs::create_directory("TraceLogs");
    const std::string long1(5000, 'x');
    // Percent signs in an argument or in Text() must come out as they are; only Message's first
    // string is a format.
    const std::string data = "100% %s %n %d";
    {
        TraceLog channel("Shaders");
        channel.Message(1, "%s|%s", long1.c_str(), long1.c_str()); // far beyond format + 100
        channel.Message(1, "%s", data.c_str());
        channel.Text(1, data);
        channel.Message(1, "two\nlines");
    }
    std::vector<std::string> lines = Lines("TraceLogs/Shaders.log");
    // Five banner lines, three messages of one line each, and a last one whose line break makes it
    // count as two.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], long1 + "|" + long1);
    EXPECT_EQ(lines[6], data);
    EXPECT_EQ(lines[7], data);
    EXPECT_EQ(lines[8], "two");
    EXPECT_EQ(lines[9], "lines");
}

TEST_F(TraceLogTest, TwoThreadsNeverMixTheirLines)
{
    fs::create_directory("TraceLogs");
    {
        TraceLog channel("particles");
        auto writer = [&channel](char c) {
            const std::string text(200, c);
            for (int i = 0; i < 2000; ++i)
            {
                channel.Message(3, "%s", text.c_str());
                // Sets the level while the other thread may be reading it. It stays at 3, the
                // level of the messages, so none is filtered out and the count below holds.
                if (i % 100 == 0)
                    TraceLog::SetVerbosity(3);
            }
        };
        std::thread loader(writer, 'a');
        writer('b');
        // The thread uses the channel by reference, so it must end before the channel is destroyed
        // at the end of this block.
        loader.join();
    }
    std::vector<std::string> lines = Lines("TraceLogs/particles.log");
    // Two writers of 2000 lines each. The count shows lost or split lines, the loop below shows
    // mixed ones.
    ASSERT_EQ(lines.size(), 5u + 4000u);
    for (size_t i = 5; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i] == std::string(200, 'a') || lines[i] == std::string(200, 'b')) << "line " << i;
}

TEST_F(TraceLogTest, AnErrorChannelNeverShowsAnEarlierRunsErrors)
{
    fs::create_directory("TraceLogs");
    std::ofstream("TraceLogs/Errors.log") << "an error of the run before\n";
    {
        // With true as second argument the constructor removes the old file and creates none; the
        // file appears with the first message.
        TraceLog errors("Errors", true);
        // A clean run: no file, so its absence means no error.
        EXPECT_FALSE(fs::exists("TraceLogs/Errors.log"));
    }
    EXPECT_FALSE(fs::exists("TraceLogs/Errors.log"));
    std::ofstream("TraceLogs/Errors.log") << "an error of the run before\n";
    {
        TraceLog errors("Errors", true);
        errors.Text(1, "this run's error");
    }
    std::vector<std::string> lines = Lines("TraceLogs/Errors.log");
    // Six lines, banner and one message: the earlier run's line was dropped, not appended to.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Errors");
    EXPECT_EQ(lines[5], "this run's error");
}

TEST_F(TraceLogTest, EveryLineIsInItsFileAsSoonAsItIsWritten)
{
    fs::create_directory("TraceLogs");
    // The channel stays open: what a crash or a kill would leave is what is in the file now.
    TraceLog particles("particles");
    TraceLog errors("Errors", true);
    particles.Message(3, "Specified object does not have a physics component.");
    errors.Text(1, "Archetype not found: Crate");
    for (const auto& [file, line] : {std::pair<const char*, const char*>{"TraceLogs/particles.log",
                                                                          "Specified object does not have a physics component."},
                                     {"TraceLogs/Errors.log", "Archetype not found: Crate"}})
    {
        std::vector<std::string> lines = Lines(file);
        ASSERT_EQ(lines.size(), 6u) << file;
        EXPECT_EQ(lines[5], line) << file;
    }
}

// A file that takes no more bytes (as on a full disk): the file size limit of the process set to
// what the file holds now, with the signal that limit sends ignored, so that write() fails.
class FileFull
{
public:
    explicit FileFull(const fs::path& file)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        // Ignored before the limit is lowered, since the default action of SIGXFSZ ends the
        // process; ignored, the write fails with an error instead.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        // Only the soft limit is lowered. The hard one stays, so Clear() can raise the soft limit
        // again without privileges. The limit is the process's, so while it lasts no other file
        // can grow past this size either.
        full.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FileFull() { Clear(); }
    // Puts the limit back first and the signal's handling second, so that no write can meet the
    // low limit with the default action in force. The flag makes a second call, such as the
    // destructor's after an explicit one, do nothing.
    void Clear()
    {
        if (cleared)
            return;
        cleared = true;
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit before{};
    void (*previous)(int) = SIG_DFL;
    bool cleared = false;
};

TEST_F(TraceLogTest, ALineThatFailedToBeWrittenIsWrittenWithTheNext)
{
    fs::create_directory("TraceLogs");
    for (bool lazy : {false, true})
    {
        SCOPED_TRACE(lazy ? "the error channel" : "a trace channel");
        const std::string channelName = lazy ? "Errors" : "sound";
        const fs::path file = "TraceLogs/" + channelName + ".log";
        TraceLog channel(channelName, lazy);
        // Also brings the error channel's file into being, which FileFull needs: file_size()
        // throws when there is no file.
        channel.Text(1, "before the disk filled");
        {
            FileFull full(file);
            channel.Text(1, "while the disk was full");
            // Still the banner and the first message: the limit equals the file's size, so not
            // even one more byte fits.
            EXPECT_EQ(Lines(file).size(), 6u);
        }
        // This write must first bring out the line held back from the failed one, so the file
        // keeps the order of the calls.
        channel.Text(1, "after the disk had room again");
        std::vector<std::string> lines = Lines(file);
        // With fewer than five lines in the file the range is empty rather than invalid, and the
        // comparison reports the failure.
        std::vector<std::string> messages(lines.begin() + std::min<size_t>(5, lines.size()), lines.end());
        EXPECT_EQ(messages, (std::vector<std::string>{"before the disk filled", "while the disk was full",
                                                      "after the disk had room again"}));
    }
}
