/*
 * Gives the serialization tests a private folder to work in and helpers to read and write files
 * there. The global environment creates the folder and makes it the working folder, so the
 * relative archetype paths built here land inside it. NewErrors keeps a read position in
 * errorsSeen between calls, so each call consumes the errors it returns.
 */
#include "serialization/Scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/TraceLog.h"
#include "serialization/TestTypes.h"

namespace
{
std::string folder;
std::streamoff errorsSeen = 0;

class ScratchEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/vorine-serialization-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no scratch folder");
        folder = pattern;
        std::filesystem::create_directories(folder + "/GameObjectArchetypes");
        std::filesystem::create_directories(folder + "/TraceLogs");
        if (chdir(folder.c_str()) != 0)
            throw std::runtime_error("cannot enter the scratch folder");
        // Runs once for the whole test program, before any test asks rttr for one of these classes
        // by name.
        RegisterSerializationTestTypes();
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it; the error_code overload keeps a failed removal
        // from throwing.
        std::error_code ignored;
        if (chdir("/") == 0)
            std::filesystem::remove_all(folder, ignored);
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ScratchEnvironment);
}

namespace scratch
{
const std::string& Folder()
{
    return folder;
}

std::string NewErrors()
{
    // Flushed first so that errors still buffered are in the file when it is measured.
    ErrorTrace.Flush();
    std::ifstream in(folder + "/TraceLogs/Errors.log", std::ios::binary);
    if (!in)
        return "";
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // A file shorter than the last position was started anew, so reading begins again at 0.
    // Otherwise only the tail is read: with errorsSeen at 120 and a size of 150, the last 30
    // bytes.
    if (size < errorsSeen)
        errorsSeen = 0;
    in.seekg(errorsSeen);
    std::string text(static_cast<size_t>(size - errorsSeen), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    errorsSeen = size;
    return text;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string ArchetypePath(const std::string& name)
{
    return "GameObjectArchetypes/" + name + ".json";
}

void WriteArchetype(const std::string& name, const std::string& text)
{
    WriteFile(ArchetypePath(name), text);
}
}
