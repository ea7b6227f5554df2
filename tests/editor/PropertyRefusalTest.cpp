// A value a property's setter refuses, typed, clicked, dragged or picked in the Property Viewer of
// the running editor: the "Error" modal names the object, the component and the property, the
// value stays as it was, and the editor goes on drawing its frames.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "editor/EditorFilesWindow.h"
#include "editor/GSCreateLevel.h"
#include "levels/Level.h"
#include "EditorFixture.h"
#include "support/GLTestContext.h"
#include "ui/MenuAction.h"

namespace
{
// Every setter throws, as a setter that checks its value does for a bad one.
class RefusingComponent : public Component
{
public:
    // The base class gets the type name and name gets the instance name. OpenNode's label and the
    // expected error text both put them together as "Refusing, RefusingComponent".
    explicit RefusingComponent(GameObject* parent) : Component(parent, "RefusingComponent") { name = "Refusing"; }
    float GetNumber() const { return number; }
    void SetNumber(float) { throw std::runtime_error("no such number"); }
    int GetCount() const { return count; }
    void SetCount(int) { throw std::runtime_error("no such count"); }
    bool GetFlag() const { return flag; }
    void SetFlag(bool) { throw std::runtime_error("no such flag"); }
    std::string GetText() const { return text; }
    void SetText(std::string) { throw std::runtime_error("no such text"); }
    glm::vec2 GetVector() const { return vector; }
    void SetVector(glm::vec2) { throw std::runtime_error("no such vector"); }
    glm::vec4 GetTint() const { return tint; }
    void SetTint(glm::vec4) { throw std::runtime_error("no such colour"); }
    // Returns null whatever is set, so the row for this property has no stored value to compare
    // and relies on the error alone.
    MenuAction* GetAction() const { return nullptr; }
    void SetAction(MenuAction*) { throw std::runtime_error("no such action"); }
    // Its own widgets: a combo whose choice goes through a setter too.
    void ShowEditor() override
    {
        // A refused choice throws between BeginCombo and EndCombo, so EndCombo is skipped and
        // ImGui is left inside the open popup. Whatever calls ShowEditor has to unwind that before
        // it can draw on.
        if (ImGui::BeginCombo("Refused Choice", choice == 0 ? "First" : "Second"))
        {
            if (ImGui::Selectable("First", choice == 0))
                SetChoice(0);
            if (ImGui::Selectable("Second", choice == 1))
                SetChoice(1);
            ImGui::EndCombo();
        }
    }
    void SetChoice(int) { throw std::runtime_error("no such choice"); }

    // The kept checks of the first test compare with these starting values, so change both
    // together. They must differ from what the test enters, such as 7 against 1.5 and 3, or an
    // accepted value would look like a refused one.
    float number = 1.5f;
    int count = 3;
    bool flag = false;
    std::string text = "kept";
    glm::vec2 vector{2.0f, 4.0f};
    glm::vec4 tint{0.5f, 0.5f, 0.5f, 1.0f};
    int choice = 0;
    RTTR_ENABLE(Component)
};

void RegisterRefusing()
{
    // A static local is initialised once per process, so repeated calls register the type a single
    // time. The property names double as the widget labels from which the test builds its ImGui
    // IDs.
    static const bool registered = [] {
        rttr::registration::class_<RefusingComponent>("RefusingComponent")
            .property("Refused Number", &RefusingComponent::GetNumber, &RefusingComponent::SetNumber)
            .property("Refused Count", &RefusingComponent::GetCount, &RefusingComponent::SetCount)
            .property("Refused Flag", &RefusingComponent::GetFlag, &RefusingComponent::SetFlag)
            .property("Refused Text", &RefusingComponent::GetText, &RefusingComponent::SetText)
            .property("Refused Vector", &RefusingComponent::GetVector, &RefusingComponent::SetVector)
            .property("Tint", &RefusingComponent::GetTint, &RefusingComponent::SetTint)
            .property("Refused Action", &RefusingComponent::GetAction, &RefusingComponent::SetAction);
        return true;
    }();
    (void)registered;
}

// Gives the ID that ImGui gives a label inside a scope: the parent's ID seeds the hash. A size of
// 0 makes ImHashStr read up to the terminating null.
ImGuiID Child(ImGuiID parent, const char* label)
{
    return ImHashStr(label, 0, parent);
}

// Matches PushID with an int, which hashes the number's bytes and not its digits. A literal 0
// lands here and not in the string overload, because int is an exact match while a null pointer
// needs a conversion.
ImGuiID Child(ImGuiID parent, int index)
{
    return ImHashData(&index, sizeof index, parent);
}

class PropertyRefusalTest : public EditorStateTest
{
protected:
    // The tree node of the object's component in the Property Viewer, opened.
    ImGuiID OpenNode(GameObject* object, Component* component)
    {
        // The window is found once it has been drawn, so callers select the object and run a frame
        // before they come here.
        ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
        const void* pointer = object;
        const std::vector<Component*>& components = object->GetComponents();
        int index = 0;
        // The component must be in the object's list; the search has no other end.
        while (components[static_cast<size_t>(index)] != component)
            ++index;
        const std::string label = component->GetName() + ", " + component->GetComponentName();
        // The ID repeats the viewer's nesting: window, object address, component index, label. For
        // the probe the last two are 0 and "Refusing, RefusingComponent". If the viewer nests
        // differently, this ID matches nothing and the widgets below it are not found.
        const ImGuiID node =
            ImHashStr(label.c_str(), 0, Child(ImHashData(&pointer, sizeof pointer, viewer->ID), index));
        // ImGui keeps a tree node's open state in the window's storage under the node's ID, so
        // writing 1 opens it without a click. The frame that follows draws the children, which
        // must happen before one of them can be located.
        viewer->StateStorage.SetInt(node, 1);
        Frame();
        return node;
    }

