#pragma once
#include <memory>
#include <string>

#include <imgui.h>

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

    // Begins one of the windows at its place and size, set every frame (GSCreateLevel::WindowRect
    // gives the rectangle): not movable, not collapsible, auto-resizing, plus extraFlags.
    template <class Rect> static void Begin(const char* title, const Rect& rect, ImGuiWindowFlags extraFlags)
    {
        ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
        ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
        ImGui::Begin(title, nullptr,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                         extraFlags);
    }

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
