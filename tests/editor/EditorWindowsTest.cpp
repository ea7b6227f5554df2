// The level editor's browsers, Property Viewer and property editors, drawn in real Dear ImGui
// frames in the test's OpenGL context, over a scratch copy of the data folder. The test feeds
// Dear ImGui's mouse and keys itself, with a fixed frame time.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "editor/ArtImages.h"
#include "editor/EditorWindows.h"
#include "editor/GSCreateLevel.h"
#include "editor/PropertyEditors.h"
#include "editor/SelectorBehaviorComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"
#include "physics/CollisionUpdate.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "EditorFixture.h"
#include "support/GLTestContext.h"
#include "audio/SoundComponent.h"
#include "graphics/DebugLines.h"
#include "ui/MenuAction.h"
#include "ui/MenuComponent.h"

namespace fs = std::filesystem;

namespace
{
// A small archetype: a transform and a sprite.
std::string SpriteArchetype(const std::string& name)
{
    // The name is pasted into the JSON unescaped, so it must hold no quote, backslash or control
    // character; a name with a space is fine. The text names two components and none of their
    // values, so tests set positions themselves.
    return "{\n    \"name\": \"" + name +
           "\",\n    \"locked\": false,\n    \"tile\": -1,\n    \"Components\": [\n"
           "        {\"componentName\": \"TransformComponent\", \"name\": \"Transform\"},\n"
           "        {\"componentName\": \"SpriteComponent\", \"name\": \"Sprite\"}\n    ]\n}\n";
}

// The editor's frames, and frames of widgets drawn by the test itself, with Dear ImGui's mouse
// and keys fed by the test.
class EditorWindowsTest : public EditorStateTest
{
protected:
    // One frame: the editor's, or what draw draws between Dear ImGui's begin and render.
    void Frame(const std::function<void()>& draw = nullptr)
    {
        // An empty function tests false, so a plain Frame() runs the fixture's own editor frame.
        // Both paths end by flushing the deferred deletes, so a pointer to an object given up
        // during the frame must not be used once Frame returns.
        if (!draw)
        {
            EditorStateTest::Frame();
            GameObjectFactory::FlushDeferredDeletes();
            return;
        }
        // Dear ImGui needs a display size and a time step above zero before NewFrame. The fixed
        // step makes its clock a count of frames, 60 to the second, however fast the machine is,
        // and the double-click timing in these tests rests on that.
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(GLTestContext::Width, GLTestContext::Height);
        io.DeltaTime = 1.0f / 60.0f;
        // The OpenGL backend goes first, as it makes its device objects and the font texture on
        // its first call, and NewFrame needs the font ready.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        draw();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        InputUpdate();
        GameObjectFactory::FlushDeferredDeletes();
    }

    void Click(ImVec2 at, const std::function<void()>& draw = nullptr)
    {
        // Dear ImGui reads the mouse state when a frame begins, so the hover, the press and the
        // release take a frame apiece. Setting and clearing the button between two frames would go
        // unnoticed. A second Click at the same point presses again three frames after the first
        // press, which is close enough for a double click.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        Frame(draw);
        io.MouseDown[0] = true;
        Frame(draw);
        io.MouseDown[0] = false;
        Frame(draw);
    }

    void Type(const std::string& text, const std::function<void()>& draw = nullptr)
    {
        // The characters wait in a queue that the active text field reads in the next frame and
        // that is emptied when the frame ends. A field must therefore have the focus before Type
        // is called, or the text is lost.
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        Frame(draw);
    }

    void PressKey(int key, const std::function<void()>& draw = nullptr, bool ctrl = false)
    {
        // Control goes down in the same frame as the key, because a shortcut looks at the modifier
        // in the frame where the key is first seen down. The frame after the release lets the same
        // key count as a new press next time. The key is a GLFW code, used as the index into
        // KeysDown.
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = ctrl;
        io.KeysDown[key] = true;
        Frame(draw);
        io.KeysDown[key] = false;
        io.KeyCtrl = false;
        Frame(draw);
    }

    // Moves the mouse down a window's left part until the item of that ID is hovered; the
    // point found, or (-1, -1).
    ImVec2 Find(const char* windowName, ImGuiID id)
    {
        // The item is found by asking Dear ImGui what is hovered, so it must be on screen: nothing
        // is scrolled. The search draws plain editor frames, which means it cannot find widgets
        // drawn by a test's own draw function. On success the mouse is left on the item.
        ImGuiWindow* window = ImGui::FindWindowByName(windowName);
        if (!window)
            return ImVec2(-1, -1);
        // Steps of 3 pixels are smaller than the height of a line of text, so a list entry or a
        // menu item is not stepped over. A window 300 pixels high costs up to about 100 frames.
        for (float y = window->Pos.y + 2.0f; y < window->Pos.y + window->Size.y; y += 3.0f)
        {
            ImGui::GetIO().MousePos = ImVec2(window->Pos.x + 30.0f, y);
            Frame();
            // HoveredId is set while the items are drawn and stays readable until the next frame
            // begins.
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImGui::GetIO().MousePos;
        }
        return ImVec2(-1, -1);
    }
};

bool Active(const char* windowName)
{
    // Dear ImGui keeps a window's record after the window is no longer drawn, so finding it proves
    // nothing. Active says whether the latest frame drew it.
    ImGuiWindow* window = ImGui::FindWindowByName(windowName);
    return window && window->Active;
}

TEST_F(EditorWindowsTest, WindowsArePlacedEveryFrame)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    const float w = GLTestContext::Width, h = GLTestContext::Height;
    struct Case { const char* window; bool tileset; ImVec2 pos, size; };
    // The Objects window ends at 50 + (h - 550) = h - 500, just where Files starts, and the
    // Property Viewer runs from 50 to the bottom edge. The Tileset row stays last, because the
    // check after the loop needs the editor left in tileset mode.
    const Case cases[] = {
        {"###Objects", false, {0, 50}, {500, h - 550}},
        {"Files", false, {0, h - 500}, {500, 500}},
        {"Property Viewer", false, {w - 500, 50}, {500, h - 50}},
        {"Tileset", true, {0, 50}, {500, h - 250}},
    };
    for (const Case& c : cases)
    {
        state->SetMode(c.tileset ? GSCreateLevel::Mode::Tileset : GSCreateLevel::Mode::Objects);
        Frame();
        ImGuiWindow* window = ImGui::FindWindowByName(c.window);
        ASSERT_NE(window, nullptr) << c.window;
        window->Pos = ImVec2(321, 123);   // a drag or a stale layout does not stick
        window->Size = ImVec2(77, 77);
        Frame();
        EXPECT_TRUE(window->Active) << c.window;
        EXPECT_EQ(window->Pos.x, c.pos.x) << c.window;
        EXPECT_EQ(window->Pos.y, c.pos.y) << c.window;
        EXPECT_EQ(window->Size.x, c.size.x) << c.window;
        EXPECT_EQ(window->Size.y, c.size.y) << c.window;
    }
    EXPECT_FALSE(Active("Files")) << "tileset mode shows the Tileset window alone";
    // Dear ImGui makes the ID from the part after the three hash signs, so the window is found
    // whatever title stands before them. Name holds the full text, and that is where the level's
    // name is looked for.
    ImGuiWindow* objects = ImGui::FindWindowByName("###Objects");
    EXPECT_NE(std::string(objects->Name).find("ParticleTest - Objects"), std::string::npos) << objects->Name;
}

