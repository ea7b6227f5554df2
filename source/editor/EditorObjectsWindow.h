#pragma once
#include <string>

#include <imgui.h>

class GameObject;
class GSCreateLevel;

// The Objects window of the level editor, titled with the level's name: the level's objects with
// search, selection and a jump of the camera to an object (double click), and the dialogs that
// create an object ("Create Object", Left Control + N) and delete the selection ("Delete Object",
// the Delete key).
class EditorObjectsWindow
{
public:
    void Show(GSCreateLevel& editor);

    // "Create Object" with a typed name: a new archetype of that name with a transform and a
    // sprite, standing at the camera. Empty when made, else why not (a name already taken, a
    // name that breaks the rule).
    std::string CreateObject(GSCreateLevel& editor, const std::string& name);
    // "Delete Object", "Yes": the selected object and its handle go, found by pointer.
    void DeleteSelected(GSCreateLevel& editor);

    int selectedObjectIndex = -1;
    bool objectNameTaken = false;
    std::string createProblem;   // shown in "Create Object" until it closes
    std::string createName;      // the typed name; a refused one stays to be corrected
    bool focusName = false;      // the name field takes the keyboard in the next frame
    ImGuiTextFilter objectFilter;

private:
    // The steps of Show: the request of the menu or the shortcut, the two dialogs, the list,
    // and the selection kept in step with the selector.
    std::string ShowMenuBar();
    void ShowCreateDialog(GSCreateLevel& editor, bool open);
    void ShowDeleteDialog(GSCreateLevel& editor, bool open);
    void ShowObjectList(GSCreateLevel& editor);
    void FollowSelector(GSCreateLevel& editor);
};
