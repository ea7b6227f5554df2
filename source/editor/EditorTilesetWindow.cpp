#include "editor/EditorTilesetWindow.h"

#include <cstdint>
#include <vector>

#include <imgui.h>

#include "core/EngineGlobals.h"
#include "editor/EditorWindows.h"
#include "editor/GSCreateLevel.h"

void EditorTilesetWindow::Show(GSCreateLevel& editor)
{
    EditorWindows::Begin("Tileset",
                         GSCreateLevel::WindowRect(GSCreateLevel::Window::Tileset, ScreenWidth, ScreenHeight),
                         ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_HorizontalScrollbar);
    // A copy: choosing an entry may not change the palette, but nothing here relies on that.
    std::vector<GSCreateLevel::PaletteIcon> icons = editor.GetPaletteIcons();
    int chosen = -1;
    for (size_t i = 0; i < icons.size() && i < editor.GetPalette().size(); ++i)
    {
        GSCreateLevel::PaletteIcon& entry = icons[i];
        ImGui::PushID(static_cast<int>(i) + 15);
        // The texture's name read now: an image decoded off the main thread is uploaded by then.
        const ImTextureID icon = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry.texture.GetId()));
        // The region's top left first: v grows towards the image's top.
        if (ImGui::ImageButton(icon, ImVec2(64, 64), ImVec2(entry.min.x, entry.max.y), ImVec2(entry.max.x, entry.min.y),
                               -1, ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1)))
            chosen = static_cast<int>(i);
        ImGui::PopID();
        // Six buttons in the first row, five in each further one.
        if (i > 0 && i % 5 == 0)
            ImGui::NewLine();
        else
            ImGui::SameLine();
    }
    if (chosen >= 0)
        editor.ChoosePaletteEntry(chosen);
    ImGui::End();
}
