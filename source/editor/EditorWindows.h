#pragma once
#include <memory>
#include <string>

#include "editor/EditorFilesWindow.h"
#include "editor/EditorObjectsWindow.h"
#include "editor/EditorTilesetWindow.h"
#include "editor/PropertyViewer.h"

class DebugLines;
class GameObject;

// The level editor's browsing windows and its inspector, with what they share: the image being
// dragged from the Art tree, the archetype preview and the button outline.
class EditorWindows
{
public:
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    // Replaces the archetype preview (the old one is freed at the end of the frame).
    void SetPreview(GameObject* preview);

    EditorFilesWindow files;
    EditorObjectsWindow objects;
    EditorTilesetWindow tileset;
    PropertyViewer properties;

    std::string dragSpritePath;            // path of the image dragged from the Art tree
    GameObject* previewObject = nullptr;   // the archetype last opened in Files; owned here
    bool previewShown = false;             // the preview just became the selection
    std::unique_ptr<DebugLines> debugLines; // outlines a button's box in the scene
};