// Each row builds a fresh component, draws one property's widget in a window of its own, and works
// it with mouse and keys. The value is then read back from the component, so a widget that shows
// the new text without writing it fails.
TEST_F(EditorWindowsTest, EachPropertyTypeGetsItsWidgetAndWritesThroughTheSetter)
{
    struct Case
    {
        // One name serves both the component factory and the reflection lookup, so the class must
        // be known to both under it.
        const char* componentClass;
        const char* property;
        PropertyEditors::Widget widget;
        std::string typed;   // "" for a click (a check box)
        // Null in the rows without a widget, which leave the loop before it would be called.
        std::function<bool(Component*)> check;
    };
    // The comparisons are exact: the text 0.1 has to arrive as the float 0.1f, with no change of
    // unit or rounding on the way. In the translation row the click lands 10 pixels into the pair
    // of fields, so 12.5 goes to x.
    const Case cases[] = {
        {"TransformComponent", "rotation", PropertyEditors::Widget::Float, "0.1",
         [](Component* c) { return static_cast<TransformComponent*>(c)->GetRotation() == 0.1f; }},
        {"TransformComponent", "Z", PropertyEditors::Widget::Int, "7",
         [](Component* c) { return static_cast<TransformComponent*>(c)->GetZ() == 7; }},
        {"TransformComponent", "Dynamic Z", PropertyEditors::Widget::Bool, "",
         [](Component* c) { return static_cast<TransformComponent*>(c)->GetDynamicZ(); }},
        {"TransformComponent", "translation", PropertyEditors::Widget::Vec2, "12.5",
         [](Component* c) { return static_cast<TransformComponent*>(c)->GetTranslation().x == 12.5f; }},
        // Text is written on Enter, and the class's "Init" loads the new image.
        {"SpriteComponent", "Current Sprite Path", PropertyEditors::Widget::Text,
         "ArtAssets/UI_LevelEditor/run.png",
         [](Component* c) {
             auto* sprite = static_cast<SpriteComponent*>(c);
             return sprite->GetSpritePath() == "ArtAssets/UI_LevelEditor/run.png" &&
                    sprite->GetMesh().GetTexture().GetPath() == "ArtAssets/UI_LevelEditor/run.png";
         }},
        // No widget: a colour (it has its own editor), a menu action (its own field).
        {"SpriteComponent", "Tint", PropertyEditors::Widget::None, "", nullptr},
        {"MenuComponent", "Left Click", PropertyEditors::Widget::None, "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.componentClass) + " " + c.property);
        GameObject object("Probe", "", false);
        Component* component = CreateComponentByName(c.componentClass, &object);
        ASSERT_NE(component, nullptr);
        object.AddComponent(component);
        // A check box toggles, so the Dynamic Z row has to start from false for a single click to
        // leave it true.
        if (auto* transform = dynamic_cast<TransformComponent*>(component))
            transform->SetDynamicZ(false);
        const rttr::type type = rttr::type::get_by_name(c.componentClass);
        const rttr::property property = type.get_property(c.property);
        // A misspelt class or property name gives an invalid property, not an exception, so it is
        // stopped here before a widget is drawn from it.
        ASSERT_TRUE(property.is_valid());
        EXPECT_EQ(PropertyEditors::WidgetFor(property.get_type()), c.widget);

        ImVec2 at(-1, -1);
        bool drewSomething = false;
        // The window's place and size are set again in each frame, so a point measured in one
        // frame still hits the same widget in the next. The lambda writes to at and drewSomething
        // outside it.
        auto draw = [&] {
            ImGui::SetNextWindowPos(ImVec2(100, 100));
            ImGui::SetNextWindowSize(ImVec2(600, 300));
            ImGui::Begin("Probe");
            // An item moves the layout cursor down, so an unchanged height after the call means
            // that nothing was drawn.
            const float before = ImGui::GetCursorPosY();
            PropertyEditors::ShowPropertyWidget(property, rttr::instance(component), type);
            drewSomething = ImGui::GetCursorPosY() != before;
            // The item rectangle belongs to the last item submitted, so it is read right after the
            // widget and before End. The point is 10 pixels in from the left edge, at half height,
            // which is inside a check box as well as a text field.
            at = ImVec2(ImGui::GetItemRectMin().x + 10, (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
            ImGui::End();
        };
        // This frame fills in the click point, which is (-1, -1) until the widget has been drawn
        // once.
        Frame(draw);
        if (c.widget == PropertyEditors::Widget::None)
        {
            EXPECT_FALSE(drewSomething);
            continue;
        }
        ASSERT_TRUE(drewSomething);
        // For a check box the click is the whole edit. For the other widgets it puts the focus in
        // the field, which the keys below need. The point is passed by value, so redrawing does
        // not move it halfway through.
        Click(at, draw);
        if (!c.typed.empty())
        {
            PressKey(GLFW_KEY_A, draw, true);   // everything selected, so typing replaces it
            Type(c.typed, draw);
            PressKey(GLFW_KEY_ENTER, draw);
        }
        EXPECT_TRUE(c.check(component));
        object.RemoveComponent(component);
        // Flushed while the object is still in scope, so a component whose delete was put off does
        // not outlive its parent.
        GameObjectFactory::FlushDeferredDeletes();
    }
}

TEST_F(EditorWindowsTest, DeleteEffectRemovesTheEffectAtThatPlaceOfThatList)
{
    GameObject object("Emitter", "", false);
    auto* emitter = static_cast<EmitterComponent*>(object.AddComponent(CreateComponentByName("EmitterComponent", &object)));
    ASSERT_NE(emitter, nullptr);
    // One effect on emit, two on update.
    emitter->AddEffect("GravityEffect");
    for (const char* name : {"ConeEffect", "ScaleChangeEffect"})
    {
        // AddEffect puts the new effect in the emit list, so it is moved by hand. The erase relies
        // on the effect being found there, as erasing the end iterator is undefined.
        ParticleEffect* effect = emitter->AddEffect(name);
        emitter->onEmitEffects.erase(std::find(emitter->onEmitEffects.begin(), emitter->onEmitEffects.end(), effect));
        emitter->updateEffects.push_back(effect);
    }
    // Names are copied out, so the comparisons do not depend on pointers to effects that have been
    // deleted.
    auto names = [](const std::vector<ParticleEffect*>& list) {
        std::vector<std::string> out;
        for (ParticleEffect* e : list)
            out.push_back(e->name);
        return out;
    };
    struct Case { int list, index; bool removed; std::vector<std::string> onEmit, update; };
    // The rows run in order on one emitter, each starting from what the row before left. List 0 is
    // the update list and list 1 the emit list. Index 5 and list 2 do not exist and change
    // nothing. {0, 1} then takes ScaleChangeEffect, {1, 0} takes GravityEffect, the same request
    // again finds its list empty, and {0, 0} takes ConeEffect.
    const Case cases[] = {
        {0, 5, false, {"GravityEffect"}, {"ConeEffect", "ScaleChangeEffect"}},
        {2, 0, false, {"GravityEffect"}, {"ConeEffect", "ScaleChangeEffect"}},
        {0, 1, true, {"GravityEffect"}, {"ConeEffect"}},      // the second update effect
        {1, 0, true, {}, {"ConeEffect"}},
        {1, 0, false, {}, {"ConeEffect"}},                    // the list changed meanwhile
        {0, 0, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PropertyEditors::DeleteEffect(emitter, c.list, c.index), c.removed) << c.list << " " << c.index;
        EXPECT_EQ(names(emitter->onEmitEffects), c.onEmit);
        EXPECT_EQ(names(emitter->updateEffects), c.update);
    }
}

TEST_F(EditorWindowsTest, ObjectsListSelectsOnAClickAndJumpsTheCameraOnADoubleClick)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    ASSERT_NE(state->GetCameraTransform(), nullptr);
    Frame();
    std::vector<GameObject*> objects = state->GetLevel()->GetObjects();
    int index = -1;
    // Takes the first object with a transform that is not the camera: the test moves the camera
    // itself, and a jump to its own position would prove nothing. The place in the vector is kept
    // because it is part of the entry's ID.
    for (size_t i = 0; i < objects.size() && index < 0; ++i)
        if (objects[i]->GetName() != "CameraMain" && objects[i]->Get<TransformComponent>())
            index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    GameObject* target = objects[static_cast<size_t>(index)];
    target->Get<TransformComponent>()->SetTranslationXY(345.0f, -67.0f);

    ImGuiWindow* window = ImGui::FindWindowByName("###Objects");
    ASSERT_NE(window, nullptr);
    const std::string label = target->GetName() + ", " + target->GetArchetypeName();
    // Rebuilds the entry's ID as the list makes it: the window's ID seeds the hash of the index,
    // and that seeds the hash of the label. The index must be an int, since its bytes are hashed.
    // If the list changes its label or its ID nesting, Find fails below and this line has to
    // follow.
    const ImGuiID id = ImHashStr(label.c_str(), 0, ImHashData(&index, sizeof index, window->ID));

    struct Case { bool doubleClick; glm::vec2 camera; };
    // A single click must select and leave the camera at the origin, while a double click must
    // also take it to the target's (345, -67).
    for (const Case& c : {Case{false, {0.0f, 0.0f}}, Case{true, {345.0f, -67.0f}}})
    {
        // Clearing the selection and the camera position keeps the second case from passing on
        // what the first one left.
        state->SelectObject(nullptr);
        state->GetCameraTransform()->SetTranslationXY(0.0f, 0.0f);
        const ImVec2 at = Find("###Objects", id);
        ASSERT_GE(at.x, 0.0f) << "the entry " << label << " is not in the list";
        Click(at);
        // The second press comes three frames after the first, 0.05 seconds on the fixed clock, so
        // Dear ImGui pairs the two.
        if (c.doubleClick)
            Click(at);
        EXPECT_EQ(state->GetSelectedObject(), target);
        EXPECT_EQ(state->GetCameraTransform()->GetTranslation(), c.camera) << "double click " << c.doubleClick;
        // 30 frames are half a second, more than Dear ImGui's default of 0.3 seconds, so the next
        // case's click is not paired with this one.
        for (int i = 0; i < 30; ++i)   // past the double-click time
            Frame();
    }
}

TEST_F(EditorWindowsTest, AnImageDroppedOnTheSpritePreviewChangesTheSprite)
{
    GSCreateLevel* state = Enter();
    GameObject object("Probe", "", false);
    auto* sprite = static_cast<SpriteComponent*>(object.AddComponent(CreateComponentByName("SpriteComponent", &object)));
    const std::string image = "ArtAssets/UI_LevelEditor/stop.png";
    const rttr::type type = rttr::type::get_by_name("SpriteComponent");
    PropertyEditors editors;
    ImVec2 from, to;
    // A source like the Art tree's image buttons, and the component's special editors.
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Source");
        ImGui::Button("image", ImVec2(30, 30));
        from = ImVec2(ImGui::GetItemRectMin().x + 15, ImGui::GetItemRectMin().y + 15);
        // True while the button is held and the mouse has been dragged past Dear ImGui's
        // threshold, so the path and the payload are set again in each frame of the drag.
        if (ImGui::BeginDragDropSource())
        {
            state->GetWindows().dragSpritePath = image;
            // Dear ImGui copies the bytes, and the extra one carries the terminating zero along.
            // The type text must equal the one the drop target accepts, or the drop is not
            // delivered.
            ImGui::SetDragDropPayload("Sprite", image.c_str(), image.size() + 1);
            ImGui::EndDragDropSource();
        }
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(800, 0));
        ImGui::Begin("Target", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        editors.ShowSpecialProperty(*state, type, sprite, rttr::instance(sprite));
        // The preview is the 500 x 500 image under the "Current Sprite" text.
        to = ImVec2(ImGui::GetWindowPos().x + 250, ImGui::GetWindowPos().y + 250);
        ImGui::End();
    };
    Frame(draw);
    ImGuiIO& io = ImGui::GetIO();
    // An auto-sized window takes its size from the content measured in the frame before, so a
    // second frame is needed before the preview's area can be hovered.
    Frame(draw);
    io.MousePos = from;
    Frame(draw);
    io.MouseDown[0] = true;
    Frame(draw);
    // Copies, because draw measures both points again in each frame while the mouse is on its way.
    const ImVec2 start = from, end = to;
    // The mouse travels with the button held, a tenth of the way per frame: the first steps start
    // the drag at the source, and the last one rests exactly on the target. The drop needs the
    // target hovered while the payload is alive.
    for (int step = 1; step <= 10; ++step)
    {
        io.MousePos = ImVec2(start.x + (end.x - start.x) * step / 10.0f, start.y + (end.y - start.y) * step / 10.0f);
        Frame(draw);
    }
    // Dear ImGui delivers the payload in the frame that sees the button released over the target.
    io.MouseDown[0] = false;
    Frame(draw);
    Frame(draw);
    // The path alone could be set without loading anything, so the texture in the mesh is checked
    // as well.
    EXPECT_EQ(sprite->GetSpritePath(), image);
    EXPECT_EQ(sprite->GetMesh().GetTexture().GetPath(), image) << "the drop did not load the image";
}

TEST_F(EditorWindowsTest, SavesThatFailShowWhyAndLeaveTheFilesAlone)
{
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* object = state->GetLevel()->CreateObject("Probe");
    ASSERT_NE(object, nullptr);
    object->Get<TransformComponent>()->SetTranslationXY(55.0f, 66.0f);
    state->SelectObject(object);
    PropertyViewer& viewer = state->GetWindows().properties;
    const std::string before = Read("GameObjectArchetypes/Probe.json");

    // The temporary file of every archetype save cannot be made.
    fs::create_directories("GameObjectArchetypes/temp.test");
    // A folder now has the temporary file's name, so opening that name for writing fails whatever
    // rights the test runs with. The save has to give up before it touches the archetype itself.
    FileResult saved = viewer.SaveObject(*state);
    EXPECT_FALSE(saved.Done());
    EXPECT_NE(viewer.savedMessage.find("Probe was not saved: "), std::string::npos) << viewer.savedMessage;
    // The reason's wording depends on the system, so what is checked is that some text follows the
    // prefix.
    EXPECT_GT(viewer.savedMessage.size(), std::string("Probe was not saved: ").size()) << "no reason given";
    EXPECT_EQ(Read("GameObjectArchetypes/Probe.json"), before);
    // A failed save leaves the same object selected, while a save that works may replace it with
    // one rebuilt from the file.
    EXPECT_EQ(state->GetSelectedObject(), object);

    FileResult copied = viewer.CopyObject(*state, "ProbeCopy");
    EXPECT_FALSE(copied.Done());
    EXPECT_NE(viewer.copyMessage.find("Not copied: "), std::string::npos) << viewer.copyMessage;
    EXPECT_FALSE(fs::exists("GameObjectArchetypes/ProbeCopy.json"));

    // The blocking folder goes before Run, which has to succeed here, and before the saves further
    // down that are expected to work.
    fs::remove_all("GameObjectArchetypes/temp.test");
    // While playing, Save Object is refused and writes nothing.
    ASSERT_TRUE(state->Run()) << state->GetError();
    const std::string atRun = Read("GameObjectArchetypes/Probe.json");   // run writes the level
    state->SelectObject(state->GetLevel()->FindObject(object->GetName()));
    ASSERT_NE(state->GetSelectedObject(), nullptr);
    state->GetSelectedObject()->Get<TransformComponent>()->SetTranslationXY(999.0f, 999.0f);
    EXPECT_FALSE(viewer.SaveObject(*state).Done());
    EXPECT_EQ(viewer.savedMessage, GSCreateLevel::StopFirst);
    EXPECT_EQ(Read("GameObjectArchetypes/Probe.json"), atRun);
    ASSERT_TRUE(state->Stop()) << state->GetError();
    object = state->GetLevel()->FindObject(object->GetName());
    ASSERT_NE(object, nullptr);
    state->SelectObject(object);

    // The same call on an object of the same name now works, which shows that the refusals above
    // came from the blocked file and from playing, not from the object.
    saved = viewer.SaveObject(*state);
    EXPECT_TRUE(saved.Done()) << saved.message;
    EXPECT_EQ(viewer.savedMessage, "Probe has been saved!");
    copied = viewer.CopyObject(*state, "ProbeCopy");
    EXPECT_TRUE(copied.Done()) << copied.message;
    EXPECT_TRUE(fs::exists("GameObjectArchetypes/ProbeCopy.json"));

    // A second copy under the same name, or a name that breaks the rule, writes nothing.
    const std::string copy = Read("GameObjectArchetypes/ProbeCopy.json");
    // In order: a name already taken, one that climbs out of the folder, one that starts at the
    // root, and one with a tab at its end.
    for (const char* name : {"ProbeCopy", "../Escape", "/Rooted", "Two words\t"})
    {
        EXPECT_FALSE(viewer.CopyObject(*state, name).Done()) << name;
        EXPECT_NE(viewer.copyMessage.find("Not copied"), std::string::npos) << name;
    }
    EXPECT_EQ(Read("GameObjectArchetypes/ProbeCopy.json"), copy);
    // Seen from the archetype folder, ../Escape would land in the working folder as Escape.json.
    EXPECT_FALSE(fs::exists("Escape.json"));
}

TEST_F(EditorWindowsTest, RenamedObjectSavesAndItsDeleteTakesThatObject)
{
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Level* level = state->GetLevel();
    GameObject* first = level->CreateObject("Probe");
    GameObject* second = level->CreateObject("Probe");
    ASSERT_TRUE(first && second);
    state->AddObjectSelector(first);
    state->AddObjectSelector(second);
    // Two objects of one name: the one confirmed is the one that goes.
    second->SetName(first->GetName());
    // With name and archetype shared, the position is what tells the second object from the first,
    // and it identifies the rebuilt one after the save.
    second->Get<TransformComponent>()->SetTranslationXY(10.0f, 20.0f);
    state->SelectObject(second);
    Frame();

    // Save Object rebuilds both from the file; the selection is the rebuilt second one.
    PropertyViewer& viewer = state->GetWindows().properties;
    ASSERT_TRUE(viewer.SaveObject(*state).Done()) << viewer.savedMessage;
    // From here on first and second are out of date, since both were rebuilt. The new object is
    // reached through the selection, and the old pointer is used for nothing but a comparison of
    // addresses.
    GameObject* rebuilt = state->GetSelectedObject();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, second);
    EXPECT_EQ(rebuilt->Get<TransformComponent>()->GetTranslation(), glm::vec2(10.0f, 20.0f));
    Frame();

    // The name and both counts are taken before the delete, as the object is not to be asked
    // afterwards.
    const std::string name = rebuilt->GetName();
    const size_t handles = state->GetObjectSelectors().size();
    const size_t count = level->GetObjects().size();
    // Called directly, without the dialog that asks first. The two frames after it let the object
    // and its handle leave the level before anything is counted.
    state->GetWindows().objects.DeleteSelected(*state);
    Frame();
    Frame();
    EXPECT_EQ(state->GetSelectedObject(), nullptr);
    EXPECT_EQ(level->GetObjects().size(), count - 1);
    EXPECT_FALSE(level->Contains(rebuilt));
    EXPECT_EQ(state->GetObjectSelectors().size(), handles - 1);
    // A delete that went by name could take the twin as well. The count and this search together
    // show that one object went and that its namesake stayed.
    bool otherStays = false;
    for (GameObject* object : level->GetObjects())
        otherStays = otherStays || (object->GetName() == name && object->GetArchetypeName() == "Probe");
    EXPECT_TRUE(otherStays) << "the other object of that name went";
}

