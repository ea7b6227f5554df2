#include "editor/PropertyEditors.h"

#include <cstring>
#include <exception>
#include <vector>

#include <glm/glm.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "editor/EditorWindows.h"
#include "editor/GSCreateLevel.h"
#include "graphics/AnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/Particle.h"
#include "particles/ParticleEffect.h"
#include "physics/ColliderComponent.h"
#include "physics/LineColliderComponent.h"
#include "serialization/ArchetypeFile.h"
#include "ui/MenuAction.h"

namespace
{
using EffectList = std::vector<ParticleEffect*>;

// A text for a 100-character field: longer texts show cut to 99.
void Fill(char (&buffer)[100], const std::string& text)
{
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
}

// The menu action of that class name, or null when reflection makes none.
MenuAction* MakeMenuAction(const std::string& className)
{
    const rttr::type type = rttr::type::get_by_name(className);
    if (!type.is_valid() || !type.is_derived_from<MenuAction>())
        return nullptr;
    rttr::variant made = type.create();
    if (!made.is_valid() || !made.get_type().is_pointer())
        return nullptr;
    bool ok = false;
    MenuAction* action = made.convert<MenuAction*>(&ok);
    return ok ? action : nullptr;
}

bool AcceptSpriteDrop()
{
    bool dropped = false;
    if (ImGui::BeginDragDropTarget())
    {
        dropped = ImGui::AcceptDragDropPayload("Sprite") != nullptr;
        ImGui::EndDragDropTarget();
    }
    return dropped;
}
}

PropertyEditors::Widget PropertyEditors::WidgetFor(const rttr::type& type)
{
    if (type == rttr::type::get<float>())
        return Widget::Float;
    if (type == rttr::type::get<std::string>())
        return Widget::Text;
    if (type == rttr::type::get<int>())
        return Widget::Int;
    if (type == rttr::type::get<bool>())
        return Widget::Bool;
    if (type == rttr::type::get<glm::vec2>())
        return Widget::Vec2;
    return Widget::None;
}

PropertyOwner PropertyOwner::Of(GSCreateLevel* editor, Component* component)
{
    PropertyOwner owner;
    owner.editor = editor;
    if (component)
    {
        owner.component = component->GetName() + ", " + component->GetComponentName();
        if (GameObject* parent = component->GetParent())
            owner.object = parent->GetName();
    }
    return owner;
}

namespace
{
void TellRefused(const PropertyEditors::Owner& owner, const std::string& property, const std::string& what)
{
    const std::string message = owner.object + " (" + owner.component + "), \"" + property + "\": " + what +
                                " (the value stays as it was)";
    if (owner.editor)
        owner.editor->ReportError(message);
    else
        ErrorTrace.Text(2, "Level editor: " + message);
}

void NoLog(void*, const char*, ...)
{
}
}

bool PropertyEditors::Change(const Owner& owner, const std::string& property, const std::function<void()>& change,
                             const std::function<void()>& undo)
{
    std::string what;
    try
    {
        change();
        return true;
    }
    catch (const std::exception& error)
    {
        what = error.what();
    }
    catch (...)
    {
        what = "an unknown error";
    }
    if (undo)
    {
        try
        {
            undo();
        }
        catch (...)
        {
            // What could not be put back stays as the refusing setter left it.
        }
    }
    TellRefused(owner, property, what);
    return false;
}

