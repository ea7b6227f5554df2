// Lights: the upload into the light-receiving program, read back from the program, and the
// lit and glowing frame.
#include <glad/gl.h>

#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/Shader.h"
#include "graphics/SpriteComponent.h"

namespace
{
int UniformInt(unsigned program, const char* name)
{
    // A failed query leaves the value untouched, so -1 tells an unknown uniform from a real 0.
    int value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

glm::vec4 UniformVec4(unsigned program, const char* name)
{
    // The same marker as in UniformInt; the four floats of a vec4 lie one after another, so GL can
    // write them from x on.
    glm::vec4 value(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), &value.x);
    return value;
}
}

// Adds one light manager to the graphics fixture. Tests change the lights, call manager->Update to
// upload them, and read the uniforms or the frame back.
class Lights : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (!manager)
            manager = new LightManager();
    }

    LightSourceComponent* AddLight(GameObject* object, float radius, float luminosity, glm::vec4 color)
    {
        auto* light = new LightSourceComponent(object);
        object->AddComponent(light);
        // The fields are filled before Init. The object was initialised by MakeSprite without this
        // light, so its update list has to be rebuilt before Update can reach the component.
        light->radius = radius;
        light->luminosity = luminosity;
        light->color = color;
        light->Init();
        object->BuildUpdateList();
        object->Update(0.0f);
        return light;
    }

    // Static because gtest makes a new fixture object for each test, while the manager is kept
    // across them.
    static LightManager* manager;
};
LightManager* Lights::manager = nullptr;

TEST_F(Lights, OnlyLightsThatAreOnWithLuminosityAreUploaded)
{
    const unsigned program = LightManager::LightShader->GetProgram();
    GameObject* a = MakeSprite("ArtAssets/Test/White.png", {100.0f, 50.0f}, {1.0f, 1.0f}, 0, "A");
    GameObject* b = MakeSprite("ArtAssets/Test/White.png", {-200.0f, 0.0f}, {1.0f, 1.0f}, 0, "B");
    GameObject* c = MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {1.0f, 1.0f}, 0, "C");
    LightSourceComponent* la = AddLight(a, 300.0f, 2.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    LightSourceComponent* lb = AddLight(b, 150.0f, -1.0f, {0.0f, 1.0f, 0.0f, 1.0f});
    LightSourceComponent* lc = AddLight(c, 150.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f});

    struct Case
    {
        const char* what;
        // Plain function pointers suffice, since the lambdas capture nothing. Each change works on
        // the state the case before left, so the order of the cases matters.
        void (*change)(LightSourceComponent*, LightSourceComponent*, LightSourceComponent*);
        int valid;
        // Expected lights[0], packed as x, y, radius, luminosity.
        glm::vec4 first;
    };
    const Case cases[] = {
        {"a and b (c has no luminosity; a negative one counts)", [](auto*, auto*, auto*) {}, 2, {100.0f, 50.0f, 300.0f, 2.0f}},
        {"a off", [](LightSourceComponent* a, auto*, auto*) { a->on = false; }, 1, {-200.0f, 0.0f, 150.0f, -1.0f}},
        {"a removed by id, back on", [](LightSourceComponent* a, auto*, auto*) {
             // Switched on again first, so that only the removal by id can explain why a is
             // absent.
             a->on = true;
             LightManager::RemoveLightById(a->GetLightId());
         }, 1, {-200.0f, 0.0f, 150.0f, -1.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        test.change(la, lb, lc);
        manager->Update(0.0f);
        EXPECT_EQ(UniformInt(program, "valid"), test.valid);
        EXPECT_EQ(UniformVec4(program, "lights[0]"), test.first);
    }
    // The arrays are packed without gaps: with a gone, b moves from index 1 to index 0, and its
    // green moves with it.
    EXPECT_EQ(UniformVec4(program, "colors[0]"), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));

    // Nothing on: "valid" is 0 and the arrays keep what they had.
    lb->on = false;
    manager->Update(0.0f);
    EXPECT_EQ(UniformInt(program, "valid"), 0);
    EXPECT_EQ(UniformVec4(program, "lights[0]"), glm::vec4(-200.0f, 0.0f, 150.0f, -1.0f));
}