TEST_F(EditorWindowsTest, DeleteComponentTakesThatOneUnlessAnotherNeedsIt)
{
    GSCreateLevel* state = Enter();
    GameObject object("Probe", "", false);
    // A sprite requires a transform: the transform is held as its dependency.
    Component* sprite = object.AddComponent(CreateComponentByName("SpriteComponent", &object));
    Component* transform = object.GetComponent("TransformComponent");
    ASSERT_TRUE(sprite && transform);
    Component* extra = object.AddComponent(CreateComponentByName("SpriteComponent", &object));
    extra->SetName(sprite->GetName());   // two of one class and one name
    PropertyViewer& viewer = state->GetWindows().properties;

    // DeleteComponent returns an empty text when the component went, and otherwise the reason,
    // which has to name the class that still needs it.
    const std::string refused = viewer.DeleteComponent(&object, transform);
    EXPECT_NE(refused.find("cannot be deleted"), std::string::npos) << refused;
    EXPECT_NE(refused.find("SpriteComponent"), std::string::npos) << refused;
    EXPECT_EQ(object.GetComponent("TransformComponent"), transform);

    // Both sprites share class and name, so the pointer alone says which is meant. One sprite
    // remains after this and still needs the transform.
    EXPECT_EQ(viewer.DeleteComponent(&object, extra), "");
    const std::vector<Component*>& left = object.GetComponents();
    EXPECT_EQ(std::count(left.begin(), left.end(), extra), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), sprite), 1) << "the first of that name went instead";

    // The order matters: the transform is free to go once the last sprite has gone.
    EXPECT_EQ(viewer.DeleteComponent(&object, sprite), "");
    EXPECT_EQ(viewer.DeleteComponent(&object, transform), "") << "nothing needs the transform any more";
    EXPECT_TRUE(object.GetComponents().empty());
    GameObjectFactory::FlushDeferredDeletes();
}

