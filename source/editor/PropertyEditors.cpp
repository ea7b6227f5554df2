#include "editor/PropertyEditors.h"

#include <cstring>
#include <exception>
#include <vector>

#include <glm/glm.hpp>
#include <imgui.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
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

void PropertyEditors::ShowPropertyWidget(const rttr::property& property, rttr::instance instance,
                                         const rttr::type& classType)
{
    const std::string label = property.get_name().to_string();
    const rttr::variant value = property.get_value(instance);
    if (!value.is_valid())
        return;
    switch (WidgetFor(property.get_type()))
    {
    case Widget::Float:
    {
        float f = value.get_value<float>();
        if (ImGui::InputFloat(label.c_str(), &f, 0.0f, 0.0f, "%.3f"))
            property.set_value(instance, f);
        break;
    }
    case Widget::Text:
    {
        char buffer[100];
        Fill(buffer, value.get_value<std::string>());
        if (ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
        {
            property.set_value(instance, std::string(buffer));
            // A component takes a new text in by initialising again.
            const rttr::method init = classType.get_method("Init");
            if (init.is_valid() && init.get_parameter_infos().empty())
                init.invoke(instance);
        }
        break;
    }
    case Widget::Int:
    {
        int i = value.get_value<int>();
        if (ImGui::InputInt(label.c_str(), &i, 1, 100))
            property.set_value(instance, i);
        break;
    }
    case Widget::Bool:
    {
        bool b = value.get_value<bool>();
        if (ImGui::Checkbox(label.c_str(), &b))
            property.set_value(instance, b);
        break;
    }
    case Widget::Vec2:
    {
        glm::vec2 v = value.get_value<glm::vec2>();
        if (ImGui::InputFloat2(label.c_str(), &v.x, "%.3f"))
            property.set_value(instance, v);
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
    for (const rttr::property& property : componentType.get_properties())
    {
        const std::string name = property.get_name().to_string();
        if (name == "componentName")
            continue;

        if (name == "Current Sprite Path")
        {
            ImGui::TextUnformatted("Current Sprite");
            if (auto* sprite = dynamic_cast<SpriteComponent*>(component))
                sprite->ShowTexturePreview();
            if (AcceptSpriteDrop())
                DropOnSprite(component, editor.GetWindows().dragSpritePath);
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
                    const SaveResult saved = SaveArchetype(particle);
                    if (!saved.saved)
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
                DropOnAnimation(component, editor.GetWindows().dragSpritePath);
        }
        else if (name == "Tint")
        {
            const rttr::variant value = property.get_value(instance);
            if (value.is_type<glm::vec4>())
            {
                glm::vec4 tint = value.get_value<glm::vec4>();
                if (ImGui::ColorEdit4("Tint", &tint.x, ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf))
                    property.set_value(instance, tint);
            }
        }
        else if (name == "Line Segments")
        {
            if (auto* collider = dynamic_cast<LineColliderComponent*>(component))
            {
                std::vector<lineSegment*> segments = collider->segments;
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
                    property.set_value(instance, segments);
                if (ImGui::Button("Add Line"))
                    collider->AddSegment();
            }
        }

        ShowPropertyWidget(property, instance, componentType);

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
                    if (!property.set_value(instance, made))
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
                        if (effectType.is_valid())
                            for (const rttr::property& effectProperty : effectType.get_properties())
                                ShowPropertyWidget(effectProperty, effectInstance, effectType);
                        effect->ShowEditor();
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
