/*
 * Plays the game from the main menu to the win screen by feeding key, button and cursor state to
 * the engine, one fixed frame at a time. ReadRoad turns a written plan into the list of levels to
 * visit, and Play hands that list to a RoomPlayer, which works through it room by room. After a
 * step, Look gathers the live objects into a View, Grid finds a way round its blocked discs, and
 * WalkTowards turns the next point into keys. A View holds plain pointers into the level, so it
 * must be taken anew after a Step, which may destroy objects.
 */
#include "WorldBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <sstream>

#include "app/Engine.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/BreakableBehaviorComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/TileLevelSwitchBehavior.h"
#include "behaviors/WellBehaviorComponent.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
constexpr int KeyW = 87, KeyA = 65, KeyS = 83, KeyD = 68, KeySpace = 32, KeyOne = 49, KeyTwo = 50, KeyThree = 51;
constexpr float PlayerRadius = 40.0f;
// Where the player's centre may go: the player's own room bounds.
constexpr float BoundX = 700.0f, BoundY = 380.0f;
constexpr float Cell = 20.0f;
// The extra one gives both edges a cell centre: 1400 / 20 + 1 = 71 columns and 760 / 20 + 1 = 39
// rows, 2769 cells in all.
constexpr int Columns = static_cast<int>(2 * BoundX / Cell) + 1, Rows = static_cast<int>(2 * BoundY / Cell) + 1;
// The word the room's doors count (the tracker matches it without its last two letters).
const std::string TrackedWord = "Enemy";
// "Enemy" is cut to "Ene", which "EnergyOrb" contains as well. TrackedWord has to stay defined
// above, since these strings are built in order of definition.
const std::string TrackedBase = TrackedWord.substr(0, TrackedWord.size() - 2);

bool Has(const std::string& text, const std::string& word)
{
    return text.find(word) != std::string::npos;
}

bool Live(GameObject* object)
{
    return object && object->IsActive() && !object->IsMarkedForDestroy();
}

// A null object or one without a transform gives the origin, which a caller cannot tell from a
// real position at (0, 0).
glm::vec2 Where(GameObject* object)
{
    auto* transform = object ? object->Get<TransformComponent>() : nullptr;
    return transform ? transform->GetTranslation() : glm::vec2(0.0f);
}