TEST_F(EditorWindowsTest, NewObjectsAreCheckedBeforeTheyArePlaced)
{
    Write("GameObjectArchetypes/Placeless.json",
          "{\"name\": \"Placeless\", \"locked\": false, \"tile\": -1, \"Components\": []}");
    Write("GameObjectArchetypes/Broken.json", "{ this is no json");
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    // New objects are placed where the camera looks, so a position away from the origin shows that
    // it was really used.
    state->GetCameraTransform()->SetTranslationXY(40.0f, 50.0f);
    Level* level = state->GetLevel();

    struct Case { const char* archetype; bool added; const char* message; };
    // The rows cover an archetype that works, one that reads well but has nothing to place, one
    // that is not JSON, and one with no file. The last two share a message, as neither yields an
    // object.
    const Case cases[] = {
        {"Probe", true, ""},
        {"Placeless", false, "has no TransformComponent"},
        {"Broken", false, "cannot be made"},
        {"NoSuchThing", false, "cannot be made"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        const size_t before = level->GetObjects().size();
        EXPECT_EQ(EditorFilesWindow::AddToLevel(*state, c.archetype), c.added);
        // The count is read after a frame, so a refused object that stayed in the level for the
        // next update would show up.
        Frame();
        EXPECT_EQ(level->GetObjects().size(), before + (c.added ? 1 : 0));
        if (c.added)
        {
            // A new object goes to the end of the level's list, so the last one is the one just
            // added.
            GameObject* object = level->GetObjects().back();
            EXPECT_EQ(object->Get<TransformComponent>()->GetTranslation(), glm::vec2(40.0f, 50.0f));
            EXPECT_FALSE(object->IsRunning()) << "objects added while editing do not run";
        }
        else
            EXPECT_NE(state->GetError().find(std::string("The archetype ") + c.archetype + " " + c.message),
                      std::string::npos)
                << state->GetError();
    }

    // "Create Object": the name rule, a name already taken, then a new archetype at the camera
    // that cannot be placed again until it is saved.
    EditorObjectsWindow& objects = state->GetWindows().objects;
    struct NameCase { const char* name; const char* problem; };
    const NameCase names[] = {
        {"", "Enter a name"},
        {"Probe", "already exists"},
        {"../Up", "no name"},
        {"/Rooted", "no name"},
        {"Bad*Name", "no name"},
    };
    // CreateObject returns the text of the problem, or an empty text on success. A part of the
    // text is compared, so its wording can grow around these words.
    for (const NameCase& c : names)
        EXPECT_NE(objects.CreateObject(*state, c.name).find(c.problem), std::string::npos) << c.name;
    EXPECT_TRUE(objects.objectNameTaken);

    EXPECT_EQ(objects.CreateObject(*state, "Brand_New"), "");
    GameObject* made = level->GetObjects().back();
    EXPECT_EQ(made->GetArchetypeName(), "Brand_New");
    ASSERT_NE(made->Get<TransformComponent>(), nullptr);
    EXPECT_NE(made->Get<SpriteComponent>(), nullptr);
    EXPECT_EQ(made->Get<TransformComponent>()->GetTranslation(), glm::vec2(40.0f, 50.0f));
    const size_t before = level->GetObjects().size();
    // The object exists in the level at this point, but cloning reads the archetype's file, and
    // none has been written yet.
    EXPECT_FALSE(EditorFilesWindow::AddToLevel(*state, "Brand_New")) << "an unsaved archetype has no file to clone";
    EXPECT_EQ(level->GetObjects().size(), before);

    // Saved, it is an archetype like any other.
    state->SelectObject(made);
    PropertyViewer& viewer = state->GetWindows().properties;
    EXPECT_TRUE(viewer.SaveObject(*state).Done()) << viewer.savedMessage;
    EXPECT_EQ(viewer.savedMessage, "Brand_New has been saved!");
    // This first save keeps the very object selected. Saving an archetype that already had a file
    // and objects in the level replaced the selected object in the rename test.
    EXPECT_EQ(state->GetSelectedObject(), made);
    EXPECT_TRUE(fs::exists("GameObjectArchetypes/Brand_New.json"));
    EXPECT_TRUE(EditorFilesWindow::AddToLevel(*state, "Brand_New")) << state->GetError();
    EXPECT_NE(level->GetObjects().back()->Get<SpriteComponent>(), nullptr);
}

TEST_F(EditorWindowsTest, TheGameObjectsListPreviewsOnlyWhatCanBeRead)
{
    Write("GameObjectArchetypes/Broken.json", "{ this is no json");
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    fs::create_directories("GameObjectArchetypes/Folder.json");   // a folder is no archetype
    GSCreateLevel* state = Enter();

    // Names come back relative to the folder and without their extension: Later/Added.json is
    // listed as Later/Added.
    const std::vector<std::string> names = EditorFilesWindow::ListArchetypes("GameObjectArchetypes");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Folder"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Probe"), 1);

    // The list follows the disk from one call to the next.
    Write("GameObjectArchetypes/Later/Added.json", SpriteArchetype("Added"));
    std::vector<std::string> again = EditorFilesWindow::ListArchetypes("GameObjectArchetypes");
    EXPECT_EQ(std::count(again.begin(), again.end(), "Later/Added"), 1);
    // The sub-folder stands as its whole path, its archetypes right after it.
    const std::vector<EditorFilesWindow::ArchetypeEntry> entries =
        EditorFilesWindow::ListArchetypeEntries("GameObjectArchetypes");
    auto folder = std::find_if(entries.begin(), entries.end(), [](const EditorFilesWindow::ArchetypeEntry& e) {
        return e.folder && e.name == "GameObjectArchetypes/Later";
    });
    ASSERT_NE(folder, entries.end());
    // Checked before the entry after the folder is read, as the folder could stand last.
    ASSERT_NE(folder + 1, entries.end());
    EXPECT_EQ((folder + 1)->name, "Later/Added");
    EXPECT_FALSE((folder + 1)->folder);
    fs::remove("GameObjectArchetypes/Probe.json");
    again = EditorFilesWindow::ListArchetypes("GameObjectArchetypes");
    EXPECT_EQ(std::count(again.begin(), again.end(), "Probe"), 0);
    // Put back because the preview below has to read it.
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));

    EXPECT_TRUE(EditorFilesWindow::OpenPreview(*state, "Probe"));
    GameObject* preview = state->GetSelectedObject();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(state->GetWindows().previewObject, preview);
    // A preview is selected and shown but is not part of the world.
    EXPECT_FALSE(GameObjectFactory::InWorld(preview));
    Frame();   // the Objects window hands the preview to the selector
    if (SelectorBehaviorComponent* selector = state->GetSelectorBehavior())
        EXPECT_EQ(selector->GetSelected(), preview);

    // Opening a preview that fails must also let go of the one before it. The selection, the
    // preview pointer and the selector each held that object, so all three are checked.
    EXPECT_FALSE(EditorFilesWindow::OpenPreview(*state, "Broken"));
    EXPECT_EQ(state->GetSelectedObject(), nullptr);
    EXPECT_EQ(state->GetWindows().previewObject, nullptr);
    EXPECT_NE(state->GetError().find("Broken"), std::string::npos) << state->GetError();
    if (SelectorBehaviorComponent* selector = state->GetSelectorBehavior())
        EXPECT_EQ(selector->GetSelected(), nullptr) << "the selector still holds the freed preview";
    // A last frame draws the windows with nothing previewed, where a pointer left behind would be
    // followed.
    Frame();
}

