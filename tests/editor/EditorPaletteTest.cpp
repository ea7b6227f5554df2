// The Tileset window's palette over the game's own palette file and archetypes, with the
// prototypes made first by a loading thread, as the game's preloading makes them before the
// editor is ever opened; the buttons drawn in a real Dear ImGui frame and read back as pixels.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <glad/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "editor/GSCreateLevel.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"
#include "serialization/ArchetypeFile.h"
#include "support/GLTestContext.h"
#include "EditorFixture.h"

namespace
{
// Every palette archetype's prototype made on a thread that is not the main one, the way a level
// read in the background makes them: their sprites are never set up.
void MakePrototypesOffTheMainThread(const std::vector<std::string>& names)
{
    std::thread loader([&names] {
        for (const std::string& name : names)
            delete GameObjectFactory::CreateDetachedObject(name, true);
    });
    loader.join();
}

// One palette button as drawn: its image's quad on the screen and the texture it samples.
struct DrawnIcon
{
    unsigned texture = 0;
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    ImVec2 uvMin{1e9f, 1e9f}, uvMax{-1e9f, -1e9f};
};

// The textured quads of the Tileset window, in drawing order (each image is one quad of its own
// texture; the window's frame and text sample the font atlas).
std::vector<DrawnIcon> DrawnIcons(ImTextureID fontAtlas)
{
    std::vector<DrawnIcon> icons;
    ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l)
    {
        const ImDrawList* list = data->CmdLists[l];
        if (list->_OwnerName == nullptr || std::string(list->_OwnerName) != "Tileset")
            continue;
        for (const ImDrawCmd& cmd : list->CmdBuffer)
        {
            if (cmd.UserCallback || cmd.TextureId == fontAtlas)
                continue;
            for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6)
            {
                DrawnIcon icon;
                icon.texture = static_cast<unsigned>(reinterpret_cast<intptr_t>(cmd.TextureId));
                for (unsigned k = 0; k < 6; ++k)
                {
                    const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i + k] + cmd.VtxOffset];
                    icon.min = ImVec2(std::min(icon.min.x, v.pos.x), std::min(icon.min.y, v.pos.y));
                    icon.max = ImVec2(std::max(icon.max.x, v.pos.x), std::max(icon.max.y, v.pos.y));
                    icon.uvMin = ImVec2(std::min(icon.uvMin.x, v.uv.x), std::min(icon.uvMin.y, v.uv.y));
                    icon.uvMax = ImVec2(std::max(icon.uvMax.x, v.uv.x), std::max(icon.uvMax.y, v.uv.y));
                }
                icons.push_back(icon);
            }
        }
    }
    return icons;
}

// Each palette entry of the shipped palette file is its archetype's sprite: the same image and the
// same region of it, whoever made the prototype first.
TEST_F(EditorStateTest, PaletteIconsAreTheArchetypesSpriteRegions)
{
    const std::vector<std::string> words = GSCreateLevel::ReadTilesetNames("Source/Tileset.txt");
    ASSERT_GE(words.size(), 2u);
    MakePrototypesOffTheMainThread(words);
    // As in the game: the prototypes' own sprites were never set up, their meshes name no texture.
    for (const std::string& word : words)
    {
        GameObject* prototype = GameObjectFactory::FindPrototype(word);
        ASSERT_NE(prototype, nullptr) << word;
        EXPECT_EQ(prototype->Get<SpriteComponent>()->GetMesh().GetTextureId(), 0u) << word;
    }
    GSCreateLevel* state = Enter();
    ASSERT_EQ(state->GetPalette().size(), words.size()) << state->GetError();
    const std::vector<GSCreateLevel::PaletteIcon>& icons = state->GetPaletteIcons();
    ASSERT_EQ(icons.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i)
    {
        SCOPED_TRACE(words[i]);
        std::unique_ptr<GameObject> archetype(LoadArchetypeFile(words[i], false, true));
        ASSERT_NE(archetype, nullptr);
        SpriteComponent* sprite = archetype->Get<SpriteComponent>();
        ASSERT_NE(sprite, nullptr);
        Texture expected(sprite->GetSpritePath(), true);
        GSCreateLevel::PaletteIcon icon = icons[i];
        EXPECT_NE(icon.texture.GetId(), 0u) << "the icon names no texture";
        EXPECT_EQ(icon.texture.GetId(), expected.GetId());
        EXPECT_EQ(icon.min, sprite->u);
        EXPECT_EQ(icon.max, sprite->v);
    }
}

// Drawn, no button is black, and two entries that show different regions of one tileset show
// different pictures.
TEST_F(EditorStateTest, PaletteButtonsShowTheirOwnTiles)
{
    const std::vector<std::string> words = GSCreateLevel::ReadTilesetNames("Source/Tileset.txt");
    MakePrototypesOffTheMainThread(words);
    GSCreateLevel* state = Enter();
    ASSERT_EQ(state->GetPalette().size(), words.size()) << state->GetError();
    state->SetMode(GSCreateLevel::Mode::Tileset);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame();
    // The frame's picture is read before the next frame draws over it.
    const std::vector<DrawnIcon> drawn = DrawnIcons(ImGui::GetIO().Fonts->TexID);
    ASSERT_EQ(drawn.size(), words.size());

    std::map<std::tuple<unsigned, float, float>, std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        SCOPED_TRACE(words[i]);
        const DrawnIcon& icon = drawn[i];
        const int x = static_cast<int>(icon.min.x) + 2, y = static_cast<int>(icon.min.y) + 2;
        const int w = static_cast<int>(icon.max.x - icon.min.x) - 4, h = static_cast<int>(icon.max.y - icon.min.y) - 4;
        ASSERT_GT(w, 32);
        ASSERT_GT(h, 32);
        const std::vector<uint8_t> pixels = GLTestContext::Pixels(x, y, w, h);
        int brightest = 0;
        for (size_t p = 0; p < pixels.size(); p += 4)
            brightest = std::max({brightest, int(pixels[p]), int(pixels[p + 1]), int(pixels[p + 2])});
        // A button that names no texture samples black: (0, 0, 0) over all of it. The darkest
        // tile (a pit) still has a lighter rim.
        EXPECT_GT(brightest, 8) << "a black button";
        pictures[{icon.texture, icon.uvMin.x, icon.uvMin.y}] = pixels;
    }
    // One picture per region shown: the entries of one tileset do not all look alike.
    std::map<unsigned, std::vector<std::vector<uint8_t>>> byTexture;
    for (const auto& [key, pixels] : pictures)
        byTexture[std::get<0>(key)].push_back(pixels);
    for (const auto& [texture, shown] : byTexture)
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_NE(shown[a], shown[b]) << "two regions of texture " << texture << " look alike";
}
}