TEST_F(Lights, EveryRegisteredLightHasItsOwnId)
{
    GameObject* a = MakeSprite("ArtAssets/Test/White.png", {}, {1.0f, 1.0f}, 0, "A");
    LightSourceComponent* la = AddLight(a, 100.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    GameObject* clone = GameObject::CloneUnique(a);
    made.push_back(clone);
    auto* cloned = clone->Get<LightSourceComponent>();
    // A copied id would make RemoveLightById unable to tell the clone from its source.
    EXPECT_NE(cloned->GetLightId(), la->GetLightId());
    GameObject* deferred = GameObject::CloneUniqueDeferred(a);
    made.push_back(deferred);
    auto* waiting = deferred->Get<LightSourceComponent>();
    // Not listed yet: removing by its id leaves the others alone.
    LightManager::RemoveLightById(waiting->GetLightId());
    // Counting, rather than just finding, catches a light listed twice as well as one that is
    // lost.
    EXPECT_EQ(std::count(LightManager::LightList.begin(), LightManager::LightList.end(), la), 1);
    EXPECT_EQ(std::count(LightManager::LightList.begin(), LightManager::LightList.end(), cloned), 1);
    EXPECT_EQ(std::count(LightManager::LightList.begin(), LightManager::LightList.end(), waiting), 0);
    deferred->SetDeferred(false);
    deferred->SetActive(true);
    // The second activation must not list the light again; the count below has to stay at 1.
    deferred->SetActive(true);
    EXPECT_EQ(std::count(LightManager::LightList.begin(), LightManager::LightList.end(), waiting), 1);
    // Taken out of made before the delete, because TearDown would otherwise delete it a second
    // time. Deleting the object must also take its light off the list.
    made.erase(std::find(made.begin(), made.end(), clone));
    delete clone;
    EXPECT_EQ(std::count(LightManager::LightList.begin(), LightManager::LightList.end(), cloned), 0);
}

TEST_F(Lights, ALightColoursTheSpritesAroundItAndBloomGlows)
{
    MakeCamera();
    // A grey floor, and a red light with bloom off at (-300, 0); a white lamp with bloom at (300, 0).
    GameObject* floor = MakeSprite("ArtAssets/Test/White.png", {-300.0f, 0.0f}, {8.0f, 4.0f}, 10, "Floor");
    SpriteOf(floor)->SetTint({0.5f, 0.5f, 0.5f, 1.0f});
    GameObject* lightObject = MakeSprite("ArtAssets/Test/White.png", {-300.0f, 0.0f}, {0.1f, 0.1f}, 20, "Light");
    // Alpha 0 hides the light's own sprite, so the pixels read near it belong to the floor.
    SpriteOf(lightObject)->SetTint({1.0f, 1.0f, 1.0f, 0.0f});
    LightSourceComponent* red = AddLight(lightObject, 200.0f, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    red->bloom = false;
    GameObject* lamp = MakeSprite("ArtAssets/Test/White.png", {300.0f, 0.0f}, {1.0f, 1.0f}, 0, "Lamp");
    // With no luminosity this light is not uploaded; the lamp tests the glow alone, with bloom
    // left at its default.
    AddLight(lamp, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f});

    // The upload has to come before the frame, which would otherwise be drawn with the light
    // values of an earlier update.
    manager->Update(0.0f);
    RenderFrame();
    // Near the light the grey turns red; out of its reach it stays grey.
    const auto lit = WorldPixel(-300.0f, 20.0f);
    // The unlit floor is 0.5 grey, about 128, so a red above 200 can only come from the light.
    EXPECT_GT(lit[0], 200);
    EXPECT_LT(lit[1], 140);
    // 210 lies just past the radius of 200 but still on the floor, whose half height is 4 * 107 /
    // 2 = 214.
    EXPECT_TRUE(ColourNear(WorldPixel(-300.0f, 210.0f), 128, 128, 128, 8));
    // The lamp glows past its edge (53.5 units from its centre); the floor does not.
    EXPECT_GT(WorldPixel(300.0f, 57.0f)[0], 20);
    // 21.5 units past the lamp's edge the glow has faded to within 8 steps of black. The next
    // point, 31 above the floor's top edge, is black because the floor has no bloom.
    EXPECT_TRUE(ColourNear(WorldPixel(300.0f, 75.0f), 0, 0, 0, 8));
    EXPECT_TRUE(ColourNear(WorldPixel(-300.0f, 245.0f), 0, 0, 0, 8));
}