std::string Point(glm::vec2 p)
{
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// Without a current level the list is empty, so callers need no check of their own. Inactive
// objects and those marked for destruction are left out.
std::vector<GameObject*> RoomObjects()
{
    std::vector<GameObject*> out;
    if (Level* level = GetCurrentLevel())
        for (GameObject* object : level->GetObjects())
            if (Live(object))
                out.push_back(object);
    return out;
}

GameObject* RoomObject(const std::string& archetype)
{
    for (GameObject* object : RoomObjects())
        if (object->GetArchetypeName() == archetype)
            return object;
    return nullptr;
}

// The zone is the text before the first underscore: "A_B_1" gives "A", and a name without an
// underscore is its own zone.
std::string ZoneOf(const std::string& level)
{
    const size_t cut = level.find('_');
    return cut == std::string::npos ? level : level.substr(0, cut);
}

// What the player can tell about its room at one moment.
struct View
{
    GameObject* player = nullptr;
    glm::vec2 at{0.0f};
    float health = 0.0f;
    float maxHealth = 0.0f;
    InventoryComponent* inventory = nullptr;
    GunGemBehaviorComponent* gun = nullptr;
    PlayerBehaviorComponent* behavior = nullptr;
    DodgeRollComponent* roll = nullptr;
    glm::vec2 camera{0.0f};
    GameObject* tracker = nullptr;
    float trackerRadius = 0.0f;
    std::vector<GameObject*> tracked;  // what the doors wait for
    std::vector<GameObject*> breakable; // pots, shot once nothing is tracked
    std::vector<GameObject*> pickups;  // keys and fragments
    std::vector<GameObject*> healthPacks;
    std::vector<GameObject*> rocks;
    std::vector<GameObject*> exits;
    std::vector<GameObject*> doors;
    GameObject* well = nullptr;
    bool spawner = false;
    // Blocked cells for the player's centre: pits and solid things, widened by the player.
    struct Disc
    {
        glm::vec2 at;
        float radius;
    };
    std::vector<Disc> blocked;
};

// Sorts the room in one pass, where the first matching test decides the list an object goes into,
// so the order of the tests matters. The player is taken out early and is not considered as an
// obstacle. The tracked list needs a second pass, because the tracker may stand anywhere in the
// level's list.
View Look()
{
    View view;
    for (GameObject* object : RoomObjects())
    {
        const std::string& archetype = object->GetArchetypeName();
        const glm::vec2 at = Where(object);
        if (archetype == "Player")
        {
            view.player = object;
            view.at = at;
            if (auto* pool = dynamic_cast<PoolComponent*>(object->GetComponentByName("Health")))
            {
                view.health = pool->GetCurrent();
                view.maxHealth = pool->GetMax();
            }
            view.inventory = object->Get<InventoryComponent>();
            view.behavior = object->Get<PlayerBehaviorComponent>();
            view.roll = object->Get<DodgeRollComponent>("DodgeRollComponent");
            continue;
        }
        if (archetype == "GunGem")
            view.gun = object->Get<GunGemBehaviorComponent>();
        else if (archetype == "CameraMain")
            view.camera = at;
        else if (object->GetName() == "Tracker")
        {
            view.tracker = object;
            if (auto* circle = object->Get<CircleColliderComponent>())
                view.trackerRadius = circle->GetRadius();
        }
        else if (archetype == "SwitchLevelTile")
            view.exits.push_back(object);
        else if (object->GetComponent("MainDoorBehaviorComponent"))
            view.doors.push_back(object);
        else if (archetype == "Well")
            view.well = object;
        else if (Has(archetype, "GemSpawner"))
            view.spawner = true;
        else if (archetype.rfind("Key_", 0) == 0)
            view.pickups.push_back(object);
        else if (Has(archetype, "HealthPack"))
            view.healthPacks.push_back(object);
        else if (archetype == "Rock")
            view.rocks.push_back(object);
        else if (auto* pot = object->Get<BreakableBehaviorComponent>("BreakableBehaviorComponent"))
        {
            // A broken pot stays where it stood, no longer drawn.
            if (!pot->IsBroken())
                view.breakable.push_back(object);
        }

        // An object sorted above can be an obstacle too, such as a rock. With a radius of 30, a
        // pit keeps the player's centre 30 + 40 + 30 = 100 units away, and a static solid 30 + 40
        // + 6 = 76.
        auto* circle = object->Get<CircleColliderComponent>();
        auto* physics = object->Get<PhysicsComponent>();
        // A fall costs health: pits are given a wider berth than solid things.
        if (circle && Has(archetype, "Pit"))
            view.blocked.push_back({at + circle->GetOffset(), circle->GetRadius() + PlayerRadius + 30.0f});
        else if (circle && !circle->IsTrigger() && physics && physics->GetStatic() != 0)
            view.blocked.push_back({at + circle->GetOffset(), circle->GetRadius() + PlayerRadius + 6.0f});
    }
    // What the tracker's circle holds of the counted word.
    if (view.tracker)
    {
        const glm::vec2 centre = Where(view.tracker);
        for (GameObject* object : RoomObjects())
        {
            // Shots in flight count too, but only for the moment they fly: nothing to aim at.
            const std::string& archetype = object->GetArchetypeName();
            if (!Has(archetype, TrackedBase) || object->GetName() == "Tracker" || Has(archetype, "Bullet"))
                continue;
            // The tracker counts what its circle touches: a thing without a collider (the
            // energy bar of the heads-up display) is not in the room's count.
            auto* circle = object->Get<CircleColliderComponent>();
            if (!circle && !object->GetComponent("BoxColliderComponent"))
                continue;
            // Two circles touch when their centres are no further apart than both radii together:
            // a tracker of 500 and an enemy of 30 touch up to 530. A thing with just a box is
            // given a flat reach of 60.
            const float reach = circle ? circle->GetRadius() : 60.0f;
            if (glm::length(Where(object) - centre) <= view.trackerRadius + reach)
                view.tracked.push_back(object);
        }
    }
    return view;
}

// A walk over a grid of the room that goes round pits and solid things.
class Grid
{
public:
    // A cell is blocked when its centre lies inside a disc. The discs are copied as well, because
    // Clear measures against them rather than against cells. The grid is a snapshot: a rock broken
    // later stays in it until a new Grid is made.
    explicit Grid(const View& view) : blocked(Columns * Rows, false)
    {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
            {
                const glm::vec2 p = Centre(c, r);
                for (const View::Disc& disc : view.blocked)
                    if (glm::length(p - disc.at) < disc.radius)
                        blocked[r * Columns + c] = true;
            }
        discs = view.blocked;
    }
    static glm::vec2 Centre(int c, int r) { return {-BoundX + c * Cell, -BoundY + r * Cell}; }
    // Rounds to the nearest cell centre: x = 95 gives (95 + 700) / 20 = 39.75, so column 40, whose
    // centre is at 100. Points outside the bounds land on the border cells, which keeps the index
    // inside the arrays.
    static glm::ivec2 CellOf(glm::vec2 p)
    {
        int c = static_cast<int>(std::lround((std::clamp(p.x, -BoundX, BoundX) + BoundX) / Cell));
        int r = static_cast<int>(std::lround((std::clamp(p.y, -BoundY, BoundY) + BoundY) / Cell));
        return {std::clamp(c, 0, Columns - 1), std::clamp(r, 0, Rows - 1)};
    }
    bool Blocked(glm::ivec2 cell) const { return blocked[cell.y * Columns + cell.x]; }
    bool Clear(glm::vec2 a, glm::vec2 b) const
    {
        const float length = glm::length(b - a);
        // Samples lie at most half a cell apart: a line of 95 units gets 10 steps of 9.5. The
        // added one also keeps the division below from being by zero when both points are the
        // same.
        const int steps = static_cast<int>(length / (Cell * 0.5f)) + 1;
        for (int i = 0; i <= steps; ++i)
        {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
            // The line may cut up to 4 units into a disc, so grazing an edge does not force a
            // search.
            for (const View::Disc& disc : discs)
                if (glm::length(p - disc.at) < disc.radius - 4.0f)
                    return false;
        }
        return true;
    }
    // Scans the whole grid by squared distance. On a tie the first cell in row order stays, and
    // when no cell is free the starting cell comes back unchanged.
    glm::ivec2 NearestFree(glm::ivec2 from) const
    {
        glm::ivec2 best = from;
        int bestDistance = 1 << 30;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
            {
                const int d = (c - from.x) * (c - from.x) + (r - from.y) * (r - from.y);
                if (!blocked[r * Columns + c] && d < bestDistance)
                {
                    bestDistance = d;
                    best = {c, r};
                }
            }
        return best;
    }
    // The next point to walk to on the way from a to b; false when b cannot be reached.
    bool Next(glm::vec2 a, glm::vec2 b, glm::vec2& next) const
    {
        // An open straight line needs no search, and the target itself becomes the next point.
        if (Clear(a, b))
        {
            next = b;
            return true;
        }
        // The player can stand inside the margin round an obstacle, where its own cell counts as
        // blocked, so the search starts from the nearest free cell instead.
        glm::ivec2 start = CellOf(a), goal = CellOf(b);
        if (Blocked(start))
            start = NearestFree(start);
        // A blocked goal is moved as well, so the result can be true although the path ends beside
        // the target. A caller that needs the exact point must test Blocked first.
        if (Blocked(goal))
            goal = NearestFree(goal);
        std::vector<float> cost(Columns * Rows, 1e30f);
        std::vector<int> from(Columns * Rows, -1);
        using Entry = std::pair<float, int>;
        // The comparison is turned round because a priority_queue hands out its largest entry by
        // default, and the search wants the lowest estimate first.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int s = start.y * Columns + start.x, g = goal.y * Columns + goal.x;
        cost[s] = 0.0f;
        open.push({0.0f, s});
        while (!open.empty())
        {
            // A cell may sit in the queue several times after a cheaper way to it was found. Old
            // entries do no harm, since the steps below work from cost[i], the best value known,
            // and not from f.
            const auto [f, i] = open.top();
            open.pop();
            if (i == g)
                break;
            const int c = i % Columns, r = i / Columns;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                {
                    const int nc = c + dc, nr = r + dr;
                    if ((!dc && !dr) || nc < 0 || nr < 0 || nc >= Columns || nr >= Rows)
                        continue;
                    const int n = nr * Columns + nc;
                    // A diagonal step is refused when either cell beside it is blocked, otherwise
                    // the path would cut across the corner of an obstacle.
                    if (blocked[n] || (dc && dr && (blocked[r * Columns + nc] || blocked[nr * Columns + c])))
                        continue;
                    const float step = (dc && dr) ? 1.4142f : 1.0f;
                    if (cost[i] + step < cost[n])
                    {
                        cost[n] = cost[i] + step;
                        from[n] = i;
                        // The straight distance to the goal, in cells, goes into the queue's order
                        // alone; cost keeps the length walked so far.
                        const float h = std::hypot(static_cast<float>(nc - goal.x), static_cast<float>(nr - goal.y));
                        open.push({cost[n] + h, n});
                    }
                }
        }
        // A goal without a predecessor was not reached. The start has none either, so a goal in
        // the start cell is let through.
        if (g != s && from[g] < 0)
            return false;
        // The keys walk in eight directions only: the next point is the end of the path's first
        // run of one direction, which the player can walk as it is.
        std::vector<int> path;
        // Follows the predecessors back from the goal and leaves out the start, so the path is
        // empty when both share a cell; the target itself is then the next point.
        for (int i = g; i != -1 && i != s; i = from[i])
            path.push_back(i);
        std::reverse(path.begin(), path.end());
        if (path.empty())
        {
            next = b;
            return true;
        }
        next = Centre(path.front() % Columns, path.front() / Columns);
        glm::ivec2 previous = start, direction(0);
        // From (10, 5) with the path (11, 5), (12, 5), (12, 6), the direction is (1, 0) for two
        // cells and then changes, so the walk goes to the centre of (12, 5), which is (-460,
        // -280).
        for (int i : path)
        {
            const glm::ivec2 cell(i % Columns, i / Columns);
            if (direction != glm::ivec2(0) && cell - previous != direction)
                break;
            direction = cell - previous;
            previous = cell;
            next = Centre(cell.x, cell.y);
        }
        return true;
    }

private:
    std::vector<bool> blocked;
    std::vector<View::Disc> discs;
};

// The entry point of the side an exit leaves by: the player walks there first, then straight on.
glm::vec2 Doorstep(glm::vec2 exit)
{
    // The larger coordinate names the side and the other is set to zero, the middle of that side:
    // an exit at (760, 20) gives (660, 0). Equal sizes count as top or bottom.
    if (std::abs(exit.x) > std::abs(exit.y))
        return {exit.x > 0 ? 660.0f : -660.0f, 0.0f};
    return {0.0f, exit.y > 0 ? 340.0f : -340.0f};
}

std::string Number(float value)
{
    char text[32];
    // %g drops trailing zeros, so 100 reads "100" and 87.5 reads "87.5" in a failure text.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string Names(const std::vector<GameObject*>& objects)
{
    std::string text;
    for (GameObject* object : objects)
        text += (text.empty() ? "" : ", ") + object->GetArchetypeName() + " at " + Point(Where(object));
    return text;
}
}

// The input layer and the engine receive pointers to this object's own members, so the bot has to
// stay where it is while they are set. The clock counts nanoseconds and starts at one second.
WorldBot::WorldBot(Engine& engine) : engine(engine)
{
    SetKeyStateSource(&controls);
    clock.now = 1000000000;
    engine.SetFrameClock(&clock);
}

WorldBot::~WorldBot()
{
    // Both pointers are taken back before the members they point to go away, which also means the
    // engine must outlive the bot.
    engine.SetFrameClock(nullptr);
    SetKeyStateSource(nullptr);
}

// The clock moves before the frame runs, so the engine sees StepSeconds pass whatever the real
// speed. Waiting in this bot is done through here, and seconds therefore counts game time, not
// time on the wall.
void WorldBot::Step()
{
    clock.now += static_cast<int64_t>(StepSeconds * 1e9);
    engine.Frame();
    ++frames;
    seconds += StepSeconds;
}

// The cursor stays where it was; keys and buttons alone are let go.
void WorldBot::Release()
{
    controls.keys.clear();
    controls.buttons.clear();
}

void WorldBot::PointAtScreen(glm::vec2 screen)
{
    // Screen space is the 1920 x 1080 picture from its centre, y up, scaled to the window.
    const double width = ScreenWidth > 0.0f ? ScreenWidth : 1920.0;
    const double height = ScreenHeight > 0.0f ? ScreenHeight : 1080.0;
    // The cursor counts from the top left corner with y down, hence the flipped y. In a window of
    // 960 x 540, the point (480, 150) becomes (0.25 + 0.5) * 960 = 720 and (0.5 - 0.1389) * 540 =
    // 195.
    controls.cursor = {(screen.x / 1920.0 + 0.5) * width, (0.5 - screen.y / 1080.0) * height};
}

void WorldBot::PointAt(glm::vec2 world)
{
    // Without a camera in the room, world and screen positions are taken as the same.
    glm::vec2 camera(0.0f);
    if (GameObject* object = RoomObject("CameraMain"))
        camera = Where(object);
    PointAtScreen(world - camera);
}

// Looks before it steps, so a level already reached costs no frame. While a switch is pending the
// level does not count as reached, even under the right name.
bool WorldBot::WaitForLevel(const std::string& level, double limit)
{
    for (double t = 0.0; t < limit; t += StepSeconds)
    {
        if (GetCurrentLevelName() == level && !LevelSwitchPending)
            return true;
        Step();
    }
    return false;
}

// One try rests the pointer for 6 frames, holds the button for 4 and watches for 30, so that the
// game gets whole frames to notice the hover, the press and the release. Tries repeat until the
// limit in game seconds runs out.
bool WorldBot::ClickScreen(glm::vec2 screen, const std::string& until, double limit)
{
    for (double t = 0.0; t < limit;)
    {
        PointAtScreen(screen);
        for (int i = 0; i < 6; ++i, t += StepSeconds)
            Step();
        controls.buttons.insert(0);
        for (int i = 0; i < 4; ++i, t += StepSeconds)
            Step();
        controls.buttons.erase(0);
        for (int i = 0; i < 30; ++i, t += StepSeconds)
        {
            Step();
            // A pending switch ends the clicking whatever level it leads to, so that no further
            // click falls into the next level. WaitForLevel then has the full limit again to see
            // the right one arrive.
            if (GetCurrentLevelName() == until || LevelSwitchPending)
                return WaitForLevel(until, limit);
        }
    }
    return false;
}

bool WorldBot::ToMainMenu(std::string& why)
{
    for (double t = 0.0; t < 120.0; t += StepSeconds)
    {
        const std::string level = GetCurrentLevelName();
        if (level == "MainMenu" && !LevelSwitchPending)
            return true;
        // The comma expression sets why and yields false, so the reason is written just when the
        // click led nowhere.
        if (level == "WinScreen" && !LevelSwitchPending)
            return ClickScreen({300.0f, -380.0f}, "MainMenu", 60.0) || (why = "MAIN MENU of the win screen does nothing", false);
        // Space skips a logo: pressed now and then, as an impatient player does.
        if (level.rfind("Logo", 0) == 0 && static_cast<long>(t / StepSeconds) % 60 == 30)
            controls.keys.insert(KeySpace);
        else
            controls.keys.erase(KeySpace);
        // A Space pressed above is down for this frame and released on the next pass, about one
        // frame in sixty, which gives the game a fresh press each time.
        Step();
    }
    why = "no main menu after two minutes; the game shows \"" + GetCurrentLevelName() + "\"";
    return false;
}

// A key goes down when its share of the way exceeds 0.383, about the sine of 22.5 degrees, so each
// of the eight directions covers 45 degrees. For (100, 30) the length is 104 and the threshold 40,
// which gives D alone; for (100, 50) the threshold is 43, which gives D and W.
void WorldBot::WalkTowards(glm::vec2 from, glm::vec2 to)
{
    // Just the four walking keys are reset, so Space and the gem keys keep the state their own
    // code gave them.
    for (int key : {KeyW, KeyA, KeyS, KeyD})
        controls.keys.erase(key);
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    // Closer than 6 units counts as there, which stops trembling round the point. Callers pass the
    // same point twice to make the player stand still.
    if (length < 6.0f)
        return;
    // One of the eight directions the keys give.
    if (d.x > length * 0.383f)
        controls.keys.insert(KeyD);
    if (d.x < -length * 0.383f)
        controls.keys.insert(KeyA);
    if (d.y > length * 0.383f)
        controls.keys.insert(KeyW);
    if (d.y < -length * 0.383f)
        controls.keys.insert(KeyS);
}

// Works in three stages: cut out the paragraph with the road, match its short room names to full
// level names, then fill in rooms the paragraph skips with the help of the exits table. A plan
// that cannot be read or lacks the opening words gives an empty road, which Play reports as a
// failure.
std::vector<std::string> WorldBot::ReadRoad(const std::string& worldPlanPath, const std::vector<std::string>& levels)
{
    std::ifstream in(worldPlanPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string plan = text.str();
    const std::string start = "The way through:";
    size_t from = plan.find(start);
    if (from == std::string::npos)
        return {};
    from += start.size();
    const size_t to = plan.find("\n\n", from);
    std::string road = plan.substr(from, to == std::string::npos ? std::string::npos : to - from);
    // Remarks in brackets go; the rooms are separated by " - ".
    std::string plain;
    int depth = 0;
    // Depth lets brackets nest, and a line break becomes a space so that a road wrapped over
    // several lines still splits into words.
    for (char c : road)
    {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0)
            plain += c == '\n' ? ' ' : c;
    }
    std::vector<std::string> rooms;
    std::stringstream parts(plain);
    std::string word;
    while (parts >> word)
    {
        while (!word.empty() && (word.back() == '.' || word.back() == ','))
            word.pop_back();
        if (word.empty() || word == "-")
            continue;
        // A word matches the end of a level name right after an underscore: "Hall" finds "A_Hall"
        // but not "A_GreatHall". When several levels match, the last one in the list is taken.
        std::string found;
        for (const std::string& level : levels)
            if (level.size() > word.size() && level.compare(level.size() - word.size(), word.size(), word) == 0 &&
                level[level.size() - word.size() - 1] == '_')
                found = level;
        // An unknown word keeps its place in the road behind a question mark, so the failure text
        // can name it.
        rooms.push_back(found.empty() ? "?" + word : found);
    }
    // The plan's table: "| level | zone | exits | ..." with exits as "E: <level>, W: <level>".
    std::map<std::string, std::vector<std::string>> exits;
    std::stringstream lines(plan);
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(cell);
        // A row begins with a bar, so cells[0] is the empty text before it, the level is cells[1]
        // and the exits are cells[3]. Headings and rules drop out because their second cell is not
        // a known level.
        if (cells.size() < 4 || std::find(levels.begin(), levels.end(), Trimmed(cells[1])) == levels.end())
            continue;
        std::stringstream list(cells[3]);
        std::string exit;
        while (std::getline(list, exit, ','))
        {
            // "E: A_Hall, W: A_Well" gives two names; the side before the colon is not needed
            // here.
            const size_t colon = exit.find(':');
            if (colon != std::string::npos)
                exits[Trimmed(cells[1])].push_back(Trimmed(exit.substr(colon + 1)));
        }
    }
    // Two rooms of the road without an exit between them: the way goes through the rooms
    // between, the fewest there are.
    std::vector<std::string> walked;
    for (size_t i = 0; i < rooms.size(); ++i)
    {
        if (i > 0 && !exits.empty())
        {
            // A room without a row gets an empty list here. The reference holds through the later
            // lookups, since a std::map does not move its entries when new ones are added.
            const std::vector<std::string>& out = exits[rooms[i - 1]];
            if (std::find(out.begin(), out.end(), rooms[i]) == out.end())
            {
                // A breadth-first search: open grows while k reads along it, and cameFrom
                // remembers the room from which another was first reached. It stops as soon as the
                // wanted room has been found.
                std::map<std::string, std::string> cameFrom{{rooms[i - 1], ""}};
                std::vector<std::string> open{rooms[i - 1]};
                for (size_t k = 0; k < open.size() && !cameFrom.count(rooms[i]); ++k)
                    for (const std::string& to : exits[open[k]])
                        if (!cameFrom.count(to))
                        {
                            cameFrom[to] = open[k];
                            open.push_back(to);
                        }
                // Read back from the goal, with each room put in front. With exits A to B, B to C
                // and C to D, a road "A - D" gets C, then B before it, and is walked as A, B, C,
                // D. Without a connection nothing is added.
                std::vector<std::string> between;
                if (cameFrom.count(rooms[i]))
                    for (std::string at = cameFrom[rooms[i]]; at != rooms[i - 1]; at = cameFrom[at])
                        between.insert(between.begin(), at);
                for (const std::string& room : between)
                {
                    std::printf("The road goes from %s to %s through %s\n", rooms[i - 1].c_str(), rooms[i].c_str(),
                                room.c_str());
                    walked.push_back(room);
                }
            }
        }
        walked.push_back(rooms[i]);
    }
    return walked;
}