void PropertyEditors::DrawGuarded(const Owner& owner, const std::string& what, const std::function<void()>& draw)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = g.CurrentWindow;
    const int ids = window->IDStack.Size;
    const int tree = window->DC.TreeDepth;
    const int groups = g.GroupStack.Size;
    const int colours = g.ColorStack.Size;
    const int styles = g.StyleVarStack.Size;
    const int fonts = g.FontStack.Size;
    const int scopes = g.FocusScopeStack.Size;
    const int disabled = g.DisabledStackSize;
    const int itemFlags = g.ItemFlagsStack.Size;
    std::string problem;
    try
    {
        draw();
        return;
    }
    catch (const std::exception& error)
    {
        problem = error.what();
    }
    catch (...)
    {
        problem = "an unknown error";
    }
    // The widgets stopped half way: the popups, trees and scopes they opened are closed, so that
    // the rest of the frame draws as if they had finished.
    while (g.CurrentWindow && g.CurrentWindow != window)
    {
        ImGui::ErrorCheckEndWindowRecover(&NoLog);
        if (g.CurrentWindow->Flags & ImGuiWindowFlags_Popup)
            ImGui::EndPopup();
        else if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    while (g.GroupStack.Size > groups)
        ImGui::EndGroup();
    while (g.DisabledStackSize > disabled)
        ImGui::EndDisabled();
    while (g.ItemFlagsStack.Size > itemFlags)
        ImGui::PopItemFlag();
    while (g.FocusScopeStack.Size > scopes)
        ImGui::PopFocusScope();
    while (g.FontStack.Size > fonts)
        ImGui::PopFont();
    while (window->DC.TreeDepth > tree)
        ImGui::TreePop();
    while (window->IDStack.Size > ids)
        ImGui::PopID();
    if (g.ColorStack.Size > colours)
        ImGui::PopStyleColor(g.ColorStack.Size - colours);
    if (g.StyleVarStack.Size > styles)
        ImGui::PopStyleVar(g.StyleVarStack.Size - styles);
    TellRefused(owner, what, problem);
}

namespace
{
// A text field writes when Return is pressed. A component takes a new text in by initialising
// again; one that cannot start with it gets its old text back and starts with that.
void ShowTextWidget(const rttr::property& property, rttr::instance& instance, const rttr::type& classType,
                    const PropertyOwner& owner, const rttr::variant& value)
{
    const std::string label = property.get_name().to_string();
    char buffer[100];
    Fill(buffer, value.get_value<std::string>());
    if (!ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
        return;
    const rttr::method init = classType.get_method("Init");
    const bool initialises = init.is_valid() && init.get_parameter_infos().empty();
    const std::string text = buffer;
    PropertyEditors::Change(
        owner, label,
        [&] {
            property.set_value(instance, text);
            if (initialises)
                init.invoke(instance);
        },
        [&] {
            property.set_value(instance, value);
            if (initialises)
                init.invoke(instance);
        });
}
}

void PropertyEditors::ShowPropertyWidget(const rttr::property& property, rttr::instance instance,
                                         const rttr::type& classType, const Owner& owner)
{
    const std::string label = property.get_name().to_string();
    const rttr::variant value = property.get_value(instance);
    if (!value.is_valid())
        return;
    // Every write goes through the setter; one that throws leaves the old value in place.
    const auto write = [&](const rttr::variant& next) {
        Change(
            owner, label, [&] { property.set_value(instance, next); }, [&] { property.set_value(instance, value); });
    };
    switch (WidgetFor(property.get_type()))
    {
    case Widget::Float:
    {
        float f = value.get_value<float>();
        if (ImGui::InputFloat(label.c_str(), &f, 0.0f, 0.0f, "%.3f"))
            write(f);
        break;
    }
    case Widget::Text:
        ShowTextWidget(property, instance, classType, owner, value);
        break;
    case Widget::Int:
    {
        int i = value.get_value<int>();
        if (ImGui::InputInt(label.c_str(), &i, 1, 100))
            write(i);
        break;
    }
    case Widget::Bool:
    {
        bool b = value.get_value<bool>();
        if (ImGui::Checkbox(label.c_str(), &b))
            write(b);
        break;
    }
    case Widget::Vec2:
    {
        glm::vec2 v = value.get_value<glm::vec2>();
        if (ImGui::InputFloat2(label.c_str(), &v.x, "%.3f"))
            write(v);
        break;
    }
    case Widget::None:
        break;
    }
}

bool PropertyEditors::DeleteEffect(Component* component, int list, int index)
{
    auto* emitter = dynamic_cast<EmitterComponent*>(component);
    if (!emitter || (list != 0 && list != 1))
        return false;
    const EffectList& effects = list == 1 ? emitter->onEmitEffects : emitter->updateEffects;
    if (index < 0 || index >= static_cast<int>(effects.size()) || !effects[static_cast<size_t>(index)])
        return false;
    const std::string name = effects[static_cast<size_t>(index)]->name;
    if (list == 1)
        emitter->RemoveOnEmitEffect(name);
    else
        emitter->RemoveUpdateEffect(name);
    return true;
}

void PropertyEditors::DropOnSprite(Component* component, const std::string& path)
{
    if (auto* sprite = dynamic_cast<SpriteComponent*>(component))
    {
        sprite->SetSpritePath(path);
        sprite->Init();
    }
}

void PropertyEditors::DropOnAnimation(Component* component, const std::string& path)
{
    if (auto* animation = dynamic_cast<AnimationComponent*>(component))
        animation->LoadAnimationFile(path);
}

namespace
{
// What one property's editor works on: the component, the property, and the value it had before
// this frame's change (what a refused change goes back to).
struct PropertyField
{
    GSCreateLevel& editor;
    Component* component;
    rttr::instance& instance;
    const rttr::property& property;
    const std::string& name;
    const PropertyOwner& owner;
    rttr::variant before;

