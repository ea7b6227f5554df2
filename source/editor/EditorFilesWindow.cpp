/*
 * Draws the Files window, where archetypes can be previewed or added to the level or palette, and
 * images can be viewed or dragged. A choice in the archetype list is only noted while the tree is
 * drawn and handed to OpenPreview, AddToLevel or AddToTileset afterwards; these report a failure
 * through the editor and return false. The Art tree passes one running counter through its
 * folders, because an image's number is its position among the editor's loaded textures.
 */
#include "editor/EditorFilesWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "editor/ArtImages.h"
#include "editor/FolderListing.h"
#include "editor/EditorWindows.h"
#include "editor/GSCreateLevel.h"
#include "editor/TypedNames.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/Texture.h"
#include "levels/Level.h"
#include "serialization/ArchetypeFile.h"

namespace fs = std::filesystem;

namespace
{
ImTextureID TextureHandle(unsigned id)
{
    // The id is widened to pointer size first, so that the cast to a pointer type does not change
    // the width as well.
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}
}

namespace
{
void CollectArchetypes(const std::string& folder, const std::string& prefix,
                       std::vector<EditorFilesWindow::ArchetypeEntry>& entries, int depth)
{
    if (depth > 64)
        return;   // folders that loop back through links
    // A folder is entered with its full path, an archetype with its path below the starting folder
    // and no extension: Enemies/Bat.json becomes Enemies/Bat. A file named just .json is left out,
    // as its name would be empty.
    for (const FolderListing::Entry& entry : FolderListing::List(folder))
    {
        if (entry.folder)
        {
            entries.push_back({entry.path, true});
            CollectArchetypes(entry.path, prefix + entry.name + "/", entries, depth + 1);
        }
        else if (entry.regularFile && entry.name.size() > 5 && entry.name.compare(entry.name.size() - 5, 5, ".json") == 0)
            entries.push_back({prefix + entry.name.substr(0, entry.name.size() - 5), false});
    }
}
}

std::vector<EditorFilesWindow::ArchetypeEntry> EditorFilesWindow::ListArchetypeEntries(const std::string& folder)
{
    std::vector<ArchetypeEntry> entries;
    CollectArchetypes(folder, std::string(), entries, 0);
    return entries;
}

std::vector<std::string> EditorFilesWindow::ListArchetypes(const std::string& folder)
{
    std::vector<std::string> names;
    // The entries are a temporary list, so their names can be moved out; the order of the walk is
    // kept.
    for (ArchetypeEntry& entry : ListArchetypeEntries(folder))
        if (!entry.folder)
            names.push_back(std::move(entry.name));
    return names;
}

bool EditorFilesWindow::OpenPreview(GSCreateLevel& editor, const std::string& archetype)
{
    GameObject* preview = LoadArchetypeFile(archetype, true, false);
    if (preview)
    {
        // The preview is edited in the Property Viewer only; it never shows in the scene.
        GraphicsEngine::RemoveSprite(preview);
        LightManager::RemoveLight(preview);
    }
    // The old preview goes at the end of the frame: this frame's windows may still hold it, and
    // the selector lets go of it now.
    EditorWindows& shared = editor.GetWindows();
    // The test needs the old previewObject, so it comes before SetPreview.
    if (shared.previewObject && editor.GetSelectedObject() == shared.previewObject)
        editor.SelectObject(nullptr);
    shared.SetPreview(preview);
    editor.SetSelectedObject(preview);
    shared.previewShown = preview != nullptr;
    // By now a failed load has already replaced the old preview with none and cleared the
    // selection.
    if (!preview)
    {
        editor.ReportError("The archetype " + archetype + " cannot be read: there is no preview.");
        return false;
    }
    return true;
}

bool EditorFilesWindow::AddToLevel(GSCreateLevel& editor, const std::string& archetype)
{
    Level* level = editor.GetLevel();
    if (!level)
    {
        editor.ReportError("There is no level to add " + archetype + " to.");
        return false;
    }
    GameObject* object = level->CreateObject(archetype);
    if (!object)
    {
        editor.ReportError("The archetype " + archetype + " cannot be made: nothing was added.");
        return false;
    }
    TransformComponent* transform = object->Get<TransformComponent>();
    // The new object is expected at the end of the level's list, hence the last index in the
    // removal.
    if (!transform)
    {
        // Without a place it cannot stand at the camera, nor be moved or saved sensibly.
        level->RemoveObjectAt(object, static_cast<int>(level->GetObjects().size()) - 1);
        editor.ReportError("The archetype " + archetype + " has no TransformComponent: nothing was added.");
        return false;
    }
    // Outside play the object is stopped at once, so that it does not run while the level is
    // edited.
    if (!editor.IsPlaying())
        object->SetRunning(false);
    // Without a camera the object keeps the place it was created with.
    if (TransformComponent* camera = editor.GetCameraTransform())
        transform->SetTranslation(camera->GetTranslation());
    editor.AddObjectSelector(object);
    return true;
}

