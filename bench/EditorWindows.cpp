// The level editor's windows (Files with its Game Objects list and its whole Art tree open, the
// Objects window and the Property Viewer) over 500 archetypes and 1,000 images: the CPU time of
// one Dear ImGui frame of them, against a bare walk of the same two folders in the same run
// (column "x_walk"). Both lists are walked again every frame, so the walk is their floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>
#include <unistd.h>

#include "BenchWindow.h"
#include "RatioReporter.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "editor/ArtImages.h"
#include "editor/GSCreateLevel.h"
#include "levels/Level.h"

namespace fs = std::filesystem;

namespace
{
constexpr int Archetypes = 500;
constexpr int Images = 1000;

// A scratch copy of the data folder with the extra archetypes and images.
struct Scratch
{
    Scratch()
    {
        char pattern[] = "/tmp/vorine-bench-editor-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root = pattern;
        fs::copy(VORINE_DATA_DIR, root, fs::copy_options::recursive);
        if (chdir(root.c_str()) != 0)
            std::abort();
        const std::string image = "ArtAssets/UI_LevelEditor/UI_gridTile.png";
        for (int i = 0; i < Images; ++i)
        {
            const std::string folder = "ArtAssets/Bench" + std::to_string(i / 50);
            fs::create_directories(folder);
            fs::copy_file(image, folder + "/image" + std::to_string(i) + ".png");
        }
        fs::create_directories("GameObjectArchetypes/Bench");
        for (int i = 0; i < Archetypes; ++i)
        {
            std::ofstream file("GameObjectArchetypes/Bench/Thing" + std::to_string(i) + ".json");
            file << "{\"name\": \"Thing" << i << "\", \"locked\": false, \"tile\": -1, \"Components\": "
                 << "[{\"componentName\": \"TransformComponent\", \"name\": \"Transform\"}]}\n";
        }
    }
    ~Scratch()
    {
        chdir("/tmp");
        fs::remove_all(root);
    }
    std::string root;
};

Scratch& Folder()
{
    static Scratch scratch;
    return scratch;
}

size_t BareWalk()
{
    size_t entries = 0;
    for (const char* folder : {"GameObjectArchetypes", "ArtAssets"})
    {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries += it->is_regular_file() ? 1 : 0;
    }
    return entries;
}

void Walk(benchmark::State& state)
{
    Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk());
}

// Opens a tree node of the window before the frame that draws it.
void Open(ImGuiWindow* window, ImGuiID id)
{
    window->StateStorage.SetInt(id, 1);
}

void OpenArtFolders(ImGuiWindow* window, const std::string& folder, ImGuiID seed)
{
    for (const ArtImages::Entry& entry : ArtImages::List(folder))
        if (entry.folder)
        {
            const ImGuiID id = ImHashStr(ArtImages::FolderLabel(entry.path).c_str(), 0, seed);
            Open(window, id);
            OpenArtFolders(window, entry.path, id);
        }
}

void EditorFrame(GSCreateLevel& editor)
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920, 1080);
    io.DeltaTime = 1.0f / 144.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    editor.ShowFilesWindow();
    editor.ShowObjectsWindow();
    editor.ShowPropertyViewer();
    ImGui::Render();
}

// The editor, entered once over the scratch folder, with every list of the Files window open.
GSCreateLevel& Editor()
{
    static GSCreateLevel* editor = [] {
        Folder();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplOpenGL3_Init(nullptr);
        new GameObjectFactory();
        auto* made = new GSCreateLevel();
        made->Enter();
        if (Level* level = made->GetLevel())
            if (!level->GetObjects().empty())
                made->SelectObject(level->GetObjects().front());
        EditorFrame(*made);
        ImGuiWindow* files = ImGui::FindWindowByName("Files");
        const ImGuiID art = ImHashStr("Art", 0, files->ID);
        Open(files, ImHashStr("Game Objects", 0, files->ID));
        Open(files, art);
        OpenArtFolders(files, "ArtAssets", art);
        EditorFrame(*made);
        EditorFrame(*made);
        return made;
    }();
    return *editor;
}

void Windows(benchmark::State& state)
{
    GSCreateLevel& editor = Editor();
    for (auto _ : state)
        EditorFrame(editor);
    state.counters["images"] = static_cast<double>(editor.GetArtTextures().size());
}
}

int main(int argc, char** argv)
{
    static GLFWwindow* window = [] {
        RegisterAllTypes();
        return OpenBenchWindow(1920, 1080, false);
    }();
    if (!window)
        return 1;
    benchmark::RegisterBenchmark("Walk", Walk)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditorWindows", Windows)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("Walk", "x_walk");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
