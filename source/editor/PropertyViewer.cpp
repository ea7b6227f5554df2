/*
 * Draws the window that shows the selected object and lets the user edit, save and copy it,
 * redrawn from the editor's current selection on each call. Show runs the File menu first, then
 * the popups that menu asked for, and last the object's components, so a save that replaces the
 * selection is done before the object is drawn. A chosen component class travels back from the
 * menu as a string and is added just before drawing. Deletion spans several frames: a button notes
 * the component and its owner in members, and a modal later checks that pair against the live
 * object before acting. Results of saving, copying and deleting are kept as message members,
 * because the popups that show them outlive the frame that produced them.
 */
#include "editor/PropertyViewer.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <imgui_stdlib.h>
#include <rttr/type>

#include "audio/SoundComponent.h"
#include "core/Component.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "editor/EditWatch.h"
#include "editor/EditorFilesWindow.h"
#include "editor/EditorWindows.h"
#include "editor/FolderListing.h"
#include "editor/GSCreateLevel.h"
#include "editor/TypedNames.h"
#include "graphics/DebugLines.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"
#include "serialization/ArchetypeFile.h"
#include "ui/MenuComponent.h"

namespace
{
// Every path below the folder, files and folders alike, each folder's entries by name with its
// sub-folders' entries right after them.
void CollectPaths(const std::string& folder, std::vector<std::string>& paths, int depth)
{
    // The folder handed to PathsBelow is depth 0, so 65 levels of folders are listed (0 to 64) and
    // anything deeper is left out without an error.
    if (depth > 64)
        return;   // folders that loop back through links
    for (const FolderListing::Entry& entry : FolderListing::List(folder))
    {
        // A folder's own path goes in before its contents, so folders also appear among the
        // choices of the sound lists.
        paths.push_back(entry.path);
        if (entry.folder)
            CollectPaths(entry.path, paths, depth + 1);
    }
}

std::vector<std::string> PathsBelow(const std::string& folder)
{
    std::vector<std::string> paths;
    CollectPaths(folder, paths, 0);
    return paths;
}

void OutlineButton(DebugLines* lines, GameObject* object, MenuComponent* menu)
{
    TransformComponent* transform = object->Get<TransformComponent>();
    if (!lines || !transform)
        return;
    // The translation is the centre and the size is half the width and height. With p = (10, 5)
    // and h = (4, 2) the outline runs from x 6 to 14 and y 3 to 7.
    const glm::vec2 p = transform->GetTranslation();
    const glm::vec2 h = menu->GetHalfSize();
    // Clearing first drops the outline of the previous frame or object. When several menu
    // components are unfolded, the one drawn last keeps its outline.
    lines->Clear();
    lines->AddLine({p.x - h.x, p.y + h.y}, {p.x + h.x, p.y + h.y});
    lines->AddLine({p.x + h.x, p.y + h.y}, {p.x + h.x, p.y - h.y});
    lines->AddLine({p.x + h.x, p.y - h.y}, {p.x - h.x, p.y - h.y});
    lines->AddLine({p.x - h.x, p.y - h.y}, {p.x - h.x, p.y + h.y});
}

void ShowSoundMap(const PropertyEditors::Owner& owner, SoundComponent* sound)
{
    // The folder is read again each time an unfolded sound component is drawn, so new files show
    // up without a restart.
    const std::vector<std::string> files = PathsBelow("Audio/SFX_Game");
    // A copy: choosing a file changes the map.
    const std::map<std::string, std::string> map = sound->soundMap;
    for (const auto& entry : map)
    {
        if (ImGui::BeginCombo(entry.first.c_str(), entry.second.c_str()))
        {
            for (const std::string& file : files)
            {
                const bool current = file == entry.second;
                // The undo writes back entry.second, which still holds the old file because entry
                // belongs to the copy and not to the map being changed.
                if (ImGui::Selectable(file.c_str(), current))
                    PropertyEditors::Change(
                        owner, entry.first, [&] { sound->SetSoundFile(entry.first, file); },
                        [&] { sound->SetSoundFile(entry.first, entry.second); });
                if (current)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        if (ImGui::Button(("Play " + entry.first).c_str()))
        {
            // The method is found by its reflected name and skipped when the class has none.
            // Invoking it through Change turns an exception into a message to the owner.
            const rttr::method play = rttr::type::get(*sound).get_method("Play Sound");
            if (play.is_valid())
                PropertyEditors::Change(owner, "Play Sound",
                                        [&] { play.invoke(rttr::instance(sound), entry.first); });
        }
    }
}
}

// Returns true only when the component is on the object and its Init has finished. A null object
// or an empty class name fails silently; other failures are reported to the editor.
bool PropertyViewer::AddComponent(GSCreateLevel& editor, GameObject* object, const std::string& className)
{
    if (!object || className.empty())
        return false;
    const rttr::type type = rttr::type::get_by_name(className);
    // An unknown class name gives an invalid type, so the factory is not asked for it and the null
    // pointer leads to the error below.
    Component* component = type.is_valid() ? CreateComponentByName(className, object) : nullptr;
    if (!component)
    {
        editor.ReportError(className + " cannot be made: nothing was added.");
        return false;
    }
    // The component joins the object before Init runs, so Init can already find it there. That is
    // also why the catch has to take it off again.
    object->AddComponent(component);
    try
    {
        component->Init();
    }
    catch (const std::exception& error)
    {
        // A component that cannot start does not stay half made.
        object->RemoveComponent(component);
        editor.ReportError(className + " was not added: " + error.what());
        return false;
    }
    return true;
}

// Saves the selection as its archetype, then rebuilds the objects made from it. The returned
// result speaks for the file alone: a rebuild that throws changes savedMessage but the result
// still says saved.
SaveResult PropertyViewer::SaveObject(GSCreateLevel& editor)
{
    GameObject* selection = editor.GetSelectedObject();
    if (!selection)
        return {false, "Nothing is selected."};
    // While playing the objects are not what the designer edited ("Saved Object" says so).
    if (editor.IsPlaying())
    {
        savedMessage = GSCreateLevel::StopFirst;
        return {false, GSCreateLevel::StopFirst};
    }
    // The preview test and both names are taken now, because the refresh below may replace the
    // object and leave selection pointing at nothing usable.
    const bool wasPreview = selection == editor.GetWindows().previewObject;
    const std::string objectName = selection->GetName();
    const std::string archetype = selection->GetArchetypeName();
    const SaveResult saved = SaveArchetype(selection);
    // A failed save returns before the refresh, so the objects in the level are not rebuilt from a
    // file that was not written.
    if (!saved.saved)
    {
        savedMessage = archetype + " was not saved: " + saved.message;
        return saved;
    }

    // The editor follows the rebuilt objects by pointer (names repeat, and a renamed object's
    // handle and level entry know it only as itself): a selected level object is the rebuilt one
    // afterwards.
    std::string problem;
    try
    {
        // An archetype made by "Create Object" has no prototype yet: its objects are what was
        // saved, and the file is read when one is next made.
        if (GameObjectFactory::FindPrototype(archetype))
            GameObjectFactory::RefreshArchetypeObjects(archetype);
    }
    catch (const std::exception& error)
    {
        problem = error.what();
    }
    // This runs after a failed rebuild too, since the exception has been turned into text by then.
    editor.ReloadTilesetPalette();
    // The preview is in no list: the selection is a world object of its name, if any.
    if (wasPreview)
        editor.SelectObject(GameObjectFactory::FindLastObject(objectName));

    // A rebuild problem takes precedence over the success messages. Without one, the archetype is
    // named only if something is still selected.
    if (!problem.empty())
        savedMessage = archetype + " has been saved, but its objects were not rebuilt: " + problem;
    else if (editor.GetSelectedObject())
        savedMessage = archetype + " has been saved!";
    else
        savedMessage = "Object has been saved!";
    return saved;
}

// The checks go from cheapest to the actual write, and the first that fails decides the message.
// An empty string from NameProblem means the name is acceptable. The selection stays as it is;
// only a new archetype is saved.
SaveResult PropertyViewer::CopyObject(GSCreateLevel& editor, const std::string& name)
{
    GameObject* selection = editor.GetSelectedObject();
    SaveResult result;
    if (!selection)
        result = {false, "Nothing is selected."};
    else if (!GSCreateLevel::NameProblem(name).empty())
        result = {false, GSCreateLevel::NameProblem(name)};
    else if (TypedNames::ArchetypeTaken(name))
        result = {false, "An archetype named " + name + " exists already."};
    else
        result = SaveArchetypeAs(selection, name);
    copyMessage = result.saved ? name + " has been saved!" : "Not copied: " + result.message;
    return result;
}

// An empty return means the component was removed; any other text is the reason it was kept, ready
// to be shown.
std::string PropertyViewer::DeleteComponent(GameObject* object, Component* component)
{
    if (!object || !component)
        return "Nothing to delete.";
    std::vector<Component*>& components = object->GetComponents();
    // The search compares pointers without following them, so a component that has already gone is
    // caught here before its name is read.
    if (std::find(components.begin(), components.end(), component) == components.end())
        return "The component is no longer on " + object->GetName() + ".";
    for (Component* other : components)
    {
        if (!other || other == component)
            continue;
        // Dependencies are held by the component that needs them, so the others have to be asked
        // one by one. If B lists A, deleting A is refused until B is gone, while B itself can go
        // first.
        const std::vector<Component*>& needs = other->GetDependencies();
        if (std::find(needs.begin(), needs.end(), component) != needs.end())
            return component->GetName() + ", " + component->GetComponentName() + " cannot be deleted: " +
                   other->GetName() + ", " + other->GetComponentName() + " needs it.";
    }
    object->RemoveComponent(component);
    return std::string();
}

void PropertyViewer::ShowComponents(GSCreateLevel& editor, GameObject* object, const std::string& newClass)
{
    if (!object)
        return;
    // The object's address goes into the widget ids, so open trees and half-typed fields of one
    // object do not carry over to another.
    ImGui::PushID(object);
    // Adding comes before the list is copied below, so the new component is drawn in this same
    // frame.
    if (!newClass.empty())
        AddComponent(editor, object, newClass);
    ShowNameAndLock(object);

    bool deletePressed = false;
    // The loop walks its own copy of the pointers, so a change to the object's vector does not
    // upset the iteration. Deletion waits for the popup after the loop.
    const std::vector<Component*> components = object->GetComponents();
    for (size_t i = 0; i < components.size(); ++i)
    {
        Component* component = components[i];
        if (!component)
            continue;
        // Two components can have the same name and class, and thus the same label; the index
        // keeps their widget ids apart.
        ImGui::PushID(static_cast<int>(i));
        // ShowComponent stands left of the || on purpose: the other way round, a press on the
        // first component would stop the later ones from being drawn in that frame.
        deletePressed = ShowComponent(editor, object, component, i) || deletePressed;
        ImGui::PopID();
    }

    // Dear ImGui ties a popup to the id stack at the point of opening. Opening it here, outside
    // the component's own id, matches the level at which the popup below is begun.
    if (deletePressed)
        ImGui::OpenPopup("Delete Component");
    ShowDeleteComponentPopup(object);
    ImGui::PopID();
}

void PropertyViewer::ShowNameAndLock(GameObject* object)
{
    char name[100];
    // At most 99 characters are copied, and strncpy adds no terminator when the name fills them,
    // hence the explicit zero. A name of 120 characters shows as its first 99.
    std::strncpy(name, object->GetName().c_str(), sizeof name - 1);
    name[sizeof name - 1] = '\0';
    // The object is renamed when Enter is pressed, not at each keystroke.
    if (ImGui::InputText("Name", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue))
        object->SetName(name);
    bool locked = object->IsLocked();
    if (ImGui::Checkbox("Locked", &locked))
        object->SetLocked(locked);
}

// Returns true in the frame its Delete button is pressed. The press removes nothing; it only notes
// what the popup should ask about.
bool PropertyViewer::ShowComponent(GSCreateLevel& editor, GameObject* object, Component* component, size_t index)
{
    const std::string label = component->GetName() + ", " + component->GetComponentName();
    if (!ImGui::TreeNode(label.c_str()))
        return false;
    bool deletePressed = false;
    ImGui::LabelText("Label", "Value");
    ImGui::SameLine(ImGui::GetWindowWidth() - 70.0f);
    if (ImGui::Button("Delete"))
    {
        componentDeleteIndex = static_cast<int>(index);
        // The pointer and its owner are kept because the popup is answered in a later frame.
        // Clearing the message keeps an earlier refusal from showing for this component.
        pendingDelete = component;
        pendingOwner = object;
        deleteMessage.clear();
        deletePressed = true;
    }
    // The class is looked up by the component's own name first; the type reflection gives for the
    // object is used when that name is not registered.
    rttr::type type = rttr::type::get_by_name(component->GetComponentName());
    if (!type.is_valid())
        type = rttr::type::get(*component);
    editors.ShowSpecialProperty(editor, type, component, rttr::instance(component));

    if (auto* emitter = dynamic_cast<EmitterComponent*>(component))
        ShowAddEffectMenu(editor, emitter);
    // A component's own widgets write through its setters as the generic ones do.
    const PropertyEditors::Owner owner = PropertyEditors::Owner::Of(&editor, component);
    PropertyEditors::DrawGuarded(owner, component->GetComponentName(), [component] { component->ShowEditor(); });
    if (auto* menu = dynamic_cast<MenuComponent*>(component))
        OutlineButton(editor.GetWindows().debugLines.get(), object, menu);
    else if (auto* sound = dynamic_cast<SoundComponent*>(component))
        ShowSoundMap(owner, sound);
    ImGui::TreePop();
    return deletePressed;
}

void PropertyViewer::ShowAddEffectMenu(GSCreateLevel& editor, EmitterComponent* emitter)
{
    ImGui::PushID("guy");
    if (ImGui::BeginMenu("Add Effect"))
    {
        effectFilter.Draw("Search");
        for (ParticleEffect* effect : editor.GetEffectCatalogue())
        {
            if (!effectFilter.PassFilter(effect->name.c_str()))
                continue;
            if (ImGui::MenuItem(effect->name.c_str()))
            {
                // AddEffect may throw, and catching it here lets the menu still reach its EndMenu
                // and PopID, which Dear ImGui needs to be balanced.
                try
                {
                    emitter->AddEffect(effect->name);
                }
                catch (const std::exception& error)
                {
                    editor.ReportError(effect->name + ": " + error.what());
                }
                effectFilter.Clear();
            }
        }
        ImGui::EndMenu();
    }
    ImGui::PopID();
}

// Asks before the component goes; says why when another component of the object needs it.
void PropertyViewer::ShowDeleteComponentPopup(GameObject* object)
{
    if (!GSCreateLevel::BeginCentredModal("Delete Component"))
        return;
    const std::vector<Component*>& now = object->GetComponents();
    // Checked again each frame the popup is open, as the selection or the component may have
    // changed since the press. pendingDelete is followed only when it is still found on this
    // object; otherwise just the "No" button is offered.
    const bool present = pendingOwner == object && std::find(now.begin(), now.end(), pendingDelete) != now.end();
    if (present)
    {
        ImGui::TextUnformatted(("Are you sure you want to delete " + pendingDelete->GetName() + ", " +
                                pendingDelete->GetComponentName() + "?")
                                   .c_str());
        if (!deleteMessage.empty())
            ImGui::TextUnformatted(deleteMessage.c_str());
        if (ImGui::Button("Yes"))
        {
            // A refusal leaves the popup open, and its reason appears above the buttons from the
            // next frame on, since the text is drawn before this button.
            deleteMessage = DeleteComponent(object, pendingDelete);
            if (deleteMessage.empty())
            {
                pendingDelete = nullptr;
                ImGui::CloseCurrentPopup();
            }
        }
        ImGui::SameLine();
    }
    if (ImGui::Button("No"))
    {
        deleteMessage.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void PropertyViewer::Show(GSCreateLevel& editor)
{
    EditorWindows::Begin("Property Viewer",
                         GSCreateLevel::WindowRect(GSCreateLevel::Window::PropertyViewer, ScreenWidth, ScreenHeight),
                         ImGuiWindowFlags_MenuBar);
    std::string request;
    const std::string newComponent = ShowFileMenu(editor, request);
    ShowSavedAndCopyPopups(editor, request);

    // What the widgets change is noted on the object, for the level save.
    EditWatch watch(editor.GetSelectedObject());
    ShowComponents(editor, editor.GetSelectedObject(), newComponent);
    watch.Record();
    // Dear ImGui wants End for each Begin, whether or not the window is visible.
    ImGui::End();
}

// The class chosen under "New Component", empty when none; request names the popup an item
// opens ("Saved Object", "Copy Object").
std::string PropertyViewer::ShowFileMenu(GSCreateLevel& editor, std::string& request)
{
    GameObject* selection = editor.GetSelectedObject();
    const bool selected = selection != nullptr;
    std::string newComponent;
    if (!ImGui::BeginMenuBar())
        return newComponent;
    if (ImGui::BeginMenu("File"))
    {
        newComponent = ShowNewComponentMenu(editor, selected);
        // A disabled item never reports a click, so selection is not null when it is followed
        // here.
        if (ImGui::MenuItem("Add Object to Level", nullptr, false, selected))
            EditorFilesWindow::AddToLevel(editor, selection->GetArchetypeName());
        if (ImGui::MenuItem("Save Object", nullptr, false, selected))
        {
            SaveObject(editor);
            // The popup is only named here. Opening it inside the menu would tie it to the menu's
            // ids, and the modal begun at window level would not find it.
            request = "Saved Object";
        }
        if (ImGui::MenuItem("Copy to New Object", nullptr, false, selected))
        {
            // Without this the dialog would open showing the outcome of the previous copy.
            copyMessage.clear();
            request = "Copy Object";
        }
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
    return newComponent;
}

std::string PropertyViewer::ShowNewComponentMenu(GSCreateLevel& editor, bool selected)
{
    std::string newComponent;
    if (!ImGui::BeginMenu("New Component", selected))
        return newComponent;
    componentFilter.Draw("Search");
    // The choices are the classes of the components on the catalogue object; with no catalogue the
    // menu has just its search field.
    if (GameObject* boy = editor.GetComponentCatalogue())
        for (Component* component : boy->GetComponents())
        {
            const std::string& className = component->GetComponentName();
            if (!componentFilter.PassFilter(className.c_str()))
                continue;
            if (ImGui::MenuItem(className.c_str()) && selected)
            {
                newComponent = className;
                // The search text is emptied after a choice, so the next opening lists all classes
                // again.
                componentFilter.Clear();
            }
        }
    ImGui::EndMenu();
    return newComponent;
}

void PropertyViewer::ShowSavedAndCopyPopups(GSCreateLevel& editor, const std::string& request)
{
    // The request is filled for one frame only; after that Dear ImGui keeps the popup open by
    // itself until it is closed.
    if (request == "Saved Object")
        ImGui::OpenPopup("Saved Object");
    if (request == "Copy Object")
        ImGui::OpenPopup("Copy Object");
    if (GSCreateLevel::BeginCentredModal("Saved Object"))
    {
        ImGui::TextUnformatted(savedMessage.c_str());
        if (ImGui::Button("Close"))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (GSCreateLevel::BeginCentredModal("Copy Object"))
    {
        // A name too long is refused whole, never cut to fit.
        std::string name;
        // The string starts empty in each frame; Dear ImGui holds the typed text while the field
        // is active and hands it over on Enter. The dialog stays open afterwards, so the result
        // can be read and another name tried.
        if (ImGui::InputText("Name", &name, ImGuiInputTextFlags_EnterReturnsTrue))
            CopyObject(editor, name);
        if (!copyMessage.empty())
            ImGui::TextUnformatted(copyMessage.c_str());
        if (ImGui::Button("Close"))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}