TEST_F(EditorWindowsTest, AddObjectToTilesetRefusesNamesThePaletteFileCannotHold)
{
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    Write("GameObjectArchetypes/Two Words.json", SpriteArchetype("Two Words"));
    // Starting from an empty palette file lets the whole content be compared at the end.
    Write("Source/Tileset.txt", "");
    GSCreateLevel* state = Enter();
    struct Case { const char* name; bool added; const char* message; };
    // The palette file separates names by white space, so Two Words would come back as two names,
    // although its archetype exists and can be read.
    const Case cases[] = {
        {"Two Words", false, "white space"},
        {"NoSuchThing", false, "Object is not real or corrupted somehow"},
        {"Probe", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = state->GetPalette().size();
        EXPECT_EQ(EditorFilesWindow::AddToTileset(*state, c.name), c.added);
        // The palette in memory and the file on disk have to grow together; the file is checked
        // after the loop.
        EXPECT_EQ(state->GetPalette().size(), before + (c.added ? 1 : 0));
        if (!c.added)
            EXPECT_NE(state->GetError().find(c.message), std::string::npos) << state->GetError();
    }
    EXPECT_EQ(Read("Source/Tileset.txt"), "Probe\n");

    // A file whose last name has no line break keeps that name whole.
    Write("Source/Tileset.txt", "Probe");
    // Appended straight after the last letter, the text would read ProbeProbe, a single name. The
    // same name twice is allowed, so two entries are expected.
    EXPECT_TRUE(EditorFilesWindow::AddToTileset(*state, "Probe"));
    EXPECT_EQ(GSCreateLevel::ReadTilesetNames("Source/Tileset.txt"), (std::vector<std::string>{"Probe", "Probe"}));
}

TEST_F(EditorWindowsTest, ArtTreeWalksInTheOrderOfTheTexturesAndLabelsByTheLastPart)
{
    // The files are empty because listing and counting go by names and folders and do not need
    // image data.
    Write("ArtAssets/zz/b.png", "");
    Write("ArtAssets/zz/a.png", "");
    Write("ArtAssets/zz/notes.txt", "");
    Write("ArtAssets/zz/deep/c.png", "");
    fs::create_directories("ArtAssets/zz/folder.png");   // a folder is no image
    // The tree's walk: each folder's images numbered as met, sub-folders where they stand.
    std::vector<std::string> walked;
    // The walk calls itself for each sub-folder, so it is held in a std::function that its own
    // body can refer to.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        for (const ArtImages::Entry& entry : ArtImages::List(folder))
            entry.folder ? walk(entry.path) : walked.push_back(entry.path);
    };
    walk("ArtAssets");
    // The tree finds an image's texture by its number in the walk. If the two orders differed, a
    // button would show and drag another image than the one it stands for.
    EXPECT_EQ(walked, GSCreateLevel::ListArtImages("ArtAssets"));
    int counted = 0;
    ArtImages::CountImages("ArtAssets/zz", counted);
    // a.png, b.png and deep/c.png. The text file and the folder named folder.png do not count.
    EXPECT_EQ(counted, 3);
    fs::remove("ArtAssets/zz/deep/c.png");
    Write("ArtAssets/zz/deep/d.png", "");
    Write("ArtAssets/zz/e.png", "");
    // Back to zero first, since the count is handed in by reference and carried through the
    // folders.
    counted = 0;
    ArtImages::CountImages("ArtAssets/zz", counted);
    // c.png went, while d.png and e.png came: 3 - 1 + 2 = 4.
    EXPECT_EQ(counted, 4) << "a file added or removed is counted from the next walk on";

    struct Case { const char* path; const char* label; };
    // Both kinds of slash may part a path, even within one path, and the label is what follows the
    // last of either. A path with no slash is its own label.
    for (const Case& c : {Case{"ArtAssets/zz", "zz"}, Case{"ArtAssets\\UI\\Menus", "Menus"},
                          Case{"ArtAssets\\UI/Mixed", "Mixed"}, Case{"ArtAssets/UI\\Mixed", "Mixed"},
                          Case{"Plain", "Plain"}})
        EXPECT_EQ(ArtImages::FolderLabel(c.path), c.label) << c.path;
}

}