// Plays one room after another; each stay ends when the player arrives in another level.
class RoomPlayer
{
public:
    // Bot and road are kept as references, so both have to outlive this object.
    RoomPlayer(WorldBot& bot, const std::vector<std::string>& road, bool dieOncePerZone)
        : bot(bot), road(road), dieOncePerZone(dieOncePerZone)
    {
    }

    WorldBot::Result Run()
    {
        WorldBot::Result result;
        const double started = bot.seconds;
        std::string why;
        if (GetCurrentLevelName() != "MainMenu" && !bot.ToMainMenu(why))
            return Fail(result, why);
        // PLAY, as a player presses it: the pointer on the button and a click.
        if (!bot.ClickScreen({480.0f, 150.0f}, road.front(), 60.0))
            return Fail(result, "PLAY did not lead to " + road.front() + "; the game shows \"" + GetCurrentLevelName() + "\"");
        // The place on the road moves on after a room is left alive. After a death it stays, and
        // the comparison with the current level sets it right.
        size_t index = 0;
        while (true)
        {
            const std::string level = GetCurrentLevelName();
            if (level == "WinScreen")
            {
                // The win counts in the last room of the road alone; sooner, it means the plan and
                // the game disagree.
                result.won = index + 1 >= road.size();
                if (!result.won)
                    return Fail(result, "the win screen came in " + road[index] + " before the end of the road");
                break;
            }
            if (level != road[index])
            {
                // A respawn: back on the road at the last visit of the checkpoint level.
                size_t back = index;
                // Takes the nearest earlier visit: on the road A, B, A, C, a player who dies in C
                // and returns in A goes on from the second A. The loop also ends at the first
                // room, so the match is tested once more below.
                while (back > 0 && road[back] != level)
                    --back;
                if (road[back] != level)
                    return Fail(result, "the player came to " + level + ", which is not on the road at or before " + road[index]);
                index = back;
            }
            WorldBot::Visit visit;
            visit.level = level;
            const std::string next = index + 1 < road.size() ? road[index + 1] : "WinScreen";
            std::string failure = PlayRoom(visit, next);
            // Stored before the failure is looked at, so the result also shows the room where the
            // run ended.
            result.visits.push_back(visit);
            if (!failure.empty())
                return Fail(result, level + ": " + failure);
            if (visit.died)
            {
                ++result.deaths;
                continue;
            }
            // At the win screen the index stays on the room just left, which the test for the end
            // of the road relies on.
            if (GetCurrentLevelName() != "WinScreen")
                ++index;
        }
        result.gameSeconds = bot.seconds - started;
        result.rolls = dodges;
        bot.Release();
        return result;
    }

private:
    // Returns the caller's own result by reference; Run hands it on by value, so the copy is made
    // before the local goes away.
    WorldBot::Result& Fail(WorldBot::Result& result, const std::string& why)
    {
        result.failure = why;
        result.gameSeconds = bot.seconds;
        result.rolls = dodges;
        bot.Release();
        return result;
    }

