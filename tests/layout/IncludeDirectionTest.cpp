// The house rule of source/: a folder includes only folders below it. The table is
// source/layers.txt, the one CMake builds the libraries and their include trees from; the test
// reads every include line of every file in source/, quoted or angled, and names each one that
// goes sideways or up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Bottom to top. A folder may include folders of a lower rank only; folders of one rank are
// neighbours and do not include each other.
struct Layer
{
    std::string folder;
    int rank;
};

const fs::path SourceRoot = fs::path(VORINE_TEST_DIR) / ".." / "source";
const char* const TableName = "layers.txt";

// The table's lines are "folder rank: what it is"; lines starting with # are comments.
std::vector<Layer> ReadHouse(const fs::path& table)
{
    static const std::regex Row(R"(^([a-z]+) ([0-9]+):)");
    std::vector<Layer> layers;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, Row))
            layers.push_back({match[1], std::stoi(match[2])});
    }
    return layers;
}

const std::vector<Layer> House = ReadHouse(SourceRoot / TableName);

int RankOf(const std::string& folder)
{
    for (const Layer& layer : House)
    {
        if (layer.folder == folder)
            return layer.rank;
    }
    return -1;
}

std::string Below(int rank)
{
    std::string names;
    for (const Layer& layer : House)
    {
        if (layer.rank < rank)
            names += (names.empty() ? "" : ", ") + layer.folder;
    }
    return names.empty() ? "nothing of source/" : names;
}

// Every breach of the house under root, one line each: "file:line: what".
std::vector<std::string> Breaches(const fs::path& root)
{
    // Both forms: "folder/File.h", and <folder/File.h> where the first name is a folder of the
    // house (an angled include of anything else is a library's).
    static const std::regex Include(R"(^\s*#\s*include\s*(["<])([^">]*)[">])");
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        // Every file: headers, sources, inline parts and whatever else may be included; only
        // the table itself is not code.
        if (entry.is_regular_file() && fs::relative(entry.path(), root) != TableName)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const fs::path relative = fs::relative(file, root);
        const std::string name = "source/" + relative.generic_string();
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end())
        {
            found.push_back(name + ": not in a layer folder");
            continue;
        }
        const std::string folder = relative.begin()->string();
        const int rank = RankOf(folder);
        if (rank < 0)
        {
            found.push_back(name + ": the folder " + folder + " is not in the layer table");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            std::smatch match;
            if (!std::regex_search(line, match, Include))
                continue;
            const bool angled = match[1] == "<";
            const std::string target = match[2];
            const size_t slash = target.find('/');
            if (angled && (slash == std::string::npos || RankOf(target.substr(0, slash)) < 0))
                continue;
            const std::string where = name + ":" + std::to_string(number) + ": #include " +
                                      (angled ? "<" + target + ">" : "\"" + target + "\"");
            if (target.find("..") != std::string::npos || slash == std::string::npos)
            {
                found.push_back(where + ": write the include as folder/File.h");
                continue;
            }
            const std::string to = target.substr(0, slash);
            if (to == folder)
                continue;
            const int toRank = RankOf(to);
            if (toRank < 0)
                found.push_back(where + ": " + to + " is not in the layer table");
            else if (toRank >= rank)
                found.push_back(where + ": " + folder + " may include only " + Below(rank));
        }
    }
    return found;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
}

TEST(IncludeDirection, SourceIncludesOnlyDownward)
{
    const fs::path& root = SourceRoot;
    ASSERT_FALSE(House.empty()) << "no layer read from " << (root / TableName);
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    for (const auto& entry : fs::directory_iterator(root))
    {
        if (entry.is_directory())
            EXPECT_GE(RankOf(entry.path().filename().string()), 0)
                << "source/" << entry.path().filename().string() << " is not in the layer table";
    }
    const std::vector<std::string> breaches = Breaches(root);
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);
}

// The checker itself, on a small tree of its own: what it must let through and what it must
// name.
TEST(IncludeDirection, TheCheckerNamesFileLineAndInclude)
{
    struct Case
    {
        std::string file;
        std::string text;
        std::string breach; // empty: allowed
    };
    const std::vector<Case> cases = {
        {"core/Down.cpp", "#include \"platform/FilePath.h\"\n#include \"core/Down.h\"\n", ""},
        {"physics/Debug.cpp", "#include <vector>\n#include \"graphics/DebugDraw.h\"\n", ""},
        {"app/Shell.cpp", "  #  include \"editor/GSCreateLevel.h\"\n", ""},
        {"core/Up.cpp", "// a comment\n#include \"graphics/GraphicsEngine.h\"\n",
         "source/core/Up.cpp:2: #include \"graphics/GraphicsEngine.h\": core may include only platform"},
        {"graphics/Side.cpp", "#include \"serialization/JsonFile.h\"\n",
         "source/graphics/Side.cpp:1: #include \"serialization/JsonFile.h\": graphics may include only platform, core"},
        {"levels/Game.cpp", "#include \"behaviors/PoolComponent.h\"\n",
         "source/levels/Game.cpp:1: #include \"behaviors/PoolComponent.h\": levels may include only platform, core, "
         "serialization, graphics, audio, physics, particles"},
        {"ui/Around.cpp", "#include \"../app/Engine.h\"\n",
         "source/ui/Around.cpp:1: #include \"../app/Engine.h\": write the include as folder/File.h"},
        {"audio/Unknown.cpp", "#include \"network/Socket.h\"\n",
         "source/audio/Unknown.cpp:1: #include \"network/Socket.h\": network is not in the layer table"},
        {"core/Angled.cpp", "#include <vector>\n#include <glm/glm.hpp>\n#include <graphics/Texture.h>\n",
         "source/core/Angled.cpp:3: #include <graphics/Texture.h>: core may include only platform"},
        {"physics/Shapes.inl", "#include \"levels/Level.h\"\n",
         "source/physics/Shapes.inl:1: #include \"levels/Level.h\": physics may include only platform, core, "
         "serialization, graphics, audio"},
        {"editor/Down.inl", "#include <ui/MenuComponent.h>\n", ""},
        {"tools/Stray.cpp", "", "source/tools/Stray.cpp: the folder tools is not in the layer table"},
        {"Loose.cpp", "", "source/Loose.cpp: not in a layer folder"},
    };
    for (const Case& c : cases)
    {
        const fs::path root = fs::path(testing::TempDir()) / "house" / ("case" + std::to_string(&c - &cases[0]));
        fs::remove_all(root);
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << c.text;
        const std::vector<std::string> breaches = Breaches(root);
        if (c.breach.empty())
            EXPECT_TRUE(breaches.empty()) << c.file << "\n" << Lines(breaches);
        else
            EXPECT_EQ(breaches, std::vector<std::string>{c.breach}) << c.file;
        fs::remove_all(root);
    }
}