namespace
{
TEST_F(EditorWindowsTest, DeleteAndControlNOpenTheirDialogsOnlyWhenTheyCanAct)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Frame();
    // Returns a copy of the open dialog's name, or an empty text when none is open, so a
    // comparison needs no null check.
    auto topModal = [] {
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        return modal ? std::string(modal->Name) : std::string();
    };

    // Nothing selected: no dialog, which would block the scene's clicks undrawn.
    Chord({}, GLFW_KEY_DELETE);
    EXPECT_EQ(topModal(), "");
    // Left Shift held makes it the New Level shortcut.
    Chord({GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N);
    EXPECT_EQ(topModal(), "Create Object");
    ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    // The middle of the window is compared within one pixel, because Dear ImGui rounds window
    // positions to whole pixels.
    EXPECT_NEAR(modal->Pos.x + modal->Size.x * 0.5f, GLTestContext::Width * 0.5f, 1.0f);
    EXPECT_NEAR(modal->Pos.y + modal->Size.y * 0.5f, GLTestContext::Height * 0.5f, 1.0f);
    // While it is open, Delete opens nothing over it.
    GameObject* target = state->GetLevel()->GetObjects().front();
    // With an object selected Delete would be able to act, so the open dialog is the one thing
    // left to hold it back.
    state->SelectObject(target);
    Chord({}, GLFW_KEY_DELETE);
    EXPECT_EQ(topModal(), "Create Object");
    // Closes the popups from the lowest level up and gives the focus back. The frame after it lets
    // the editor see that no dialog is open before Delete is pressed again.
    ImGui::ClosePopupToLevel(0, true);
    Frame();

    Chord({}, GLFW_KEY_DELETE);
    EXPECT_EQ(topModal(), "Delete Object");
    EXPECT_EQ(state->GetSelectedObject(), target) << "nothing goes before Yes";
}
}

