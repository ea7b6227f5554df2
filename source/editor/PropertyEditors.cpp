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
        TraceDetail("Level editor: " + message);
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
        // A setter of any component runs here, inside the ImGui frame: whatever it throws must
        // end as a refusal, never unwind through the widgets.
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
        // Nothing may unwind through ImGui (a C-style library) with its stacks left open.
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
    {
        char buffer[100];
        Fill(buffer, value.get_value<std::string>());
        if (ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
        {
            // A component takes a new text in by initialising again; one that cannot start with
            // it gets its old text back and starts with that.
            const rttr::method init = classType.get_method("Init");
            const bool initialises = init.is_valid() && init.get_parameter_infos().empty();
            const std::string text = buffer;
            Change(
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
        break;
    }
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
        // The value before this pass's change: what a refused change goes back to.
        const rttr::variant before = property.get_value(instance);
        const auto putBack = [&] {
            if (before.is_valid())
                property.set_value(instance, before);
        };

        if (name == "Current Sprite Path")
        {
            ImGui::TextUnformatted("Current Sprite");
            if (auto* sprite = dynamic_cast<SpriteComponent*>(component))
                sprite->ShowTexturePreview();
            if (AcceptSpriteDrop())
            {
                auto* sprite = dynamic_cast<SpriteComponent*>(component);
                const std::string old = sprite ? sprite->GetSpritePath() : std::string();
                Change(
                    owner, name, [&] { DropOnSprite(component, editor.GetWindows().dragSpritePath); },
                    [&] { DropOnSprite(component, old); });
            }
        }
        else if (name == "Max Particle Lifetime")
        {
            auto* emitter = dynamic_cast<EmitterComponent*>(component);
            GameObject* particle = emitter && !emitter->GetParticles().empty() ? emitter->GetParticles().front().object
                                                                                : nullptr;
            if (particle)
            {
                ImGui::SameLine();
                if (ImGui::Button("Save Object"))
                {
                    const std::string archetype = particle->GetArchetypeName();
                    const FileResult saved = SaveArchetype(particle);
                    if (!saved.Done())
                        editor.ReportError(archetype + " was not saved: " + saved.message);
                    else
                    {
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
                    particle = emitter->GetParticles().empty() ? nullptr : emitter->GetParticles().front().object;
                }
                if (particle && ImGui::TreeNode(particle->GetArchetypeName().c_str()))
                {
                    editor.GetWindows().properties.ShowComponents(editor, particle, std::string());
                    ImGui::TreePop();
                }
            }
        }
        else if (name == "Animation Filepath")
        {
            ImGui::TextUnformatted("Current Animation");
            GameObject* selection = editor.GetSelectedObject();
            if (auto* sprite = selection ? selection->Get<SpriteComponent>() : nullptr)
                sprite->ShowTexturePreview();
            if (AcceptSpriteDrop())
                Change(owner, name, [&] { DropOnAnimation(component, editor.GetWindows().dragSpritePath); }, putBack);
        }
        else if (name == "Tint")
        {
            const rttr::variant value = property.get_value(instance);
            if (value.is_type<glm::vec4>())
            {
                glm::vec4 tint = value.get_value<glm::vec4>();
                if (ImGui::ColorEdit4("Tint", &tint.x, ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf))
                    Change(owner, name, [&] { property.set_value(instance, tint); }, putBack);
            }
        }
        else if (name == "Line Segments")
        {
            if (auto* collider = dynamic_cast<LineColliderComponent*>(component))
            {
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
                    Change(
                        owner, name, [&] { property.set_value(instance, segments); },
                        [&] {
                            for (size_t i = 0; i < segments.size(); ++i)
                                if (segments[i])
                                    *segments[i] = points[i];
                            property.set_value(instance, segments);
                        });
                if (ImGui::Button("Add Line"))
                    Change(owner, name, [&] { collider->AddSegment(); });
            }
        }

        ShowPropertyWidget(property, instance, componentType, owner);

        const rttr::type type = property.get_type();
        if (type == rttr::type::get<MenuAction*>())
        {
            const rttr::variant value = property.get_value(instance);
            MenuAction* action = value.is_valid() ? value.get_value<MenuAction*>() : nullptr;
            char buffer[100];
            Fill(buffer, action ? action->name : std::string());
            if (ImGui::InputText(name.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
            {
                if (MenuAction* made = MakeMenuAction(buffer))
                {
                    bool taken = false;
                    Change(owner, name, [&] { taken = property.set_value(instance, made); }, putBack);
                    if (!taken)
                        delete made;
                }
            }
        }
        else if (type == rttr::type::get<EffectList>())
        {
            const bool onEmit = name == "On Emit Effects";
            if (ImGui::TreeNode(onEmit ? "On Emit Effects" : "On Update Effects"))
            {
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
                        const rttr::type effectType = rttr::type::get_by_name(effect->name);
                        rttr::instance effectInstance(effect);
                        Owner effectOwner = owner;
                        effectOwner.component += ", " + effect->name;
                        if (effectType.is_valid())
                            for (const rttr::property& effectProperty : effectType.get_properties())
                                ShowPropertyWidget(effectProperty, effectInstance, effectType, effectOwner);
                        DrawGuarded(effectOwner, effect->name, [effect] { effect->ShowEditor(); });
                        ImGui::TreePop();
                    }
                    ImGui::PopID();
                }
                ImGui::TreePop();
            }
        }
    }

    if (deletePressed)
        ImGui::OpenPopup("Delete Effect");
    if (GSCreateLevel::BeginCentredModal("Delete Effect"))
    {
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
}
