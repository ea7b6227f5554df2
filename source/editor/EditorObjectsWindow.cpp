#include "editor/EditorObjectsWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <unordered_set>
#include <vector>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "editor/EditorWindows.h"
#include "editor/GSCreateLevel.h"
#include "editor/SelectorBehaviorComponent.h"
#include "editor/TypedNames.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelServices.h"

namespace
{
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
    Level* level = editor.GetLevel();
    if (!level)
        return "There is no level to add an object to.";
    const std::string problem = GSCreateLevel::NameProblem(name);
    if (!problem.empty())
        return problem;
    if (TypedNames::ArchetypeTaken(name))
    {
        objectNameTaken = true;
        return "Error: Game object already exists with given name";
    }
    objectNameTaken = false;
    GameObject* object = level->CreateTileObject(name);
    if (!object)
        return "The object " + name + " could not be made.";
    if (!editor.IsPlaying())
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
        if (TransformComponent* camera = editor.GetCameraTransform())
            placed->SetTranslation(camera->GetTranslation());
    }
    editor.AddObjectSelector(object);
    return std::string();
}

void EditorObjectsWindow::DeleteSelected(GSCreateLevel& editor)
{
    GameObject* doomed = editor.GetSelectedObject();
    if (!doomed)
        return;
    editor.SelectObject(nullptr);
    editor.RemoveObjectSelector(doomed);
    if (Level* level = editor.GetLevel())
    {
        std::vector<GameObject*>& objects = level->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i] == doomed)
            {
                level->RemoveObjectAt(doomed, static_cast<int>(i));
                break;
            }
        }
    }
    EditorWindows& shared = editor.GetWindows();
    if (shared.previewObject == doomed)
        shared.SetPreview(nullptr);   // a preview belongs to no level: the editor frees it
    selectedObjectIndex = -1;
}

void EditorObjectsWindow::Show(GSCreateLevel& editor)
{
    // No shortcut acts while a modal is open (it would open a second one over it).
    const bool modalOpen = GSCreateLevel::ModalOpen();
    const bool createPressed = GSCreateLevel::CreateObjectShortcut();
    const bool deletePressed = !modalOpen && IsKeyTriggered(GLFW_KEY_DELETE);

    Level* level = editor.GetLevel();
    const std::string title = (level ? level->GetName() : std::string()) + " - Objects###Objects";
    EditorWindows::Begin(title.c_str(),
                         GSCreateLevel::WindowRect(GSCreateLevel::Window::Objects, ScreenWidth, ScreenHeight),
                         ImGuiWindowFlags_MenuBar);
    const bool createChosen = ShowMenuBar() == "Create Object";
    ShowCreateDialog(editor, createPressed || createChosen);
    // The dialog opens only with a selection: an open modal that is not drawn would block the
    // scene's clicks.
    ShowDeleteDialog(editor, deletePressed && editor.GetSelectedObject());
    objectFilter.Draw("Search");
    ShowObjectList(editor);
    FollowSelector(editor);
    ImGui::End();
}

std::string EditorObjectsWindow::ShowMenuBar()
{
    std::string request;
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
    return request;
}

void EditorObjectsWindow::ShowCreateDialog(GSCreateLevel& editor, bool open)
{
    if (open)
    {
        createProblem.clear();
        createName.clear();
        objectNameTaken = false;
        ImGui::OpenPopup("Create Object");
    }
    if (!GSCreateLevel::BeginCentredModal("Create Object"))
        return;
    ImGui::TextUnformatted("Enter the name of the new object.");
    // The field has the keyboard when the dialog opens and again after a refused name, so that
    // the designer types on. Its text has no length of its own: a name too long is refused
    // whole, never cut to fit.
    if (ImGui::IsWindowAppearing() || focusName)
    {
        ImGui::SetKeyboardFocusHere();
        focusName = false;
    }
    if (ImGui::InputText("Name", &createName, ImGuiInputTextFlags_EnterReturnsTrue))
    {
        createProblem = CreateObject(editor, createName);
        if (createProblem.empty())
        {
            createName.clear();
            ImGui::CloseCurrentPopup();
        }
        else
            focusName = true;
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

void EditorObjectsWindow::ShowDeleteDialog(GSCreateLevel& editor, bool open)
{
    if (open)
        ImGui::OpenPopup("Delete Object");
    if (!GSCreateLevel::BeginCentredModal("Delete Object"))
        return;
    if (GameObject* selection = editor.GetSelectedObject())
    {
        ImGui::TextUnformatted(("Are you sure you want to delete " + selection->GetName() + "?").c_str());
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

// A click selects an object, a double click also brings the camera to it.
void EditorObjectsWindow::ShowObjectList(GSCreateLevel& editor)
{
    Level* level = editor.GetLevel();
    if (!level)
        return;
    const std::vector<GameObject*> objects = level->GetObjects();
    // The emitters' pooled particles are listed by the level too, but they are their emitters'
    // own: hundreds of them would bury the level's objects. They keep their places in the count,
    // so an index still names the same object of the level's list.
    const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(objects);
    const std::unordered_set<GameObject*> pooled(particles.begin(), particles.end());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        GameObject* object = objects[i];
        if (!object || pooled.count(object))
            continue;
        const std::string label = object->GetName() + ", " + object->GetArchetypeName();
        if (!objectFilter.PassFilter(object->GetName().c_str()))
            continue;
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(label.c_str(), static_cast<int>(i) == selectedObjectIndex,
                              ImGuiSelectableFlags_AllowDoubleClick))
        {
            selectedObjectIndex = static_cast<int>(i);
            editor.SelectObject(object);
            TransformComponent* camera = editor.GetCameraTransform();
            TransformComponent* transform = object->Get<TransformComponent>();
            if (ImGui::IsMouseDoubleClicked(0) && camera && transform)
                camera->SetTranslation(transform->GetTranslation());
        }
        ImGui::PopID();
    }
}

// The selection follows the selector: an archetype just picked in Files goes to the selector; an
// object picked by its handle in the scene becomes the selection.
void EditorObjectsWindow::FollowSelector(GSCreateLevel& editor)
{
    SelectorBehaviorComponent* selector = editor.GetSelectorBehavior();
    GameObject* held = selector ? selector->GetSelected() : nullptr;
    EditorWindows& shared = editor.GetWindows();
    if (shared.previewShown)
    {
        if (held != editor.GetSelectedObject())
            editor.SelectObject(editor.GetSelectedObject());
        shared.previewShown = false;
        return;
    }
    if (!held || held == editor.GetSelectedObject())
        return;
    editor.SetSelectedObject(held);
    selectedObjectIndex = -1;
    if (Level* level = editor.GetLevel())
    {
        const std::vector<GameObject*>& objects = level->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] == held)
                selectedObjectIndex = static_cast<int>(i);
    }
}