    void PutBack() const
    {
        if (before.is_valid())
            property.set_value(instance, before);
    }
};

// A sprite's image is shown and takes an image dropped from the Art tree.
void ShowSpriteDrop(const PropertyField& field)
{
    ImGui::TextUnformatted("Current Sprite");
    auto* sprite = dynamic_cast<SpriteComponent*>(field.component);
    if (sprite)
        sprite->ShowTexturePreview();
    if (!AcceptSpriteDrop())
        return;
    const std::string old = sprite ? sprite->GetSpritePath() : std::string();
    PropertyEditors::Change(
        field.owner, field.name,
        [&] { PropertyEditors::DropOnSprite(field.component, field.editor.GetWindows().dragSpritePath); },
        [&] { PropertyEditors::DropOnSprite(field.component, old); });
}

// "Save Object": the particle object's archetype is written, then every particle is made again
// from it.
void SaveParticleObject(GSCreateLevel& editor, EmitterComponent* emitter, GameObject* particle)
{
    const std::string archetype = particle->GetArchetypeName();
    const SaveResult saved = SaveArchetype(particle);
    if (!saved.saved)
    {
        editor.ReportError(archetype + " was not saved: " + saved.message);
        return;
    }
    try
    {
        GameObjectFactory::ReloadPrototype(archetype);
        emitter->SetParticleObject(archetype);
    }
    catch (const std::exception& error)
    {
        editor.ReportError(archetype + ": " + error.what());
    }
}

GameObject* FirstParticle(EmitterComponent* emitter)
{
    return emitter && !emitter->GetParticles().empty() ? emitter->GetParticles().front().object : nullptr;
}

// An emitter's particle object: "Save Object" and the particle's own components.
void ShowParticleObject(const PropertyField& field)
{
    auto* emitter = dynamic_cast<EmitterComponent*>(field.component);
    GameObject* particle = FirstParticle(emitter);
    if (!particle)
        return;
    ImGui::SameLine();
    if (ImGui::Button("Save Object"))
    {
        SaveParticleObject(field.editor, emitter, particle);
        particle = FirstParticle(emitter);
    }
    if (particle && ImGui::TreeNode(particle->GetArchetypeName().c_str()))
    {
        field.editor.GetWindows().properties.ShowComponents(field.editor, particle, std::string());
        ImGui::TreePop();
    }
}

// An animation shows the selection's sprite and takes a sheet dropped from the Art tree.
void ShowAnimationDrop(const PropertyField& field)
{
    ImGui::TextUnformatted("Current Animation");
    GameObject* selection = field.editor.GetSelectedObject();
    if (auto* sprite = selection ? selection->Get<SpriteComponent>() : nullptr)
        sprite->ShowTexturePreview();
    if (AcceptSpriteDrop())
        PropertyEditors::Change(
            field.owner, field.name,
            [&] { PropertyEditors::DropOnAnimation(field.component, field.editor.GetWindows().dragSpritePath); },
            [&] { field.PutBack(); });
}

void ShowTint(const PropertyField& field)
{
    const rttr::variant value = field.property.get_value(field.instance);
    if (!value.is_type<glm::vec4>())
        return;
    glm::vec4 tint = value.get_value<glm::vec4>();
    if (ImGui::ColorEdit4("Tint", &tint.x, ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf))
        PropertyEditors::Change(
            field.owner, field.name, [&] { field.property.set_value(field.instance, tint); },
            [&] { field.PutBack(); });
}

// Two point fields per line, then "Add Line".
void ShowLineSegments(const PropertyField& field)
{
    auto* collider = dynamic_cast<LineColliderComponent*>(field.component);
    if (!collider)
        return;
    std::vector<lineSegment*> segments = collider->segments;
    // The fields write into the segments themselves: a refused list gets its points back.
    std::vector<lineSegment> points;
    for (lineSegment* segment : segments)
        points.push_back(segment ? *segment : lineSegment());
    bool changed = false;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        lineSegment* segment = segments[i];
        if (!segment)
            continue;
        const std::string line = "Line " + std::to_string(i);
        float first[2] = {segment->x1, segment->y1};
        float second[2] = {segment->x2, segment->y2};
        if (ImGui::InputFloat2((line + " Point 1").c_str(), first, "%.3f"))
        {
            segment->x1 = first[0];
            segment->y1 = first[1];
            changed = true;
        }
        if (ImGui::InputFloat2((line + " Point 2").c_str(), second, "%.3f"))
        {
            segment->x2 = second[0];
            segment->y2 = second[1];
            changed = true;
        }
    }
    if (changed)
        PropertyEditors::Change(
            field.owner, field.name, [&] { field.property.set_value(field.instance, segments); },
            [&] {
                for (size_t i = 0; i < segments.size(); ++i)
                    if (segments[i])
                        *segments[i] = points[i];
                field.property.set_value(field.instance, segments);
            });
    if (ImGui::Button("Add Line"))
        PropertyEditors::Change(field.owner, field.name, [&] { collider->AddSegment(); });
}

// The properties that get an editor of their own, drawn before their generic widget.
using SpecialEditor = void (*)(const PropertyField&);
struct NamedEditor
{
    const char* name;
    SpecialEditor show;
};
const NamedEditor SpecialEditors[] = {
    {"Current Sprite Path", &ShowSpriteDrop},
    {"Max Particle Lifetime", &ShowParticleObject},
    {"Animation Filepath", &ShowAnimationDrop},
    {"Tint", &ShowTint},
    {"Line Segments", &ShowLineSegments},
};

SpecialEditor SpecialEditorFor(const std::string& name)
{
    for (const NamedEditor& entry : SpecialEditors)
        if (name == entry.name)
            return entry.show;
    return nullptr;
}

// A menu action is named by its class: a name typed and entered makes one of that class.
void ShowMenuActionField(const PropertyField& field)
{
    const rttr::variant value = field.property.get_value(field.instance);
    MenuAction* action = value.is_valid() ? value.get_value<MenuAction*>() : nullptr;
    char buffer[100];
    Fill(buffer, action ? action->name : std::string());
    if (!ImGui::InputText(field.name.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
        return;
    if (MenuAction* made = MakeMenuAction(buffer))
    {
        bool taken = false;
        PropertyEditors::Change(
            field.owner, field.name, [&] { taken = field.property.set_value(field.instance, made); },
            [&] { field.PutBack(); });
        if (!taken)
            delete made;
    }
}

// One effect's node: its reflected fields, then the effect's own editor.
void ShowEffectFields(ParticleEffect* effect, const PropertyOwner& owner)
{
    const rttr::type effectType = rttr::type::get_by_name(effect->name);
    rttr::instance effectInstance(effect);
    PropertyOwner effectOwner = owner;
    effectOwner.component += ", " + effect->name;
    if (effectType.is_valid())
        for (const rttr::property& effectProperty : effectType.get_properties())
            PropertyEditors::ShowPropertyWidget(effectProperty, effectInstance, effectType, effectOwner);
    PropertyEditors::DrawGuarded(effectOwner, effect->name, [effect] { effect->ShowEditor(); });
}
}

void PropertyEditors::ShowSpecialProperty(GSCreateLevel& editor, const rttr::type& componentType,
                                          Component* component, rttr::instance instance)
{
    bool deletePressed = false;
    const Owner owner = Owner::Of(&editor, component);
    for (const rttr::property& property : componentType.get_properties())
    {
        const std::string name = property.get_name().to_string();
        if (name == "componentName")
            continue;
        const PropertyField field{editor, component, instance, property, name, owner, property.get_value(instance)};
        if (SpecialEditor show = SpecialEditorFor(name))
            show(field);

        ShowPropertyWidget(property, instance, componentType, owner);

        const rttr::type type = property.get_type();
        if (type == rttr::type::get<MenuAction*>())
            ShowMenuActionField(field);
        else if (type == rttr::type::get<EffectList>())
            deletePressed = ShowEffectList(property, instance, name, component, owner) || deletePressed;
    }
    if (deletePressed)
        ImGui::OpenPopup("Delete Effect");
    ShowDeleteEffectPopup(component);
}

bool PropertyEditors::ShowEffectList(const rttr::property& property, rttr::instance& instance,
                                     const std::string& name, Component* component, const Owner& owner)
{
    const bool onEmit = name == "On Emit Effects";
    if (!ImGui::TreeNode(onEmit ? "On Emit Effects" : "On Update Effects"))
        return false;
    bool deletePressed = false;
    const rttr::variant value = property.get_value(instance);
    const EffectList effects = value.is_valid() ? value.get_value<EffectList>() : EffectList();
    for (size_t i = 0; i < effects.size(); ++i)
    {
        ParticleEffect* effect = effects[i];
        if (!effect)
            continue;
        ImGui::PushID(static_cast<int>(i));
        const bool open = ImGui::TreeNode(effect->name.c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 70.0f);
        if (ImGui::Button(("Delete##deletebutton" + std::to_string(i)).c_str()))
        {
            effectDeleteIndex = static_cast<int>(i);
            effectDeleteList = onEmit ? 1 : 0;
            effectDeleteEmitter = component;
            deletePressed = true;
        }
        if (open)
        {
            ShowEffectFields(effect, owner);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::TreePop();
    return deletePressed;
}

// Asks before the effect chosen leaves its emitter; only "No" when that effect is gone already.
void PropertyEditors::ShowDeleteEffectPopup(Component* component)
{
    if (!GSCreateLevel::BeginCentredModal("Delete Effect"))
        return;
    auto* emitter = effectDeleteEmitter == component ? dynamic_cast<EmitterComponent*>(component) : nullptr;
    const EffectList* effects = nullptr;
    if (emitter)
        effects = effectDeleteList == 1 ? &emitter->onEmitEffects : effectDeleteList == 0 ? &emitter->updateEffects
                                                                                         : nullptr;
    const bool valid = effects && effectDeleteIndex >= 0 && effectDeleteIndex < static_cast<int>(effects->size()) &&
                       (*effects)[static_cast<size_t>(effectDeleteIndex)];
    if (valid)
    {
        const std::string effectName = (*effects)[static_cast<size_t>(effectDeleteIndex)]->name;
        ImGui::TextUnformatted(("Are you sure you want to delete " + effectName + "?").c_str());
        if (ImGui::Button("Yes"))
        {
            DeleteEffect(emitter, effectDeleteList, effectDeleteIndex);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
    }
    if (ImGui::Button("No"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
