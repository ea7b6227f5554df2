/*
 * Checks how collision lists decide whether two objects may meet, and how a list behaves when
 * cloned or edited. The filter cases build two objects, give them archetype names and optional
 * lists, and ask MayCollide directly, so no collider or collision pass takes part. The panel tests
 * run ShowEditor inside a bare Dear ImGui frame and then read the list back, because drawing the
 * panel also brings the entries into line with the stored count.
 */
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "PhysicsFixtures.h"

namespace
{
using Entries = std::vector<CollisionListComponent::Entry>;

// Describes one object's list. With present false no component is attached at all, which is a
// different case from an attached list without entries.
struct ListSetup
{
    bool present;
    bool notCollide;
    bool canCollide;
    Entries entries;
};

struct FilterCase
{
    const char* what;
    std::string archetypeA;
    ListSetup listA;
    std::string archetypeB;
    ListSetup listB;
    bool mayCollide;
};

const ListSetup None{false, false, false, {}};
// Entries keep the search type as a plain unsigned number, hence the casts. It also lets a case
// pass 2u, a value that neither of these two constants has.
constexpr unsigned ExactMatch = static_cast<unsigned>(NameSearchType::Exact);
constexpr unsigned ContainsMatch = static_cast<unsigned>(NameSearchType::Contains);

class Filter : public testing::TestWithParam<FilterCase>
{
};

// Returns null when the setup asks for no list, and MayCollide receives that null as "this object
// has no list".
CollisionListComponent* Attach(Scene& scene, GameObject* o, const ListSetup& setup)
{
    if (!setup.present)
        return nullptr;
    auto* list = scene.Add<CollisionListComponent>(o);
    list->SetNotCollide(setup.notCollide);
    list->SetCanCollide(setup.canCollide);
    list->SetObjects(setup.entries);
    return list;
}

TEST_P(Filter, MatchesArchetypeNames)
{
    const FilterCase& c = GetParam();
    Scene scene;
    // The object names are the same in every case, so only the archetype names and the lists can
    // change the outcome.
    GameObject* a = scene.Object("ObjectA", {0, 0});
    GameObject* b = scene.Object("ObjectB", {0, 0});
    a->SetArchetypeName(c.archetypeA);
    b->SetArchetypeName(c.archetypeB);
    CollisionListComponent* listA = Attach(scene, a, c.listA);
    CollisionListComponent* listB = Attach(scene, b, c.listB);
    EXPECT_EQ(CollisionListComponent::MayCollide(a, b, listA, listB), c.mayCollide) << c.what;
}

// Taken together the cases give this order: a not-collide match in either list refuses; otherwise
// the first can-collide list decides, or the second one if the first object has none; with no
// can-collide list, two lists refuse and fewer allow. For example, Door lists only Well and Player
// lists Door: the first list does not name Player, so the answer is false although the second
// would match.
INSTANTIATE_TEST_SUITE_P(
    Lists, Filter,
    testing::Values(
        FilterCase{"not-collide contains refuses", "Bullet", {true, true, false, {{"Enemy", ContainsMatch}}},
                   "Enemy_Dash", None, false},
        FilterCase{"not-collide contains lets others", "Bullet", {true, true, false, {{"Enemy", ContainsMatch}}},
                   "Player", None, true},
        FilterCase{"not-collide exact is whole name", "Bullet", {true, true, false, {{"Enemy", ExactMatch}}},
                   "Enemy_Dash", None, true},
        FilterCase{"not-collide exact refuses", "Bullet", {true, true, false, {{"Enemy", ExactMatch}}}, "Enemy",
                   None, false},
        FilterCase{"second object's list refuses too", "Enemy_Dash", None, "Bullet",
                   {true, true, false, {{"Enemy", ContainsMatch}}}, false},
        FilterCase{"two lists without can-collide never", "A", {true, true, false, {{"X", ExactMatch}}}, "B",
                   {true, true, false, {{"Y", ExactMatch}}}, false},
        FilterCase{"two empty lists never", "A", {true, false, false, {}}, "B", {true, false, false, {}}, false},
        FilterCase{"one empty list allows", "A", {true, false, false, {}}, "B", None, true},
        FilterCase{"first can-collide decides alone", "Door", {true, false, true, {{"Player", ExactMatch}}},
                   "Player", {true, false, true, {{"Well", ExactMatch}}}, true},
        FilterCase{"first can-collide refuses alone", "Door", {true, false, true, {{"Well", ExactMatch}}}, "Player",
                   {true, false, true, {{"Door", ExactMatch}}}, false},
        FilterCase{"second can-collide when first has none", "Door", None, "Player",
                   {true, false, true, {{"Door", ExactMatch}}}, true},
        FilterCase{"not-collide wins over can-collide", "Well", None, "Pot",
                   {true, true, true, {{"Well", ExactMatch}}}, false},
        FilterCase{"unknown search type never matches", "A", {true, false, true, {{"B", 2u}}}, "B", None, false},
        FilterCase{"empty contains matches all", "A", {true, false, true, {{"", ContainsMatch}}}, "Anything", None,
                   true}),
    CaseName());

TEST(Filter, ObjectNameIsNotTheArchetypeName)
{
    Scene scene;
    GameObject* a = scene.Object("Door", {0, 0});
    GameObject* b = scene.Object("Player", {0, 0});
    b->SetArchetypeName("Player_Alt");
    // An exact search for "Player" would match the other object's name, but its archetype is
    // "Player_Alt", so the can-collide list refuses.
    CollisionListComponent* list = Attach(scene, a, {true, false, true, {{"Player", ExactMatch}}});
    EXPECT_FALSE(CollisionListComponent::MayCollide(a, b, list, nullptr));
}

TEST(Filter, CloneCopiesEveryEntry)
{
    Scene scene;
    GameObject* a = scene.Object("Door", {0, 0});
    CollisionListComponent* list =
        Attach(scene, a, {true, true, true, {{"Player", ExactMatch}, {"Enemy", ContainsMatch}}});
    // The count is stored apart from the entries, so it is set to match the two of them and
    // checked separately on the clone.
    list->SetCollisionObjects(2);
    std::unique_ptr<GameObject> copy(GameObject::CloneSameName(a));
    auto* cloned = copy->Get<CollisionListComponent>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->GetNotCollide());
    EXPECT_TRUE(cloned->GetCanCollide());
    EXPECT_EQ(cloned->GetCollisionObjects(), 2);
    EXPECT_EQ(cloned->GetObjects(), list->GetObjects());
}