bool EditorFilesWindow::AddToTileset(GSCreateLevel& editor, const std::string& archetype)
{
    // The palette file separates its names by white space: such a name would come back as two.
    if (TypedNames::HasWhiteSpace(archetype))
    {
        editor.ReportError("\"" + archetype + "\" holds white space and cannot go into the tileset.");
        return false;
    }
    GameObject* prototype = nullptr;
    // A trial object is made and destroyed before the prototype is looked up. A standard exception
    // on the way counts as no prototype, so it ends in the error message below instead of leaving
    // this method.
    try
    {
        if (GameObject* probe = GameObjectFactory::CreateObject(archetype, true, false))
            GameObjectFactory::DestroyObject(probe);
        prototype = GameObjectFactory::FindPrototype(archetype);
    }
    catch (const std::exception&)
    {
        prototype = nullptr;
    }
    if (!prototype)
    {
        editor.ReportError(archetype + ": Object is not real or corrupted somehow");
        return false;
    }
    // The palette takes the prototype before the file is written, so a failed write still leaves
    // it usable until the editor closes.
    editor.AddToPalette(prototype);
    // A last name that ends the file without a line break would run into the new one.
    bool needsBreak = false;
    {
        std::ifstream existing("Source/Tileset.txt", std::ios::binary | std::ios::ate);
        // Opened at its end, the file tells its length through tellg; an empty or absent one needs
        // no break. Otherwise the last byte decides: if it is the t of Bat, a line break is
        // written first; if it is already white space, none is.
        if (existing.is_open() && existing.tellg() > 0)
        {
            existing.seekg(-1, std::ios::end);
            needsBreak = !std::isspace(static_cast<unsigned char>(existing.get()));
        }
    }
    std::ofstream file("Source/Tileset.txt", std::ios::app);
    if (file.is_open())
        file << (needsBreak ? "\n" : "") << archetype << '\n';
    // Closing flushes the buffered name, so the test after it catches a failed open, write or
    // flush alike.
    file.close();
    if (!file)
    {
        editor.ReportError("Tileset.txt not found: " + archetype + " is in the palette until the editor closes.");
        return false;
    }
    return true;
}

void EditorFilesWindow::Show(GSCreateLevel& editor)
{
    EditorWindows::Begin("Files", GSCreateLevel::WindowRect(GSCreateLevel::Window::Files, ScreenWidth, ScreenHeight),
                         ImGuiWindowFlags_None);
    ShowGameObjects(editor);
    ShowArt(editor);
    ImGui::End();
}

