#pragma once
#include <string>
#include <vector>

#include <imgui.h>

#include "editor/PropertyEditors.h"
#include "serialization/JsonFile.h"

class Component;
class EmitterComponent;
class GameObject;
class GSCreateLevel;

// The level editor's "Property Viewer": the selected object with its name, its locked flag and
// its components, each a tree node of its reflected properties and its own widgets. Its "File"
// menu adds components, places the object in the level, saves the object's archetype and copies
// it to a new one.
class PropertyViewer
{
public:
    void Show(GSCreateLevel& editor);
    // The object's editable contents; first adds a component of newClass when that is a class
    // reflection knows (its missing siblings are made, then its Init runs).
    void ShowComponents(GSCreateLevel& editor, GameObject* object, const std::string& newClass);

    // The File menu's actions, as its items run them.
    // A new component of the class on the object; false (with the reason shown) when none.
    bool AddComponent(GSCreateLevel& editor, GameObject* object, const std::string& className);
    // "Save Object": the selection's archetype file written, its objects rebuilt from it, the
    // palette reloaded; the selection follows its rebuilt object. The result is what "Saved
    // Object" shows.
    SaveResult SaveObject(GSCreateLevel& editor);
    // "Copy Object": the selection written as a new archetype of that name.
    SaveResult CopyObject(GSCreateLevel& editor, const std::string& name);
    // "Delete Component", "Yes": the component goes unless another component of its object
    // needs it. Empty when deleted, else why not.
    std::string DeleteComponent(GameObject* object, Component* component);

    ImGuiTextFilter componentFilter;
    ImGuiTextFilter effectFilter;
    std::string savedMessage;   // the text of "Saved Object"
    std::string copyMessage;    // the result shown in "Copy Object"
    std::string deleteMessage;  // why "Delete Component" removed nothing
    int componentDeleteIndex = 0;
    PropertyEditors editors;

private:
    // The steps of Show: the File menu (the class chosen under "New Component", and which
    // popup to open), then the popups.
    std::string ShowFileMenu(GSCreateLevel& editor, std::string& request);
    std::string ShowNewComponentMenu(GSCreateLevel& editor, bool selected);
    void ShowSavedAndCopyPopups(GSCreateLevel& editor, const std::string& request);
    // The steps of ShowComponents.
    static void ShowNameAndLock(GameObject* object);
    // One component's tree node; true when its "Delete" was pressed.
    bool ShowComponent(GSCreateLevel& editor, GameObject* object, Component* component, size_t index);
    void ShowAddEffectMenu(GSCreateLevel& editor, EmitterComponent* emitter);
    void ShowDeleteComponentPopup(GameObject* object);

    // The component whose "Delete" was pressed, and its object; compared, never followed,
    // before the object is checked to still hold it.
    Component* pendingDelete = nullptr;
    GameObject* pendingOwner = nullptr;
};