namespace
{
// The centre of the first image a window drew with that texture, or (-1, -1).
ImVec2 WhereDrawn(const char* windowName, unsigned texture)
{
    // Reads the geometry the last frame left in the window's draw list, so it must follow a frame
    // in which the window was drawn. Texture 0 is no texture and is refused at once.
    ImGuiWindow* window = ImGui::FindWindowByName(windowName);
    if (!window || texture == 0)
        return ImVec2(-1, -1);
    const ImDrawList* list = window->DrawList;
    for (const ImDrawCmd& command : list->CmdBuffer)
    {
        // Dear ImGui splits its draw commands by texture, so an image with a texture of its own
        // has its own command. Fewer than six indices cannot make the two triangles of a
        // rectangle.
        if (command.TextureId != reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)) || command.ElemCount < 6)
            continue;
        ImVec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        // The first six indices are the first image. Their smallest and largest coordinates give
        // its box: corners (10, 20) and (40, 50) give the centre (25, 35). Both offsets are
        // needed, as the commands share one vertex and one index buffer.
        for (unsigned i = 0; i < 6; ++i)
        {
            const ImVec2 p = list->VtxBuffer[command.VtxOffset + list->IdxBuffer[command.IdxOffset + i]].pos;
            low = ImVec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = ImVec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        return ImVec2((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    }
    return ImVec2(-1, -1);
}

// The whole way through the real windows: the tree nodes are opened through Dear ImGui's stored
// state, both images are located by their textures, and the mouse drags one onto the other. The
// drag source and the drop target are the editor's own here.
TEST_F(EditorWindowsTest, AnImageDraggedFromTheArtTreeOntoTheSelectionsSpriteChangesIt)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* target = nullptr;
    for (GameObject* object : state->GetLevel()->GetObjects())
        if (!target && object->Get<SpriteComponent>())
            target = object;
    ASSERT_NE(target, nullptr);
    state->SelectObject(target);
    Frame();

    // The Art tree and its editor folder open, the selection's sprite node open.
    ImGuiWindow* files = ImGui::FindWindowByName("Files");
    ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
    ASSERT_TRUE(files && viewer);
    // A tree node's open state is kept in its window's storage under the node's ID, with 1 for
    // open. An open node's ID seeds the IDs inside it, so the folder's is hashed from that of Art.
    const ImGuiID art = ImHashStr("Art", 0, files->ID);
    files->StateStorage.SetInt(art, 1);
    files->StateStorage.SetInt(ImHashStr(ArtImages::FolderLabel("ArtAssets/UI_LevelEditor").c_str(), 0, art), 1);
    const std::vector<Component*>& components = target->GetComponents();
    SpriteComponent* sprite = target->Get<SpriteComponent>();
    // The component's place in the object's list is part of its node's ID, and it must be an int
    // because its bytes are hashed.
    const int position = static_cast<int>(std::find(components.begin(), components.end(), sprite) - components.begin());
    const void* object = target;
    // The chain runs from the window to the object's address, then the component's place, then the
    // label of name and class. The address is hashed as the bytes of a pointer, so the ID holds
    // for this one object.
    const ImGuiID inObject = ImHashData(&object, sizeof object, viewer->ID);
    const std::string label = sprite->GetName() + ", " + sprite->GetComponentName();
    viewer->StateStorage.SetInt(ImHashStr(label.c_str(), 0, ImHashData(&position, sizeof position, inObject)), 1);
    // The first frame draws the opened nodes, and the second draws them with the content sizes the
    // first one measured. The images are located after that, when they have stopped moving.
    Frame();
    Frame();

    const std::string image = "ArtAssets/UI_LevelEditor/stop.png";
    const std::vector<Texture>& textures = state->GetArtTextures();
    auto found = std::find_if(textures.begin(), textures.end(), [&](const Texture& t) { return t.GetPath() == image; });
    ASSERT_NE(found, textures.end());
    // Both points come from texture numbers: the image's in the list the tree draws from, and the
    // one the sprite has loaded at this moment.
    const ImVec2 from = WhereDrawn("Files", found->GetId());
    const ImVec2 to = WhereDrawn("Property Viewer", sprite->GetMesh().GetTexture().GetId());
    ASSERT_GE(from.x, 0.0f) << "the image button is not drawn";
    ASSERT_GE(to.x, 0.0f) << "the sprite preview is not drawn";

    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = from;
    Frame();
    io.MouseDown[0] = true;
    Frame();
    for (int step = 1; step <= 10; ++step)
    {
        io.MousePos = ImVec2(from.x + (to.x - from.x) * step / 10.0f, from.y + (to.y - from.y) * step / 10.0f);
        Frame();
    }
    // Checked before the release, while the drag is still running, so a failure here points to the
    // source and not to the drop.
    EXPECT_EQ(state->GetWindows().dragSpritePath, image);
    io.MouseDown[0] = false;
    Frame();
    Frame();
    EXPECT_EQ(sprite->GetSpritePath(), image);
    EXPECT_EQ(sprite->GetMesh().GetTexture().GetPath(), image);
}
}

namespace
{
TEST_F(EditorWindowsTest, OpenComponentNodesShowTheirOwnEditors)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    // Made on the heap by the factory and not put in the level by this test, which is why the test
    // hands it to DeferDelete at the end.
    GameObject* object = GameObjectFactory::NewObject("Probe", true);
    for (const char* name : {"TransformComponent", "MenuComponent", "EmitterComponent", "SoundComponent",
                             "LineColliderComponent"})
        object->AddComponent(CreateComponentByName(name, object));
    object->Get<TransformComponent>()->SetTranslationXY(100.0f, 50.0f);
    // Half sizes of 20 and 10 around (100, 50) give a box from 80 to 120 and from 40 to 60, the
    // corners checked below.
    object->Get<MenuComponent>("MenuComponent")->SetHalfSize({20.0f, 10.0f});
    auto* emitter = object->Get<EmitterComponent>("EmitterComponent");
    emitter->AddEffect("GravityEffect");
    object->Get<SoundComponent>("SoundComponent")->soundMap["HitSFX"] = "Audio/SFX_Game/Hit.wav";
    state->SetSelectedObject(object);
    Frame();

    // Every component node open, and the emitter's effect lists with their effects.
    ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
    ASSERT_NE(viewer, nullptr);
    const void* pointer = object;
    const ImGuiID inObject = ImHashData(&pointer, sizeof pointer, viewer->ID);
    const std::vector<Component*> components = object->GetComponents();
    for (int i = 0; i < static_cast<int>(components.size()); ++i)
    {
        const std::string label = components[i]->GetName() + ", " + components[i]->GetComponentName();
        const ImGuiID node = ImHashStr(label.c_str(), 0, ImHashData(&i, sizeof i, inObject));
        viewer->StateStorage.SetInt(node, 1);
        // Stored for every component to keep the loop simple. For one without effect lists the IDs
        // match no node and nothing changes on screen.
        for (const char* list : {"On Emit Effects", "On Update Effects"})
        {
            const ImGuiID listNode = ImHashStr(list, 0, node);
            viewer->StateStorage.SetInt(listNode, 1);
            // The effect's place in its list is hashed between the list's node and the effect's
            // name. GravityEffect is the first one, hence 0.
            const int first = 0;
            viewer->StateStorage.SetInt(ImHashStr("GravityEffect", 0, ImHashData(&first, sizeof first, listNode)), 1);
        }
    }
    Frame();
    Frame();

    // The button's box is outlined around the object: four lines, corner to corner.
    DebugLines* lines = state->GetWindows().debugLines.get();
    ASSERT_NE(lines, nullptr);
    // Four lines of two points with three coordinates make 24 numbers. It is an assertion because
    // the loop below indexes the points directly.
    ASSERT_EQ(lines->GetCount(), 4 * 6);
    // Clockwise from the top left, with y pointing up. Line i runs from corner i to the next, and
    // the remainder takes the last line back to the first corner. The third coordinate of a point
    // is not compared.
    const float corners[4][2] = {{80, 60}, {120, 60}, {120, 40}, {80, 40}};
    for (int line = 0; line < 4; ++line)
    {
        EXPECT_EQ(lines->points[line * 6 + 0], corners[line][0]) << "line " << line;
        EXPECT_EQ(lines->points[line * 6 + 1], corners[line][1]) << "line " << line;
        EXPECT_EQ(lines->points[line * 6 + 3], corners[(line + 1) % 4][0]) << "line " << line;
        EXPECT_EQ(lines->points[line * 6 + 4], corners[(line + 1) % 4][1]) << "line " << line;
    }
    // The selection is cleared and a frame drawn before the object is given up, so no window still
    // refers to it when it is deleted.
    state->SetSelectedObject(nullptr);
    Frame();
    GameObjectFactory::DeferDelete(object);
}
}

