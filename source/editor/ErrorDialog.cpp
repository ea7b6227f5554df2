/*
 * Gathers error texts into one message and shows it in a modal until Ok clears it.
 */
#include "editor/ErrorDialog.h"

#include "editor/GSCreateLevel.h"

#include <imgui.h>

void ErrorDialog::Add(const std::string& text)
{
    // Texts are joined by a line break: "a" followed by "b" shows as two lines.
    message = message.empty() ? text : message + "\n" + text;
    pending = true;
}

void ErrorDialog::Show()
{
    if (pending && !ImGui::IsPopupOpen("Error"))
    {
        ImGui::OpenPopup("Error");
        pending = false;
    }
    if (!GSCreateLevel::BeginCentredModal("Error"))
        return;
    ImGui::TextUnformatted(message.c_str());
    if (ImGui::Button("Ok", ImVec2(120, 0)))
    {
        message.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