    void Aim(glm::vec2 target)
    {
        bot.PointAt(target);
    }

    // A gem key pressed for one frame when the gun should change to that gem.
    void Gem(const View& view, int gem)
    {
        for (int key : {KeyOne, KeyTwo, KeyThree})
            bot.controls.keys.erase(key);
        if (!view.gun || view.gun->GetCurrentGem() == gem)
            return;
        if ((gem == 1 && view.gun->IsEarthLocked()) || (gem == 2 && view.gun->IsFireLocked()))
            return;
        // All three keys were released above and one goes down on every fourth frame, so the game
        // sees separate presses until the gun reports the wanted gem.
        if (bot.frames % 4 == 0)
            bot.controls.keys.insert(gem == 0 ? KeyOne : gem == 1 ? KeyTwo : KeyThree);
    }

    // The gem for enemies: the fan of fire once the gun has it.
    int FightGem(const View& view) const
    {
        return view.gun && !view.gun->IsFireLocked() ? 2 : 0;
    }

    // Space with a direction across an enemy shot that is about to hit.
    bool Dodge(const View& view)
    {
        // Space is let go on each call, so a later roll begins with a fresh press. A cooldown of
        // exactly zero still counts as running.
        bot.controls.keys.erase(KeySpace);
        if (!view.roll || view.roll->IsDodging() || DodgeRollComponent::rollCooldownLeft >= 0.0f)
            return false;
        GameObject* object = nullptr;
        // Walks the factory's world objects by index until it answers false, not the level's list
        // that Look uses.
        for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
        {
            if (!Live(object) || !Has(object->GetName(), "Bullet_Enemy"))
                continue;
            const glm::vec2 at = Where(object);
            auto* physics = object->Get<PhysicsComponent>();
            if (!physics)
                continue;
            const glm::vec2 v = physics->GetVelocity();
            const glm::vec2 toPlayer = view.at - at;
            const float distance = glm::length(toPlayer);
            // Passes over shots further than 160 units away, nearly at rest, or flying away, for
            // which the dot product is not positive. The speed test also keeps a zero vector out
            // of the normalize below.
            if (distance > 160.0f || glm::length(v) < 1.0f || glm::dot(v, toPlayer) <= 0.0f)
                continue;
            // Across the shot's line, to the side with more room.
            glm::vec2 side = glm::normalize(glm::vec2(-v.y, v.x));
            if (glm::length(view.at + side * 200.0f) > glm::length(view.at - side * 200.0f))
                side = -side;
            // The side chosen is the one nearer the room's centre. A shot flying along +x past a
            // player at (100, 50) compares (100, 250) with (100, -150), and the player rolls down.
            // The walking keys go down in the same frame as Space to give the roll its direction.
            bot.WalkTowards(view.at, view.at + side * 100.0f);
            bot.controls.keys.insert(KeySpace);
            ++dodges;
            return true;
        }
        return false;
    }

