#include "editor/OpenLevelDialog.h"

#include "editor/GSCreateLevel.h"

#include <imgui.h>

void OpenLevelDialog::Open()
{
    levelNames = GSCreateLevel::ListLevelNames("Levels");
    ImGui::OpenPopup("Open Level");
}

void OpenLevelDialog::Show(GSCreateLevel& editor)
{
    if (!GSCreateLevel::BeginCentredModal("Open Level"))
        return;
    std::string chosen;
    for (const std::string& levelName : levelNames)
        if (ImGui::Selectable(levelName.c_str()))
            chosen = levelName;
    if (!chosen.empty())
    {
        ImGui::CloseCurrentPopup();
        editor.OpenLevel(chosen);
    }
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