namespace
{
// A component whose Init always fails, as a component missing its data does.
class ThrowingInitComponent : public Component
{
public:
    // The name given to the base class has to equal the one registered below, since the editor
    // makes and finds components by it.
    explicit ThrowingInitComponent(GameObject* parent) : Component(parent, "ThrowingInitComponent") {}
    void Init() override { throw std::runtime_error("Cannot start"); }
    // Makes the editor create a transform beside it before Init throws, which is how the test sees
    // that the sibling stays.
    void AddDependencies() override { AddDependency("TransformComponent"); }
    RTTR_ENABLE(Component)
};

TEST_F(EditorWindowsTest, NewComponentMakesItsSiblingsAndDropsOneThatCannotStart)
{
    // A static initialiser runs once in a process, so repeating the test does not register the
    // class again.
    static const bool registered = [] {
        // Without this policy the reflection library would return the new component in a shared
        // pointer, while the editor takes a plain one that the object will own.
        rttr::registration::class_<ThrowingInitComponent>("ThrowingInitComponent")
            .constructor<GameObject*>()(rttr::policy::ctor::as_raw_ptr);
        return true;
    }();
    (void)registered;
    GSCreateLevel* state = Enter();
    PropertyViewer& viewer = state->GetWindows().properties;
    struct Case { const char* className; bool added; std::vector<const char*> present; const char* message; };
    const Case cases[] = {
        // The transform it needs is made and linked before its Init builds the quad.
        {"SpriteComponent", true, {"SpriteComponent", "TransformComponent"}, ""},
        {"NoSuchComponent", false, {}, "NoSuchComponent cannot be made"},
        // A component that cannot start does not stay half made; the sibling made for it stays.
        {"ThrowingInitComponent", false, {"TransformComponent"}, "ThrowingInitComponent was not added: Cannot start"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        GameObject object("Probe", "", false);
        EXPECT_EQ(viewer.AddComponent(*state, &object, c.className), c.added);
        for (const char* present : c.present)
            EXPECT_NE(object.GetComponent(present), nullptr) << present;
        if (c.added)
        {
            auto* sprite = object.Get<SpriteComponent>();
            ASSERT_NE(sprite, nullptr);
            // The link has to be the very transform the object holds, not a second one made for
            // the sprite.
            EXPECT_EQ(sprite->GetDependency("TransformComponent"), object.GetComponent("TransformComponent"));
            EXPECT_NE(sprite->GetMesh().GetTextureId(), 0u) << "its Init did not run";
        }
        else
        {
            // An empty result is expected both for a class that does not exist and for one whose
            // Init threw after it had been made.
            EXPECT_EQ(object.GetComponent(c.className), nullptr);
            EXPECT_NE(state->GetError().find(c.message), std::string::npos) << state->GetError();
        }
        GameObjectFactory::FlushDeferredDeletes();
    }
}
}

namespace
{
TEST_F(EditorWindowsTest, SaveObjectFromTheMenuShowsWhatTheSaveCameTo)
{
    Write("GameObjectArchetypes/Probe.json", SpriteArchetype("Probe"));
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* object = state->GetLevel()->CreateObject("Probe");
    ASSERT_NE(object, nullptr);
    state->SelectObject(object);
    Frame();

    struct Case { bool fault; const char* message; };
    // The blocked save goes first, and the second row clears the folder away, so the success
    // message must replace the failure's.
    for (const Case& c : {Case{true, "Probe was not saved: "}, Case{false, "Probe has been saved!"}})
    {
        SCOPED_TRACE(c.message);
        if (c.fault)
            fs::create_directories("GameObjectArchetypes/temp.test");
        else
            fs::remove_all("GameObjectArchetypes/temp.test");
        ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
        ASSERT_NE(viewer, nullptr);
        // The menu bar's rectangle gives the height to click at, and 15 pixels in from its left
        // edge is on the first title.
        const ImRect bar = viewer->MenuBarRect();
        Click(ImVec2(bar.Min.x + 15.0f, (bar.Min.y + bar.Max.y) * 0.5f));   // "File"
        // Dear ImGui names its menu windows by depth, and this is the one for a menu opened from a
        // menu bar. The record outlives the menu, hence the check that it is active.
        ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->Active) << "the File menu did not open";
        const ImVec2 item = Find("##Menu_00", ImHashStr("Save Object", 0, menu->ID));
        ASSERT_GE(item.x, 0.0f) << "no Save Object item";
        Click(item);
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        ASSERT_NE(modal, nullptr);
        EXPECT_STREQ(modal->Name, "Saved Object");
        // Searching backwards from position 0 can match nowhere but at the start, so this asks
        // whether the message begins with the text.
        EXPECT_EQ(state->GetWindows().properties.savedMessage.rfind(c.message, 0), 0u)
            << state->GetWindows().properties.savedMessage;
        ImGui::ClosePopupToLevel(0, true);
        Frame();
    }

    // "Copy to New Object": a name typed and Enter; the result stays on show.
    struct CopyCase { const char* name; const char* message; bool written; };
    // Both rows use one name: the first writes the file, and the second is refused because the
    // first did.
    for (const CopyCase& c : {CopyCase{"ProbeCopy", "ProbeCopy has been saved!", true},
                              CopyCase{"ProbeCopy", "Not copied: ", false}})
    {
        SCOPED_TRACE(c.message);
        // Read for the second row, where the refused copy must leave the file as it was. The first
        // row does not use it.
        const std::string before = Read("GameObjectArchetypes/ProbeCopy.json");
        ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
        const ImRect bar = viewer->MenuBarRect();
        Click(ImVec2(bar.Min.x + 15.0f, (bar.Min.y + bar.Max.y) * 0.5f));
        ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
        ASSERT_NE(menu, nullptr);
        const ImVec2 item = Find("##Menu_00", ImHashStr("Copy to New Object", 0, menu->ID));
        ASSERT_GE(item.x, 0.0f) << "no Copy to New Object item";
        Click(item);
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        ASSERT_NE(modal, nullptr);
        ASSERT_STREQ(modal->Name, "Copy Object");
        const ImVec2 field = Find("Copy Object", ImHashStr("Name", 0, modal->ID));
        ASSERT_GE(field.x, 0.0f) << "no Name field";
        // The click gives the field the focus, without which the typed name would be lost.
        Click(field);
        Type(c.name);
        PressKey(GLFW_KEY_ENTER);
        EXPECT_EQ(state->GetWindows().properties.copyMessage.rfind(c.message, 0), 0u)
            << state->GetWindows().properties.copyMessage;
        EXPECT_TRUE(fs::exists("GameObjectArchetypes/ProbeCopy.json"));
        if (!c.written)
            EXPECT_EQ(Read("GameObjectArchetypes/ProbeCopy.json"), before);
        // The dialog has to stay open after Enter, whether the copy worked or not, since it is
        // where the result is shown. Closing it is left to the test, so the next row can reach the
        // menu again.
        EXPECT_STREQ(ImGui::GetTopMostPopupModal() ? ImGui::GetTopMostPopupModal()->Name : "", "Copy Object");
        ImGui::ClosePopupToLevel(0, true);
        Frame();
    }
}
}