    // Walks on the grid towards a point; false when there is no way.
    bool Walk(const View& view, glm::vec2 to)
    {
        // Building a grid tests each cell against the discs, so one is kept for 20 frames.
        // Obstacles that come or go meanwhile are noticed when it is rebuilt.
        if (!grid || bot.frames - gridFrame > 20)
        {
            grid = std::make_unique<Grid>(view);
            gridFrame = bot.frames;
        }
        glm::vec2 next;
        // Without a way the walking keys stay as they were, so the caller decides what to do.
        if (!grid->Next(view.at, to, next))
            return false;
        bot.WalkTowards(view.at, next);
        return true;
    }

    // Keeps a fighting distance from the target, going round it.
    void Skirmish(const View& view, GameObject* target)
    {
        const glm::vec2 at = Where(target);
        // Distances count from the target's edge. For a radius of 40, the player closes in towards
        // 340 units when beyond 460, backs off when nearer than 260, and between the two moves
        // sideways. The gap between the limits keeps it from switching to and fro.
        float reach = 0.0f;
        if (auto* circle = target->Get<CircleColliderComponent>())
            reach = circle->GetRadius();
        const glm::vec2 away = view.at - at;
        const float distance = glm::length(away);
        // Standing exactly on the target there is no direction away from it, so down is used
        // rather than a division by zero.
        const glm::vec2 out = distance > 0.0f ? away / distance : glm::vec2(0.0f, -1.0f);
        glm::vec2 goal;
        if (distance > reach + 420.0f)
            goal = at + out * (reach + 300.0f);
        else if (distance < reach + 220.0f)
            goal = view.at + out * 200.0f;
        else
        {
            if (bot.frames % 150 == 0)
                circleSign = -circleSign;
            goal = view.at + glm::vec2(-out.y, out.x) * (120.0f * circleSign);
        }
        // Inside the room: a goal past a bound turns the circling round.
        if (std::abs(goal.x) > BoundX - 40.0f || std::abs(goal.y) > BoundY - 40.0f)
        {
            circleSign = -circleSign;
            // The goal is pulled to 60 units inside the bounds, further in than the 40 tested
            // above, so a corrected goal would pass that test.
            goal = glm::clamp(goal, glm::vec2(-BoundX + 60.0f, -BoundY + 60.0f), glm::vec2(BoundX - 60.0f, BoundY - 60.0f));
        }
        Walk(view, goal);
    }

