/*
 * Keeps at most one archetype preview: setting a different one, or destroying the windows, hands
 * the old one to DeferDelete.
 */
#include "editor/EditorWindows.h"

#include "core/GameObjectFactory.h"
#include "graphics/DebugLines.h"

EditorWindows::EditorWindows() = default;

EditorWindows::~EditorWindows()
{
    SetPreview(nullptr);
}

void EditorWindows::SetPreview(GameObject* preview)
{
    if (previewObject && previewObject != preview)
        GameObjectFactory::DeferDelete(previewObject);
    previewObject = preview;
}
