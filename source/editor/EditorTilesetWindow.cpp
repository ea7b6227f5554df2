#include "editor/EditorTilesetWindow.h"

#include <cstdint>
#include <exception>

#include <imgui.h>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "editor/GSCreateLevel.h"
#include "graphics/SpriteComponent.h"

std::string EditorTilesetWindow::AddPaletteEntry(GSCreateLevel& editor, const std::string& archetype)
{
    try
    {
        if (GameObject* probe = GameObjectFactory::CreateObject(archetype, true, false))
            GameObjectFactory::DestroyObject(probe);
    }
    catch (const std::exception& error)
    {
        return archetype + ": " + error.what();
    }
    GameObject* prototype = GameObjectFactory::FindPrototype(archetype);
    if (!prototype)
        return archetype + ": Tile object not found";
    editor.paletteObjects.push_back(prototype);
    SpriteComponent* sprite = prototype->Get<SpriteComponent>();
    editor.paletteIcons.push_back(sprite ? sprite->GetMesh().GetTextureId() : editor.noTextureIcon.GetId());
    return std::string();
}

void EditorTilesetWindow::Show(GSCreateLevel& editor)
{
    const GSCreateLevel::Rect rect =
        GSCreateLevel::WindowRect(GSCreateLevel::Window::Tileset, ScreenWidth, ScreenHeight);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::Begin("Tileset", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_HorizontalScrollbar);
    for (size_t i = 0; i < editor.paletteObjects.size() && i < editor.paletteIcons.size(); ++i)
    {
        ImGui::PushID(static_cast<int>(i) + 15);
        const ImTextureID icon = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(editor.paletteIcons[i]));
        if (ImGui::ImageButton(icon, ImVec2(64, 64), ImVec2(0, 1), ImVec2(1, 0), -1, ImVec4(0, 0, 0, 0),
                               ImVec4(1, 1, 1, 1)))
        {
            editor.paletteChoice = editor.paletteObjects[i];
            SetBrush(editor.paletteChoice->GetArchetypeName());
        }
        ImGui::PopID();
        // Six buttons in the first row, five in each further one.
        if (i > 0 && i % 5 == 0)
            ImGui::NewLine();
        else
            ImGui::SameLine();
    }
    ImGui::End();
}