void EditorFilesWindow::ShowGameObjects(GSCreateLevel& editor)
{
    if (!ImGui::TreeNode("Game Objects"))
        return;
    archetypeFilter.Draw("Search");
    const std::vector<ArchetypeEntry> entries = ListArchetypeEntries("GameObjectArchetypes");
    // Choices are noted here and acted on after TreePop, when the loop and ImGui's stacks are
    // finished with.
    std::string open, toLevel, toTileset;
    size_t i = 0;   // counts the archetypes, those hidden by the filter too
    for (const ArchetypeEntry& entry : entries)
    {
        if (entry.folder)
        {
            // A folder's archetypes are listed with all the others: its node holds nothing.
            if (ImGui::TreeNode(entry.name.c_str()))
                ImGui::TreePop();
            continue;
        }
        const std::string& name = entry.name;
        // Numbering before the filter is applied keeps selectedArchetypeIndex on the same
        // archetype while the search text changes.
        const size_t index = i++;
        if (!archetypeFilter.PassFilter(name.c_str()))
            continue;
        // The pushed number keeps the rows' context popups apart, as they share one name.
        ImGui::PushID(static_cast<int>(index));
        if (ImGui::Selectable(name.c_str(), static_cast<int>(index) == selectedArchetypeIndex))
        {
            selectedArchetypeIndex = static_cast<int>(index);
            open = name;
        }
        // The popup belongs to the item drawn last, so this has to follow the Selectable with no
        // other item between.
        if (ImGui::BeginPopupContextItem("archetype"))
        {
            if (ImGui::MenuItem("Add object to level"))
                toLevel = name;
            if (ImGui::MenuItem("Add object to tileset"))
                toTileset = name;
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
    ImGui::TreePop();
    if (!open.empty())
        OpenPreview(editor, open);
    if (!toLevel.empty())
        AddToLevel(editor, toLevel);
    if (!toTileset.empty())
        AddToTileset(editor, toTileset);
}

void EditorFilesWindow::ShowArt(GSCreateLevel& editor)
{
    EditorWindows& shared = editor.GetWindows();
    const std::vector<Texture>& textures = editor.GetArtTextures();
    if (ImGui::TreeNode("Art"))
    {
        // Numbers are given in walk order: if the first folder holds 3 images they get 0 to 2, and
        // an image right after that folder gets 3, whether the folder is open or closed.
        int counter = 0;
        std::vector<std::pair<std::string, int>> images;
        for (const ArtImages::Entry& entry : ArtImages::List("ArtAssets"))
        {
            if (entry.folder)
                ShowArtFolder(entry.path, shared.dragSpritePath, textures, counter, artViewIndex, artViewOpen);
            else
                images.emplace_back(entry.path, counter++);
        }
        // The images are drawn below the sub-folders but keep the numbers they took during the
        // walk.
        ShowImages(images, shared.dragSpritePath, textures, artViewIndex, artViewOpen);
        ImGui::TreePop();
    }

    // The popup is opened here and not at the button: ImGui derives its id from the current id
    // stack, which inside the tree nodes and PushID would differ from the one BeginCentredModal
    // sees. artViewOpen carries the click to this place.
    if (artViewOpen && !ImGui::IsPopupOpen("View Image"))
        ImGui::OpenPopup("View Image");
    if (GSCreateLevel::BeginCentredModal("View Image"))
    {
        // artViewIndex is kept between frames, so it is checked against the textures of the
        // moment.
        if (artViewIndex >= 0 && artViewIndex < static_cast<int>(textures.size()))
        {
            Texture texture = textures[static_cast<size_t>(artViewIndex)];
            texture.ShowPreview();
        }
        if (ImGui::Button("Close"))
        {
            // If the flag stayed set, the popup would be opened again on the next frame.
            artViewOpen = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// The counter is shared by reference through the recursion, so the images of a sub-folder are
// numbered before the later entries of its parent. A click travels back to ShowArt through
// viewIndex and viewOpen.
void EditorFilesWindow::ShowArtFolder(const std::string& folder, std::string& dragPath, const std::vector<Texture>& textures,
                                      int& counter, int& viewIndex, bool& viewOpen)
{
    if (!ImGui::TreeNode(ArtImages::FolderLabel(folder).c_str()))
    {
        // Closed: its images still take their numbers, so that later ones keep theirs.
        ArtImages::CountImages(folder, counter);
        return;
    }
    std::vector<std::pair<std::string, int>> images;
    for (const ArtImages::Entry& entry : ArtImages::List(folder))
    {
        if (entry.folder)
            ShowArtFolder(entry.path, dragPath, textures, counter, viewIndex, viewOpen);
        else
            images.emplace_back(entry.path, counter++);
    }
    ShowImages(images, dragPath, textures, viewIndex, viewOpen);
    ImGui::TreePop();
}

void EditorFilesWindow::ShowImages(const std::vector<std::pair<std::string, int>>& images, std::string& dragPath,
                                   const std::vector<Texture>& textures, int& viewIndex, bool& viewOpen)
{
    for (size_t k = 0; k < images.size(); ++k)
    {
        const int index = images[k].second;
        // An image that came after the editor started has no texture yet: it is not loaded
        // while drawing.
        if (index < 0 || index >= static_cast<int>(textures.size()))
            continue;
        const Texture& texture = textures[static_cast<size_t>(index)];
        // k counts places in the folder, so places 0, 10 and 20 each start a new row of ten.
        if (k % 10 != 0)
            ImGui::SameLine();
        ImGui::PushID(index);
        // The corners (0, 1) and (1, 0) flip the image vertically; the padding of -1 takes the
        // value from ImGui's style.
        if (ImGui::ImageButton(TextureHandle(texture.GetId()), ImVec2(30, 30), ImVec2(0, 1), ImVec2(1, 0), -1,
                               ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1)))
        {
            viewOpen = true;
            viewIndex = index;
        }
        // The hover and drag checks refer to the last item, so no other item of this window may
        // come between them and the button.
        if (ImGui::IsItemHovered())
        {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted(texture.GetPath().c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        if (ImGui::BeginDragDropSource())
        {
            dragPath = texture.GetPath();
            // The extra byte carries the terminating zero, so a receiver can read the payload as a
            // C string. ImGui copies the payload, while dragPath keeps the path for the other
            // windows.
            ImGui::SetDragDropPayload("Sprite", dragPath.c_str(), dragPath.size() + 1);
            ImGui::TextUnformatted(dragPath.c_str());
            ImGui::EndDragDropSource();
        }
        ImGui::PopID();
    }
}