    // The "Error" modal is up with a text that holds every part; then it is closed again.
    void ExpectErrorShown(const std::vector<std::string>& parts)
    {
        Frame();
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        // A failed ASSERT leaves this helper but not the test that called it: the null modal is
        // not read, and the caller goes on with its next row.
        ASSERT_NE(modal, nullptr) << "no modal; error: " << editor->GetError();
        EXPECT_STREQ(modal->Name, "Error");
        for (const std::string& part : parts)
            EXPECT_NE(editor->GetError().find(part), std::string::npos) << part << " in: " << editor->GetError();
        // Closes from the bottom of the popup stack, so a combo that is still open goes together
        // with the modal. A modal left open would keep the mouse from the next row's widget.
        ImGui::ClosePopupToLevel(0, true);
        Frame();
    }
};

// Sends each row down one path: locate the widget by ID, act on it as a user would, check the
// component's field, then check and close the modal. The rows share one object and one opened
// node, so a row must leave both as it found them.
TEST_F(PropertyRefusalTest, EveryKindOfEditorShowsARefusedValueAndKeepsTheOldOne)
{
    RegisterRefusing();
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* object = GameObjectFactory::NewObject("Probe", false);
    auto* refusing = new RefusingComponent(object);
    object->AddComponent(refusing);
    state->SetSelectedObject(object);
    Frame();
    const ImGuiID node = OpenNode(object, refusing);

    enum class Act { Type, TypeEnter, Click, Drag, Pick };
    struct Case
    {
        const char* property;   // as the error names it
        ImGuiID id;             // the widget to act on
        Act act;
        const char* typed;
        const char* refusal;
        // Looks at the component's field directly, not at what the viewer shows. The lambdas
        // capture a local pointer by reference, so they must not outlive this test body.
        std::function<bool()> kept;
    };
    // The IDs follow the way ImGui builds its widgets. A plain field is its label; an integer
    // field with step buttons has an unlabelled input inside the label's scope; a vector puts the
    // index between them, so the x of "Refused Vector" is label, 0, "". The colour editor names
    // its first channel "##X".
    const Case cases[] = {
        {"Refused Number", Child(node, "Refused Number"), Act::Type, "7", "no such number",
         [&] { return refusing->number == 1.5f; }},
        {"Refused Count", Child(Child(node, "Refused Count"), ""), Act::Type, "7", "no such count",
         [&] { return refusing->count == 3; }},
        {"Refused Flag", Child(node, "Refused Flag"), Act::Click, "", "no such flag",
         [&] { return !refusing->flag; }},
        {"Refused Text", Child(node, "Refused Text"), Act::TypeEnter, "other", "no such text",
         [&] { return refusing->text == "kept"; }},
        {"Refused Vector", Child(Child(Child(node, "Refused Vector"), 0), ""), Act::Type, "7", "no such vector",
         [&] { return refusing->vector == glm::vec2(2.0f, 4.0f); }},
        // The colour's red channel dragged to the right.
        {"Tint", Child(Child(node, "Tint"), "##X"), Act::Drag, "", "no such colour",
         [&] { return refusing->tint == glm::vec4(0.5f, 0.5f, 0.5f, 1.0f); }},
        {"Refused Action", Child(node, "Refused Action"), Act::TypeEnter, "QuitGame", "no such action",
         [] { return true; }},
        // The component's own combo: the choice is refused inside the open combo.
        {"RefusingComponent", Child(node, "Refused Choice"), Act::Pick, "Second", "no such choice",
         [&] { return refusing->choice == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        const ImVec2 at = Locate("Property Viewer", c.id);
        ASSERT_GE(at.x, 0.0f) << "the widget is not drawn";
        switch (c.act)
        {
        case Act::Type:
        case Act::TypeEnter:
            TypeInto(at, c.typed, c.act == Act::TypeEnter);
            break;
        case Act::Click:
            ClickAt(at);
            break;
        case Act::Drag:
        {
            MouseTo(at);
            ImGuiIO& io = ImGui::GetIO();
            io.MouseDown[0] = true;
            // The press needs a frame of its own, so that ImGui makes the channel the active item
            // before the mouse moves. The moves then reach 10, 20, 30 and 40 pixels to the right.
            Frame();
            for (int step = 1; step <= 4; ++step)
                MouseTo(ImVec2(at.x + 10.0f * step, at.y));
            io.MouseDown[0] = false;
            Frame();
            break;
        }
        case Act::Pick:
        {
            ClickAt(at);
            // ImGui names a combo's popup by its depth, 00 being the outermost. The popup is a
            // window of its own, so the item's ID starts from the popup's ID and not from the tree
            // node's.
            ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
            ASSERT_NE(popup, nullptr);
            const ImVec2 item = Locate("##Combo_00", Child(popup->ID, c.typed));
            ASSERT_GE(item.x, 0.0f) << "the combo's item is not drawn";
            ClickAt(item);
            break;
        }
        }
        EXPECT_TRUE(c.kept());
        // The parts are searched for one by one, which leaves the wording between them free. The
        // first row needs the object with its component, "Refused Number" in quotes, and "no such
        // number".
        ExpectErrorShown({"Probe (Refusing, RefusingComponent)", std::string("\"") + c.property + "\"", c.refusal});
    }

    // The editor goes on: frames draw, the object and its component are still there.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(state->GetSelectedObject(), object);
    EXPECT_EQ(object->GetComponents().size(), 1u);
    // Deselecting and drawing a frame come before the delete, so that the viewer has let go of the
    // object by then.
    state->SetSelectedObject(nullptr);
    Frame();
    GameObjectFactory::DeferDelete(object);
}

TEST_F(PropertyRefusalTest, ShippedComponentsRefuseBadValuesWithoutEndingTheEditor)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    struct Case
    {
        const char* archetype;
        const char* component;   // instance name
        const char* property;
        int part;                // which field of a two-float field, -1 for one float
        const char* refusal;
    };
    const Case cases[] = {
        // A menu button's box with a negative half size.
        {"MainMenu_Play", "Menu", "HalfSize", 0, "Invalid size"},
        // A pool's maximum below its minimum.
        {"Enemy_Spitter", "Timer", "max", -1, "maximum must be greater"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        ASSERT_TRUE(EditorFilesWindow::OpenPreview(*state, c.archetype)) << state->GetError();
        Frame();
        GameObject* preview = state->GetSelectedObject();
        ASSERT_NE(preview, nullptr);
        Component* component = nullptr;
        for (Component* each : preview->GetComponents())
            if (each->GetName() == c.component)
                component = each;
        ASSERT_NE(component, nullptr);
        // RTTR looks up the run-time type behind the reference, so properties registered on the
        // derived class are found through a Component pointer.
        const rttr::property property = rttr::type::get(*component).get_property(c.property);
        ASSERT_TRUE(property.is_valid());
        // Both kinds read as two floats (a single float twice).
        auto read = [&] {
            const rttr::variant value = property.get_value(rttr::instance(component));
            return value.is_type<glm::vec2>() ? value.get_value<glm::vec2>() : glm::vec2(value.get_value<float>());
        };
        const glm::vec2 before = read();

        const ImGuiID node = OpenNode(preview, component);
        // A part of -1 puts the field's label directly below the node; part 0 goes through label,
        // index and the unlabelled input, which is the x of HalfSize.
        const ImGuiID field = c.part < 0 ? Child(node, c.property) : Child(Child(Child(node, c.property), c.part), "");
        const ImVec2 at = Locate("Property Viewer", field);
        ASSERT_GE(at.x, 0.0f) << "the field is not drawn";
        // One text serves both rows: -5 is a negative half size, and as a maximum it lies below
        // the pool's minimum.
        TypeInto(at, "-5", false);

        EXPECT_EQ(read(), before);
        ExpectErrorShown({preview->GetName() + " (" + c.component + ", ", std::string("\"") + c.property + "\"",
                          c.refusal});
        // The editor goes on with the level it edits.
        Frame();
        EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    }
}
}
