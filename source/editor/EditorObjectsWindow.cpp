#include "editor/EditorObjectsWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <vector>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "editor/GSCreateLevel.h"
#include "editor/TypedNames.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"

namespace
{
bool BeginCentredModal(const char* title)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

// Adds a new component of the class to the object the way the level reader does: its siblings
// resolved (created when missing); no Init.
void AddNew(GameObject* object, Component* component)
{
    if (component)
        object->AddComponent(component);
}
}

std::string EditorObjectsWindow::CreateObject(GSCreateLevel& editor, const std::string& name)
{
    if (!editor.level)
        return "There is no level to add an object to.";
    const std::string problem = TypedNames::Problem(name);
    if (!problem.empty())
        return problem;
    if (TypedNames::ArchetypeTaken(name))
    {
        objectNameTaken = true;
        return "Error: Game object already exists with given name";
    }
    objectNameTaken = false;
    GameObject* object = editor.level->CreateTileObject(name);
    if (!object)
        return "The object " + name + " could not be made.";
    if (!editor.playMode)
        object->SetRunning(false);
    auto* transform = dynamic_cast<TransformComponent*>(CreateComponentByName(TransformComponent::ClassName, object));
    if (transform)
    {
        transform->Reset();
        transform->SetDynamicZ(true);
    }
    AddNew(object, transform);
    AddNew(object, CreateComponentByName(SpriteComponent::ClassName, object));
    if (TransformComponent* placed = object->Get<TransformComponent>())
    {
        if (editor.cameraTransform)
            placed->SetTranslation(editor.cameraTransform->GetTranslation());
    }
    editor.AddObjectSelector(object);
    return std::string();
}

void EditorObjectsWindow::DeleteSelected(GSCreateLevel& editor)
{
    GameObject* doomed = editor.selectedObject;
    if (!doomed)
        return;
    for (size_t i = 0; i < editor.objectSelectors.size(); ++i)
    {
        GameObject* handle = editor.objectSelectors[i];
        if (GSCreateLevel::HandleTarget(handle) == doomed)
        {
            GameObjectFactory::DestroyObject(handle);
            editor.objectSelectors.erase(editor.objectSelectors.begin() + static_cast<long>(i));
            break;
        }
    }
    if (editor.level)
    {
        std::vector<GameObject*>& objects = editor.level->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i] == doomed)
            {
                editor.level->RemoveObjectAt(doomed, static_cast<int>(i));
                break;
            }
        }
    }
    if (editor.previewObject == doomed)
    {
        // A preview belongs to no level: the editor frees it.
        GameObjectFactory::DeferDelete(doomed);
        editor.previewObject = nullptr;
    }
    editor.selectedObject = nullptr;
    editor.SelectInSelector(nullptr);
    selectedObjectIndex = -1;
}

void EditorObjectsWindow::Show(GSCreateLevel& editor)
{
    // No shortcut acts while a modal is open (it would open a second one over it).
    const bool modalOpen = ImGui::GetTopMostPopupModal() != nullptr;
    std::string request;
    if (!modalOpen && IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_N) && !IsKeyDown(GLFW_KEY_LEFT_SHIFT))
        request = "Create Object";
    const bool deletePressed = !modalOpen && IsKeyTriggered(GLFW_KEY_DELETE);

    const GSCreateLevel::Rect rect =
        GSCreateLevel::WindowRect(GSCreateLevel::Window::Objects, ScreenWidth, ScreenHeight);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    const std::string title = (editor.level ? editor.level->GetName() : std::string()) + " - Objects###Objects";
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_MenuBar);
    if (ImGui::BeginMenuBar())
    {
        if (ImGui::BeginMenu("File"))
        {
            if (ImGui::MenuItem("New Object", "CTRL + N"))
                request = "Create Object";
            ImGui::EndMenu();
        }
        ImGui::EndMenuBar();
    }

    if (request == "Create Object")
    {
        createProblem.clear();
        objectNameTaken = false;
        ImGui::OpenPopup("Create Object");
    }
    if (BeginCentredModal("Create Object"))
    {
        ImGui::TextUnformatted("Enter the name of the new object.");
        char name[100] = "";
        if (ImGui::InputText("Name", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue))
        {
            createProblem = CreateObject(editor, name);
            if (createProblem.empty())
                ImGui::CloseCurrentPopup();
        }
        if (!createProblem.empty())
            ImGui::TextUnformatted(createProblem.c_str());
        if (ImGui::Button("Cancel", ImVec2(120, 0)))
        {
            objectNameTaken = false;
            createProblem.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    // The dialog opens only with a selection: an open modal that is not drawn would block the
    // scene's clicks.
    if (deletePressed && editor.selectedObject)
        ImGui::OpenPopup("Delete Object");
    if (BeginCentredModal("Delete Object"))
    {
        if (editor.selectedObject)
        {
            ImGui::TextUnformatted(
                ("Are you sure you want to delete " + editor.selectedObject->GetName() + "?").c_str());
            if (ImGui::Button("Yes"))
            {
                DeleteSelected(editor);
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("No"))
                ImGui::CloseCurrentPopup();
        }
        else
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }

    objectFilter.Draw("Search");
    if (editor.level)
    {
        const std::vector<GameObject*> objects = editor.level->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            GameObject* object = objects[i];
            if (!object)
                continue;
            const std::string label = object->GetName() + ", " + object->GetArchetypeName();
            if (!objectFilter.PassFilter(object->GetName().c_str()))
                continue;
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(label.c_str(), static_cast<int>(i) == selectedObjectIndex,
                                  ImGuiSelectableFlags_AllowDoubleClick))
            {
                selectedObjectIndex = static_cast<int>(i);
                editor.selectedObject = object;
                editor.SelectInSelector(object);
                if (ImGui::IsMouseDoubleClicked(0) && editor.cameraTransform)
                {
                    if (TransformComponent* transform = object->Get<TransformComponent>())
                        editor.cameraTransform->SetTranslation(transform->GetTranslation());
                }
            }
            ImGui::PopID();
        }
    }

    // The selection follows the selector: an archetype just picked in Files goes to the
    // selector; an object picked by its handle in the scene becomes the selection.
    GameObject* held = editor.SelectorSelection();
    if (editor.previewShown)
    {
        if (held != editor.selectedObject)
            editor.SelectInSelector(editor.selectedObject);
        editor.previewShown = false;
    }
    else if (held && held != editor.selectedObject)
    {
        editor.selectedObject = held;
        selectedObjectIndex = -1;
        if (editor.level)
        {
            const std::vector<GameObject*>& objects = editor.level->GetObjects();
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i] == held)
                    selectedObjectIndex = static_cast<int>(i);
        }
    }
    ImGui::End();
}