    // Measures straight lines, not the way walked. An empty list gives null, which callers rule
    // out beforehand or test for.
    static GameObject* Nearest(const std::vector<GameObject*>& objects, glm::vec2 from)
    {
        GameObject* best = nullptr;
        float bestDistance = 1e30f;
        for (GameObject* object : objects)
        {
            const float d = glm::length(Where(object) - from);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = object;
            }
        }
        return best;
    }

    // A respawn in the same level does not show here, which is why the wait after a death also
    // looks at health.
    bool Arrived(const std::string& level) const
    {
        return GetCurrentLevelName() != level && !LevelSwitchPending;
    }

    // One stay in the room; "" when the player left it (or won, or died on purpose), else why not.
    std::string PlayRoom(WorldBot::Visit& visit, const std::string& next)
    {
        // Each pass of the loop steps one frame, looks, and carries out the first task that
        // applies; continue then starts the next frame. The order of the tasks is therefore their
        // priority: enemies, breakables, spawner, pickups, well, exit.
        const std::string level = visit.level;
        const double entered = bot.seconds;
        bot.Release();
        // The old grid describes the obstacles of the room before.
        grid.reset();
        // Decided once on entry: the zone has not seen a death yet, and something in this room can
        // do the killing.
        const bool dieHere = dieOncePerZone && !diedIn.count(ZoneOf(level)) && !Look().tracked.empty();
        double lastProgress = bot.seconds;
        double clearedAt = -1.0;
        double spawnerWait = 0.0;
        size_t lastTracked = 0, lastPickups = 0, lastBreakable = 0;
        float lastHealth = -1.0f;
        std::string doing;
        double atExitSince = -1.0;
        const double roomLimit = 150.0;
        while (true)
        {
            bot.Step();
            if (Arrived(level))
                break;
            View view = Look();
            if (!view.player)
            {
                if (bot.seconds - entered > 20.0)
                    return "no player in the room";
                continue;
            }
            visit.healthLeft = view.health;
            // Death: on purpose or not, the player respawns and plays on from there.
            if (view.health <= 0.0f || PlayerDied)
            {
                visit.died = true;
                if (!dieHere)
                    ++unplannedDeaths;
                // Any death marks the zone, planned or not, so the bot does not seek a second one
                // there.
                diedIn.insert(ZoneOf(level));
                // The zone's rooms are given back as they were: the spawners give again.
                for (auto it = spawnerGiven.begin(); it != spawnerGiven.end();)
                    it = ZoneOf(*it) == ZoneOf(level) ? spawnerGiven.erase(it) : std::next(it);
                bot.Release();
                // Over once the player stands again, in the checkpoint level (which may be this one).
                bool back = false;
                for (double t = 0.0; t < 30.0 && !back; t += WorldBot::StepSeconds)
                {
                    bot.Step();
                    // In another level, arriving there with health is enough. In the same level
                    // the name tells nothing, so full health is the sign. The first second is
                    // passed over so that the moment of death is not taken for the return.
                    const View now = Look();
                    back = !PlayerDied && !LevelSwitchPending && t > 1.0 && now.player && now.health > 0.0f &&
                           (Arrived(level) || now.health == now.maxHealth);
                }
                if (!back)
                    return "the player died and did not stand again within 30 s";
                // Leaves the loop instead of returning, so the times below are still filled in;
                // Run learns of the death from visit.died.
                break;
            }
            // Any change counts as progress, lost health included. The starting health of -1
            // differs from a living player's, so the first look starts the timer.
            if (view.tracked.size() != lastTracked || view.pickups.size() != lastPickups ||
                view.breakable.size() != lastBreakable || view.health != lastHealth)
            {
                lastTracked = view.tracked.size();
                lastPickups = view.pickups.size();
                lastBreakable = view.breakable.size();
                lastHealth = view.health;
                lastProgress = bot.seconds;
            }
            // Two limits in game seconds: 150 for the whole stay, so that endless small changes
            // cannot hold the bot, and 60 without any change.
            if (bot.seconds - entered > roomLimit || bot.seconds - lastProgress > 60.0)
                return Stuck(view, next, doing);
            if (view.behavior && view.behavior->isFrozen)
            {
                bot.Release(); // the well's sequence holds the player
                continue;
            }

            // A room without a tracker has no doors to hold shut.
            const int tracked = view.tracker ? ActiveAssetTrackerComponent::CountTrackedAssets(TrackedWord) : 0;
            // Both counts must be empty, since the game's own may include shots in flight that
            // Look leaves out. The time is taken once and stays, even if enemies appear later.
            if (tracked == 0 && view.tracked.empty() && clearedAt < 0.0)
                clearedAt = bot.seconds;

            // 1. Enemies: shot from a distance while moving round them; or, once per zone in
            //    the death run, stood before until their fire kills the player.
            if (!view.tracked.empty())
            {
                GameObject* target = Nearest(view.tracked, view.at);
                if (dieHere)
                {
                    doing = "standing in the fire of " + target->GetArchetypeName();
                    // The gun is silent so that the target lives long enough to kill the player.
                    bot.controls.buttons.clear();
                    const glm::vec2 at = Where(target);
                    const glm::vec2 out = glm::length(view.at - at) > 0.0f ? glm::normalize(view.at - at) : glm::vec2(0, -1);
                    Walk(view, at + out * 170.0f);
                    continue;
                }
                doing = "fighting " + target->GetArchetypeName() + " at " + Point(Where(target));
                Gem(view, FightGem(view));
                Aim(Where(target));
                bot.controls.buttons.insert(0);
                // Dodge and Skirmish set the same walking keys, so circling waits while a roll is
                // being started.
                if (!Dodge(view))
                    Skirmish(view, target);
                continue;
            }
            // A roll from the last frame of a fight may have left Space down, and Dodge is not
            // called from here on to release it.
            bot.controls.keys.erase(KeySpace);
            // 2. Pots and boss modules.
            if (!view.breakable.empty())
            {
                GameObject* target = Nearest(view.breakable, view.at);
                doing = "breaking " + target->GetArchetypeName() + " at " + Point(Where(target));
                Gem(view, 0);
                Aim(Where(target));
                bot.controls.buttons.insert(0);
                const glm::vec2 at = Where(target);
                if (glm::length(view.at - at) > 350.0f)
                    Walk(view, at + glm::normalize(view.at - at) * 250.0f);
                else
                    bot.WalkTowards(view.at, view.at);
                continue;
            }
            // The tasks above leave the trigger held, and nothing below should be shot at by
            // default.
            bot.controls.buttons.clear();
            // 3. A gem spawner gives its fragment a moment after the room is clear.
            if (view.spawner && view.pickups.empty() && spawnerWait < 6.0 && !spawnerGiven.count(level))
            {
                doing = "waiting for the gem spawner's fragment";
                // Adds up the frames waited during this stay and gives up after 6 seconds, so a
                // spawner that gives nothing does not stop the run.
                spawnerWait += WorldBot::StepSeconds;
                bot.WalkTowards(view.at, view.at);
                continue;
            }
            // 4. Keys and fragments; health packs when hurt.
            std::vector<GameObject*> wanted = view.pickups;
            if (view.health < view.maxHealth)
                wanted.insert(wanted.end(), view.healthPacks.begin(), view.healthPacks.end());
            if (!wanted.empty())
            {
                // Remembered by level, so a later visit does not wait for a fragment again until a
                // death in the zone clears the entry.
                if (view.spawner)
                    spawnerGiven.insert(level);
                GameObject* target = Nearest(wanted, view.at);
                doing = "taking " + target->GetArchetypeName() + " at " + Point(Where(target));
                if (!Walk(view, Where(target)))
                    return "no way to " + target->GetArchetypeName() + " at " + Point(Where(target));
                continue;
            }
            // 5. The well, once.
            if (view.well)
            {
                auto* well = view.well->Get<WellBehaviorComponent>("WellBehaviorComponent");
                if (well && !well->IsUsed())
                {
                    doing = "walking into the well";
                    const glm::vec2 at = Where(view.well);
                    // The well is entered from below: for one at (0, 0) the player first goes to
                    // (0, -110). Within 30 units of that point it walks straight in without the
                    // grid, which would steer it round the well if that counts as solid.
                    glm::vec2 to = at + glm::vec2(0.0f, -110.0f);
                    if (glm::length(view.at - to) < 30.0f)
                        bot.WalkTowards(view.at, at);
                    else
                        Walk(view, to);
                    continue;
                }
                if (well && well->IsPortalShown())
                {
                    doing = "waiting at the portal for the win screen";
                    bot.WalkTowards(view.at, view.at);
                    continue;
                }
            }
            // 6. Out by the exit to the next room of the road.
            GameObject* exit = nullptr;
            for (GameObject* object : view.exits)
                if (auto* behavior = object->Get<TileLevelSwitchBehavior>())
                    if (behavior->levelName == next)
                        exit = object;
            if (!exit)
            {
                if (next == "WinScreen")
                    return "the road ends here but no well's portal brought the win screen";
                return "no exit to " + next;
            }
            const glm::vec2 exitAt = Where(exit);
            const glm::vec2 step = Doorstep(exitAt);
            glm::vec2 to;
            // Built afresh on each frame here rather than kept as in Walk, so a rock just broken
            // opens the way at once.
            grid = std::make_unique<Grid>(view);
            gridFrame = bot.frames;
            // Next would quietly swap a blocked doorstep for the nearest free cell and report
            // success, so the doorstep is tested on its own first.
            if (grid->Blocked(Grid::CellOf(step)) || !grid->Next(view.at, step, to))
            {
                // Rocks closing the way: the Earth gun breaks them.
                GameObject* rock = Nearest(view.rocks, step);
                // The rock nearest the doorstep was chosen, not the one nearest the player, so the
                // exit itself is cleared first. Without any rock, shooting cannot open the way.
                if (!rock)
                    return "no way to the exit to " + next + " at " + Point(exitAt);
                doing = "breaking the rocks before the exit with the Earth gem";
                if (view.gun && view.gun->IsEarthLocked())
                    return "rocks close the way to " + next + " and the gun has no Earth gem";
                Gem(view, 1);
                Aim(Where(rock));
                bot.controls.buttons.insert(0);
                const glm::vec2 at = Where(rock);
                Walk(view, at + glm::normalize(view.at - at) * 250.0f);
                continue;
            }
            bot.controls.buttons.clear();
            // Once the walk out has begun, this is passed over for good. Otherwise leaving the
            // doorstep would exceed 30 units again and call the player back.
            if (glm::length(view.at - step) > 30.0f && atExitSince < 0.0)
            {
                doing = "walking to the exit to " + next;
                Walk(view, step);
                continue;
            }
            if (atExitSince < 0.0)
                atExitSince = bot.seconds;
            doing = "walking out by the exit to " + next;
            // Aims as far past the exit as the doorstep lies before it: an exit at 760 with the
            // doorstep at 660 gives 860, so the player does not stop short of the tile. The grid
            // ends at the room bounds and could not lead there.
            bot.WalkTowards(view.at, exitAt + (exitAt - step));
            if (bot.seconds - atExitSince > 10.0)
                return Stuck(view, next, doing);
        }
        visit.roomSeconds = bot.seconds - entered;
        // A value of -1 tells that the room was not seen empty during this stay.
        visit.clearSeconds = clearedAt < 0.0 ? -1.0 : clearedAt - entered;
        bot.Release();
        return "";
    }

    std::string Stuck(const View& view, const std::string& next, const std::string& doing)
    {
        std::string why = "stuck while " + (doing.empty() ? std::string("entering") : doing);
        // This is the game's own count and can be higher than the number of names listed from the
        // view.
        const int tracked = view.tracker ? ActiveAssetTrackerComponent::CountTrackedAssets(TrackedWord) : 0;
        int shut = 0;
        std::string locked;
        // Indexed by the door's keyType, so the order has to follow those values; the test for 0
        // to 3 below keeps the index inside the list.
        static const char* const Items[] = {"standard key", "Earth fragment", "Fire fragment", "Normal fragment"};
        for (GameObject* door : view.doors)
            if (auto* behavior = door->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent"))
            {
                shut += behavior->IsOpen() ? 0 : 1;
                if (!behavior->IsOpen() && behavior->keyRequired && !behavior->IsUnlocked() && behavior->keyType >= 0 &&
                    behavior->keyType <= 3)
                    locked += "; " + door->GetName() + " at " + Point(Where(door)) + " is locked and asks for " +
                              std::to_string(std::max(1, behavior->numberNeeded)) + " " + Items[behavior->keyType];
            }
        if (shut > 0)
            why += "; " + std::to_string(shut) + " door(s) shut with " + std::to_string(tracked) + " tracked object(s) left" +
                   (view.tracked.empty() ? std::string() : ": " + Names(view.tracked)) + locked;
        if (view.inventory)
            why += "; holding keys " + std::to_string(view.inventory->GetCount(InventoryComponent::StandardKey)) +
                   ", Earth " + std::to_string(view.inventory->GetCount(InventoryComponent::EarthFragment)) +
                   ", Fire " + std::to_string(view.inventory->GetCount(InventoryComponent::FireFragment)) +
                   ", Normal " + std::to_string(view.inventory->GetCount(InventoryComponent::NormalFragment));
        why += "; the player at " + Point(view.at) + " with health " + Number(view.health) + "; next: " + next;
        return why;
    }

    WorldBot& bot;
    const std::vector<std::string>& road;
    bool dieOncePerZone;
    std::set<std::string> diedIn;
    std::set<std::string> spawnerGiven;
    std::unique_ptr<Grid> grid;
    long gridFrame = 0;
    // Either 1 or -1, the sense of the circling; it carries over from room to room.
    float circleSign = 1.0f;

public:
    int dodges = 0;
    int unplannedDeaths = 0;
};

WorldBot::Result WorldBot::Play(const std::vector<std::string>& road, bool dieOncePerZone)
{
    // Run reads the front of the road without a check, so an empty one has to be turned away here.
    if (road.empty())
    {
        Result result;
        result.failure = "no road";
        return result;
    }
    RoomPlayer player(*this, road, dieOncePerZone);
    return player.Run();
}
