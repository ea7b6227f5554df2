/*
 * Builds the bare targets and placed enemies that the enemy tests share.
 */
#include "EnemyTestSupport.h"

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"

GameObject* EnemyTest::Target(const std::string& name, glm::vec2 at)
{
    GameObject* object = GameObjectFactory::NewObject(name, false);
    object->AddComponent(new TransformComponent(object));
    // The transform has to be added before the update list is built and the components are
    // initialised; the object joins the world after that.
    object->BuildUpdateList();
    object->InitComponents();
    GameObjectFactory::AddObject(object);
    TransformOf(object)->SetTranslation(at);
    return object;
}

GameObject* EnemyTest::MakeAt(const std::string& archetype, glm::vec2 at)
{
    GameObject* object = Make(archetype);
    // A null from Make is handed on unplaced, so the calling test can see it.
    if (object)
        TransformOf(object)->SetTranslation(at);
    return object;
}

TransformComponent* EnemyTest::TransformOf(GameObject* object)
{
    return object->Get<TransformComponent>("TransformComponent");
}

glm::vec2 EnemyTest::PositionOf(GameObject* object)
{
    return TransformOf(object)->GetTranslation();
}
