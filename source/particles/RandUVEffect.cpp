/*
 * Picks a random sprite sheet cell for each emitted particle and sets it as the sprite's UV
 * rectangle. OnEmit first corrects the counts, then refuses too large a sheet, and only then
 * rebuilds the cached cells if a count changed. The corrections are written into the registered
 * properties themselves, so later emissions start from the corrected values.
 */
#include "particles/RandUVEffect.h"

#include <string>

#include "core/GameObject.h"
#include "core/Utilities.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"

RandUVEffect::RandUVEffect(EmitterComponent* owner) : ParticleEffect(owner, "RandUVEffect", true)
{
}

void RandUVEffect::OnEmit(GameObject* particle)
{
    if (!particle)
        return;
    auto* sprite = particle->Get<SpriteComponent>();
    if (!sprite)
        return;
    if (rows < 1)
        rows = 1;
    if (columns < 1)
        columns = 1;
    if (frames < 1)
        frames = 1;
    // Counted wide: 65536 x 65536 would wrap an int to 0 cells.
    const long long sheet = static_cast<long long>(rows) * columns;
    if (sheet > MaxCells)
    {
        // The last refused pair is remembered, so the message text is not built again at every
        // emission.
        if (rows != refusedRows || columns != refusedColumns)
        {
            refusedRows = rows;
            refusedColumns = columns;
            ReportRefused("\"# Rows\" " + std::to_string(rows) + " x \"# Columns\" " + std::to_string(columns) +
                          " is more than " + std::to_string(MaxCells) + " cells; the particles keep their picture");
        }
        return;
    }
    // The cast fits an int because the sheet is at most MaxCells here.
    if (frames > sheet)
        frames = static_cast<int>(sheet);
    if (static_cast<int>(cells.size()) != frames || rows != builtRows || columns != builtColumns)
    {
        cells.resize(static_cast<size_t>(frames));
        const float r = static_cast<float>(rows);
        const float c = static_cast<float>(columns);
        for (int i = 0; i < frames; ++i)
        {
            const float row = static_cast<float>(i / columns);
            const float column = static_cast<float>(i % columns);
            // Row 0 is the top of the sheet, where v is largest. With 2 rows and 4 columns, cell 5
            // is row 1, column 1: u 0.25 to 0.5, v 0 to 0.5.
            cells[static_cast<size_t>(i)] =
                glm::vec4(column / c, (r - 1.0f - row) / r, (column + 1.0f) / c, (r - row) / r);
        }
        builtRows = rows;
        builtColumns = columns;
    }
    const glm::vec4& cell = cells[static_cast<size_t>(RandomInt(0, frames))];
    sprite->SetUV(glm::vec2(cell.x, cell.y), glm::vec2(cell.z, cell.w));
}

void RegisterRandUVEffect()
{
    using namespace rttr;
    RegisterEffectConverters<RandUVEffect>();
    registration::class_<RandUVEffect>("RandUVEffect")
        .constructor<EmitterComponent*>()
        .property("# Rows", &RandUVEffect::rows)
        .property("# Columns", &RandUVEffect::columns)
        .property("# Frames", &RandUVEffect::frames);
}
