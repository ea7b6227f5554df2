/*
 * Keeps a save's result text and shows it in a modal with one Close button, drawn by calling Show
 * each frame.
 */
#include "editor/SaveConfirmDialog.h"

#include "editor/GSCreateLevel.h"

#include <imgui.h>

void SaveConfirmDialog::Open(const std::string& text)
{
    message = text;
    ImGui::OpenPopup("Confirm Save");
}

void SaveConfirmDialog::Show()
{
    if (!GSCreateLevel::BeginCentredModal("Confirm Save"))
        return;
    // Drawn unformatted, so a percent sign in the text stays plain text.
    ImGui::TextUnformatted(message.c_str());
    if (ImGui::Button("Close", ImVec2(120, 0)))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
