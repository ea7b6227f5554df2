/*
 * Builds the room that world-object tests run in and drives it frame by frame. SetUp makes a fresh
 * level the current one, Place and Circle put objects into it, and Step plays a frame over
 * whatever the level holds, so objects go in after SetUp and before the step that should see them.
 */
#include "WorldTestSupport.h"

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"

void WorldTest::SetUp()
{
    BehaviorTest::SetUp();
    level = new Level("TestRoom", "");
    CurrentLevel = level;
}

GameObject* WorldTest::Place(const std::string& archetype, glm::vec2 position)
{
    GameObject* object = level->CreateObject(archetype);
    EXPECT_NE(object, nullptr) << archetype;
    if (object)
        TransformOf(object)->SetTranslation(position);
    return object;
}

GameObject* WorldTest::Circle(const std::string& archetype, glm::vec2 position, float radius)
{
    // Assembled by hand in a fixed order: components first, then the update list and
    // initialisation, which work on the components already attached, then the position.
    GameObject* object = GameObjectFactory::NewObject(archetype, true);
    object->SetArchetypeName(archetype);
    object->AddComponent(new TransformComponent(object));
    auto* circle = new CircleColliderComponent(object);
    object->AddComponent(circle);
    circle->SetRadius(radius);
    circle->SetTrigger(true);
    object->BuildUpdateList();
    object->InitComponents();
    TransformOf(object)->SetTranslation(position);
    GameObjectFactory::AddObject(object);
    level->AddObject(object);
    return object;
}

void WorldTest::Step(float dt)
{
    // Clearing comes first so that the updates see this frame's contacts, and freeing comes last,
    // after the level has let go.
    CollisionVectorClear::UpdateObjects(level->GetObjects(), dt);
    CollisionUpdate::UpdateObjects(level->GetObjects(), dt);
    Frame(dt);
    PurgeDestroyedObjects();
    GameObjectFactory::DestroyMarkedObjects();
}

void WorldTest::Steps(int n, float dt)
{
    for (int i = 0; i < n; ++i)
        Step(dt);
}

TransformComponent* WorldTest::TransformOf(GameObject* object)
{
    return object ? object->Get<TransformComponent>("TransformComponent") : nullptr;
}

glm::vec2 WorldTest::At(GameObject* object)
{
    return TransformOf(object)->GetTranslation();
}