// The inspector panel, drawn in a Dear ImGui frame without a window.
class ListPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Dear ImGui needs a display size and a built font atlas before NewFrame. With no renderer
        // to do it, asking for the pixels builds the atlas; the pixels themselves are not used.
        io.DisplaySize = ImVec2(800, 600);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    void Draw(CollisionListComponent* list)
    {
        ImGui::NewFrame();
        ImGui::Begin("Properties");
        list->ShowEditor();
        ImGui::End();
        // EndFrame closes the frame without producing draw data, which is enough because only the
        // effect on the list matters.
        ImGui::EndFrame();
    }
};

TEST_F(ListPanel, KeepsTheEntryCount)
{
    Scene scene;
    GameObject* a = scene.Object("Door", {0, 0});
    CollisionListComponent* list = scene.Add<CollisionListComponent>(a);

    // One draw of a fresh list leaves a count of 1 and a matching empty entry with exact search.
    Draw(list);
    EXPECT_EQ(list->GetCollisionObjects(), 1);
    EXPECT_EQ(list->GetObjects(), (Entries{{"", ExactMatch}}));

    list->SetObjects({{"a", 0}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 1}});
    // The count wins over the entries: with five entries and a count of 3, drawing keeps a, b and
    // c in order and drops d and e.
    list->SetCollisionObjects(3);
    Draw(list);
    EXPECT_EQ(list->GetObjects(), (Entries{{"a", 0}, {"b", 1}, {"c", 0}}));

    // A pattern longer than the field stays whole while nobody edits it.
    const std::string longPattern(150, 'x');
    list->SetObjects({{longPattern, ContainsMatch}});
    list->SetCollisionObjects(1);
    Draw(list);
    EXPECT_EQ(list->GetObjects(), (Entries{{longPattern, ContainsMatch}}));
}
}
