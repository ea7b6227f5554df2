#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "particles/ParticleEffect.h"

// Shows one random cell of the particle's sprite sheet: "# Rows" x "# Columns" cells, numbered row
// by row from the top, of which the first "# Frames" may be shown. The counts are corrected (at
// least 1, frames at most rows x columns) at each emission and the cell rectangles rebuilt when
// they change. A sheet of more than MaxCells cells is refused: reported once, naming the
// archetype, and the particles keep the cell they show.
class RandUVEffect : public ParticleEffect
{
public:
    static constexpr long long MaxCells = 256 * 256;

    explicit RandUVEffect(EmitterComponent* owner);
    void OnEmit(GameObject* particle) override;

    int rows = 0;
    int columns = 0;
    int frames = 0;
    int builtRows = 0;
    int builtColumns = 0;
    // Minimum u, minimum v, maximum u, maximum v of each usable cell, in cell order.
    std::vector<glm::vec4> cells;

private:
    // The counts last reported as too many, so that each refused sheet is reported once.
    int refusedRows = 0;
    int refusedColumns = 0;

    RTTR_ENABLE(ParticleEffect)
};

void RegisterRandUVEffect();
