// The world's rules, checked over every level and archetype file of the data folder: names and
// references resolve, files exist in their exact case, every gameplay room has what the game
// looks for, rooms chain with a way back, entry points stay clear, fragments and wells add up,
// every level is reachable from "Logo1", and a search through the rooms, their locked doors,
// rocks and pickups reaches the final well with the wells in order. Each check also runs on a
// copy of the world broken in one small way, which it must report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "platform/FilePath.h"

namespace
{
namespace fs = std::filesystem;
using rapidjson::Value;

struct World
{
    std::map<std::string, std::string> levels;     // file name -> text
    std::map<std::string, std::string> archetypes; // file name -> text
};

World ReadWorld(const fs::path& data)
{
    World world;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    for (const auto& e : fs::directory_iterator(data / "Levels"))
        if (e.path().extension() == ".json")
            world.levels[e.path().stem().string()] = slurp(e.path());
    for (const auto& e : fs::directory_iterator(data / "GameObjectArchetypes"))
        if (e.path().extension() == ".json")
            world.archetypes[e.path().stem().string()] = slurp(e.path());
    return world;
}

const fs::path Data = fs::absolute(VORINE_DATA_DIR);

struct Object
{
    std::string archetype, name, exitTo;
    float x = 0, y = 0, scale = 1;
};

// The parsed world the checks look at.
struct Parsed
{
    std::map<std::string, rapidjson::Document> levels, archetypes;
    std::map<std::string, std::vector<Object>> objects; // level -> objects

    explicit Parsed(const World& world)
    {
        for (const auto& [name, text] : world.levels)
            levels[name].Parse(text.c_str());
        for (const auto& [name, text] : world.archetypes)
            archetypes[name].Parse(text.c_str());
        for (auto& [name, doc] : levels)
        {
            if (!doc.IsObject() || !doc.HasMember("objects") || !doc["objects"].IsArray())
                continue;
            for (const Value& e : doc["objects"].GetArray())
            {
                Object o;
                if (e.HasMember("object") && e["object"].IsString())
                    o.archetype = e["object"].GetString();
                if (e.HasMember("objName") && e["objName"].IsString())
                    o.name = e["objName"].GetString();
                if (e.HasMember("TransformComponent"))
                {
                    const Value& t = e["TransformComponent"]["translation"];
                    o.x = t[0].GetFloat();
                    o.y = t[1].GetFloat();
                    if (e["TransformComponent"].HasMember("scale"))
                        o.scale = e["TransformComponent"]["scale"][0].GetFloat();
                }
                if (e.HasMember("TileLevelSwitchBehaviorComponent"))
                    o.exitTo = e["TileLevelSwitchBehaviorComponent"]["Level Name"].GetString();
                objects[name].push_back(o);
            }
        }
    }

    // The first component of a class in an archetype, or null.
    const Value* Component(const std::string& archetype, const std::string& cls) const
    {
        auto it = archetypes.find(archetype);
        if (it == archetypes.end() || !it->second.IsObject() || !it->second.HasMember("Components"))
            return nullptr;
        for (const Value& c : it->second["Components"].GetArray())
            if (c.HasMember("componentName") && cls == c["componentName"].GetString())
                return &c;
        return nullptr;
    }
    float Radius(const std::string& archetype) const
    {
        const Value* c = Component(archetype, "CircleColliderComponent");
        return c && c->HasMember("radius") ? (*c)["radius"].GetFloat() : 0.0f;
    }
    // The fragment kind an archetype is or gives (1 Earth, 2 Fire, 3 Normal), 0 for none.
    int FragmentKind(const std::string& archetype) const
    {
        if (const Value* spawner = Component(archetype, "GemSpawnerComponent"))
            return FragmentKind((*spawner)["Object to Spawn"].GetString());
        const Value* key = Component(archetype, "KeyBehaviorComponent");
        return key ? (*key)["Type"].GetInt() : 0;
    }
};

using Problems = std::vector<std::string>;

const char* const ZoneWords[] = {"OrganicZone", "RuinZone", "AncientZone"};
bool Contains(const std::string& s, const std::string& w) { return s.find(w) != std::string::npos; }
std::string ZoneOf(const std::string& level)
{
    for (const char* z : ZoneWords)
        if (Contains(level, z))
            return z;
    return "";
}
bool IsEnemy(const std::string& a)
{
    return (Contains(a, "Enemy") && !Contains(a, "Bullet") && a != "Enemy_Dummy") || Contains(a, "Turret") ||
           Contains(a, "Boss_Module");
}

// The levels the game names itself.
const char* const FixedLevels[] = {"Logo1", "Logo2", "MainMenu", "Credits1", "WinScreen", "ParticleTest",
                                   "OrganicZone_A1", "OrganicZone_B1", "OrganicZone_F2_WELL", "RuinZone_G2",
                                   "RuinZone_G3_WELL", "AncientZone_H3", "AncientZone_H4"};
// The objects a well makes.
const char* const WellObjects[] = {"GunGem_Dummy", "Enemy_Dummy", "FinalPortal", "Earth_Orb_Dummy",
                                   "Earth_Orb_Dummy1", "Earth_Orb_Dummy2", "Fire_Orb_Dummy", "Fire_Orb_Dummy1",
                                   "Fire_Orb_Dummy2", "Normal_Orb_Dummy", "Normal_Orb_Dummy1", "Normal_Orb_Dummy2"};
const char* const ArchetypeKeys[] = {"Particle Object", "Object Name", "Object to Spawn", "Projectile Type",
                                     "ProjectileToFire", "Bullet Object", "Fire Bullet", "Earth Bullet"};

// Where a menu action leads.
const std::map<std::string, std::string> ActionTargets = {
    {"SwitchLevel", "OrganicZone_A1"}, {"PlayAgain", "OrganicZone_A1"}, {"Credits", "Credits1"},
    {"Credits_Ask", "Credits1"},       {"NPMainMenu", "MainMenu"},      {"MainMenu", "MainMenu"},
    {"SwitchToLevelEditor", "ParticleTest"}};

// Every string member of a JSON value, with its key, recursively.
void Strings(const Value& v, const std::string& key, const std::function<void(const std::string&, const std::string&)>& f)
{
    if (v.IsString())
        f(key, v.GetString());
    else if (v.IsArray())
        for (const Value& e : v.GetArray())
            Strings(e, key, f);
    else if (v.IsObject())
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
            Strings(m->value, m->name.GetString(), f);
}

// Sides: 0 west, 1 east, 2 north, 3 south, read from a position as the exit tile reads it.
int SideOf(float x, float y) { return x < -300 ? 0 : x > 300 ? 1 : y < -300 ? 3 : y > 300 ? 2 : -1; }
const char* const DoorNames[] = {"DoorLeft", "DoorRight", "DoorUp", "DoorDown"};
const float EntryX[] = {-690, 690, 0, 0}, EntryY[] = {0, 0, 370, -370}; // the entry point of each side
int Opposite(int side) { return side ^ 1; }
const float PlayerRadius = 40.0f;

const Object* DoorOn(const Parsed& p, const std::string& level, int side)
{
    for (const Object& o : p.objects.at(level))
        if (Contains(o.name, DoorNames[side]) && p.Component(o.archetype, "MainDoorBehaviorComponent"))
            return &o;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

Problems Names(const Parsed& p)
{
    Problems out;
    for (const auto* set : {&p.levels, &p.archetypes})
        for (const auto& [file, doc] : *set)
            if (!doc.IsObject() || !doc.HasMember("name") || file != doc["name"].GetString())
                out.push_back(file + ": \"name\" differs from the file name");
    return out;
}

Problems ArchetypeReferences(const Parsed& p)
{
    Problems out;
    auto need = [&](const std::string& where, const std::string& name) {
        if (!p.archetypes.count(name))
            out.push_back(where + " names the archetype \"" + name + "\", which has no file");
    };
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
            need(level, o.archetype);
    for (const auto& [name, doc] : p.archetypes)
    {
        if (!doc.IsObject() || !doc.HasMember("Components"))
            continue;
        for (const Value& c : doc["Components"].GetArray())
        {
            for (const char* key : ArchetypeKeys)
                if (c.HasMember(key) && c[key].IsString() && c[key].GetStringLength() > 0)
                    need(name, c[key].GetString());
            if (c.HasMember("Names and Chances"))
                for (const Value& drop : c["Names and Chances"].GetArray())
                    need(name + " (pot drop)", drop[0].GetString());
            if (std::string(c["componentName"].GetString()) == "WellBehaviorComponent")
                for (const char* w : WellObjects)
                    need(name + " (well)", w);
        }
    }
    return out;
}

Problems FilePaths(const Parsed& p)
{
    Problems out;
    // Mapped as the game maps a stored path when it opens the file.
    auto exists = [&](const std::string& where, const std::string& stored) {
        const std::string path = ToFilePath(stored);
        if (path.empty() || !fs::exists(Data / path))
            out.push_back(where + ": no file \"" + (path.empty() ? stored : path) + "\" (in this case)");
    };
    for (const auto& [name, doc] : p.archetypes)
        Strings(doc, "", [&](const std::string& key, const std::string& value) {
            const bool png = value.size() > 4 && value.compare(value.size() - 4, 4, ".png") == 0;
            const bool wav = value.size() > 4 && value.compare(value.size() - 4, 4, ".wav") == 0;
            if (png || wav)
                exists(name, value);
            if (png && key == "Animation Filepath")
                exists(name, value.substr(0, value.size() - 4) + ".atlas");
        });
    for (const auto& [name, doc] : p.levels)
        if (doc.IsObject() && doc.HasMember("map"))
            exists(name, doc["map"].GetString());
    return out;
}

Problems LevelReferences(const Parsed& p)
{
    Problems out;
    auto need = [&](const std::string& where, const std::string& level) {
        if (!p.levels.count(level))
            out.push_back(where + " names the level \"" + level + "\", which has no file");
    };
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
            if (p.Component(o.archetype, "TileLevelSwitchBehavior"))
                need(level + " exit " + o.name, o.exitTo);
    for (const auto& [name, doc] : p.archetypes)
        Strings(doc, "", [&](const std::string& key, const std::string& value) {
            if (key == "Next Level" || key == "Menu Level")
                need(name, value);
        });
    for (const char* fixed : FixedLevels)
        need("the game", fixed);
    return out;
}

Problems RoomContents(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        auto has = [&](const std::string& archetype, const std::string& name) {
            for (const Object& o : objects)
                if (o.archetype == archetype && o.name == name)
                    return true;
            return false;
        };
        if (!has("CameraMain", "CameraMain"))
            out.push_back(level + ": no \"CameraMain\"");
        if (Contains(level, "Zone") && ZoneOf(level).empty())
            out.push_back(level + ": \"Zone\" in the name of a level outside the zones");
        if (ZoneOf(level).empty())
            continue;
        for (const char* needed : {"Player", "GunGem", "HUD_Heart_0", "HUD_Key", "HUD_Gems", "HUD_Weapon"})
            if (!has(needed, needed))
                out.push_back(level + ": no \"" + needed + "\"");
        bool doors = false;
        for (const Object& o : objects)
            doors = doors || p.Component(o.archetype, "MainDoorBehaviorComponent") != nullptr;
        if (doors && !has("Tracker", "Tracker"))
            out.push_back(level + ": doors but no \"Tracker\"");
    }
    return out;
}

Problems Exits(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
        {
            if (!p.Component(o.archetype, "TileLevelSwitchBehavior"))
                continue;
            const std::string where = level + " exit " + o.name;
            if (!Contains(o.archetype, "SwitchLevelTile"))
                out.push_back(where + ": its archetype does not contain \"SwitchLevelTile\"");
            if (!Contains(o.name, "NextLevelTrigger"))
                out.push_back(where + ": its name does not contain \"NextLevelTrigger\"");
            const int side = SideOf(o.x, o.y);
            if (side < 0)
            {
                out.push_back(where + ": inside the room");
                continue;
            }
            const bool beyond = side == 0 ? o.x < EntryX[0] : side == 1 ? o.x > EntryX[1]
                                : side == 2 ? o.y > EntryY[2] : o.y < EntryY[3];
            const float reach = std::hypot(o.x - EntryX[side], o.y - EntryY[side]);
            if (!beyond || reach <= p.Radius(o.archetype) + PlayerRadius)
                out.push_back(where + ": not beyond the entry point of its side");
            const float across = side < 2 ? o.y : o.x;
            const Object* door = DoorOn(p, level, side);
            if (!door)
                out.push_back(where + ": no \"" + DoorNames[side] + "\" opens the way to it");
            else if (std::fabs(across) > 100.0f)
                out.push_back(where + ": outside its door's gap");
            auto target = p.objects.find(o.exitTo);
            if (target == p.objects.end())
                continue;
            bool back = false;
            for (const Object& t : target->second)
                back = back || (p.Component(t.archetype, "TileLevelSwitchBehavior") && t.exitTo == level &&
                                SideOf(t.x, t.y) == Opposite(side));
            if (!back)
                out.push_back(where + ": " + o.exitTo + " has no exit back on the opposite side");
        }
    return out;
}

struct Segment
{
    float x0, y0, x1, y1;
};
// The segments of an archetype's line collider, placed at (x, y).
std::vector<Segment> Lines(const Parsed& p, const std::string& archetype, float x, float y)
{
    std::vector<Segment> out;
    const Value* line = p.Component(archetype, "LineColliderComponent");
    if (line && line->HasMember("Line Segments"))
        for (const Value& s : (*line)["Line Segments"].GetArray())
            out.push_back({x + s[0].GetFloat(), y + s[1].GetFloat(), x + s[2].GetFloat(), y + s[3].GetFloat()});
    return out;
}
float Distance(const Segment& s, float x, float y)
{
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0, l = dx * dx + dy * dy;
    const float t = l > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / l, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - s.x0 - t * dx, y - s.y0 - t * dy);
}
// Where a door stands: placed (open) and slid shut.
std::vector<Segment> DoorLines(const Parsed& p, const Object& door)
{
    std::vector<Segment> out = Lines(p, door.archetype, door.x, door.y);
    if (const Value* d = p.Component(door.archetype, "MainDoorBehaviorComponent"))
    {
        const float dx = (*d)["Right"].GetBool() - (*d)["Left"].GetBool();
        const float dy = (*d)["Upward"].GetBool() - (*d)["Downward"].GetBool();
        const float shut = (*d)["distance"].GetFloat();
        for (const Segment& s : Lines(p, door.archetype, door.x - dx * shut, door.y - dy * shut))
            out.push_back(s);
    }
    return out;
}
// True when a room's floor pieces (the tileset sprites, pits aside) cover the point.
bool OnFloor(const Parsed& p, const std::vector<Object>& objects, float x, float y)
{
    for (const Object& o : objects)
    {
        const Value* sprite = p.Component(o.archetype, "SpriteComponent");
        if (!sprite || !Contains((*sprite)["Current Sprite Path"].GetString(), "EV_TileSets") ||
            Contains(o.archetype, "Pit"))
            continue;
        const float half = 0.5f * 107.0f * o.scale;
        if (std::fabs(x - o.x) <= half && std::fabs(y - o.y) <= half)
            return true;
    }
    return false;
}

// Where the player appears: the four entry points and the respawn point.
const float AppearX[] = {690, -690, 0, 0, 0}, AppearY[] = {0, 0, -370, 370, -300};

Problems EntryPoints(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        if (ZoneOf(level).empty())
            continue;
        for (int i = 0; i < 5; ++i)
        {
            const float ex = AppearX[i], ey = AppearY[i];
            const std::string point = "(" + std::to_string(static_cast<int>(ex)) + ", " +
                                      std::to_string(static_cast<int>(ey)) + ")";
            for (auto [dx, dy] : {std::pair{0.0f, 0.0f}, {PlayerRadius, 0.0f}, {-PlayerRadius, 0.0f},
                                  {0.0f, PlayerRadius}, {0.0f, -PlayerRadius}})
                if (!OnFloor(p, objects, ex + dx, ey + dy))
                {
                    out.push_back(level + ": the player at " + point + " stands off the floor");
                    break;
                }
            for (const Object& o : objects)
            {
                const bool pit = Contains(o.archetype, "Pit") && p.Radius(o.archetype) > 0;
                const bool exit = p.Component(o.archetype, "TileLevelSwitchBehavior") != nullptr;
                const bool enemy = IsEnemy(o.archetype) || Contains(o.archetype, "BigBoss");
                const bool rock = p.Component(o.archetype, "PhysicsComponent") && p.Radius(o.archetype) > 0 &&
                                  Contains(o.archetype, "Rock");
                const bool door = p.Component(o.archetype, "MainDoorBehaviorComponent") != nullptr;
                if (pit && level == "OrganicZone_A1" && i == 0)
                    out.push_back(level + ": a pit in the first room");
                bool near = false;
                if (door)
                    for (const Segment& s : DoorLines(p, o))
                        near = near || Distance(s, ex, ey) <= PlayerRadius;
                else if (pit || exit || (rock && (i == 4 || SideOf(o.x * 1.2f, o.y * 1.2f) != SideOf(ex, ey))))
                    // Rocks that close the way to a side are gone before the player can come from it.
                    near = std::hypot(o.x - ex, o.y - ey) <= p.Radius(o.archetype) + PlayerRadius;
                else if (enemy && ex == 0 && ey < 0) // the selector's and the death's entry, the respawn
                    near = std::hypot(o.x - ex, o.y - ey) <= 200.0f;
                if (near)
                    out.push_back(level + ": " + o.name + " too near the entry point " + point);
            }
        }
    }
    return out;
}

// What the player's bullets and the enemies' shots fly through (by object name).
bool ShotsPass(const std::string& name)
{
    for (const char* word : {"Bullet", "Projectile", "HealthPack", "Key", "NextLevelTrigger", "Pit", "WallShooter",
                             "Enemy"})
        if (Contains(name, word))
            return true;
    return name == "Player";
}
bool Crosses(const Segment& a, const Segment& b)
{
    auto side = [](const Segment& s, float x, float y) { return (s.x1 - s.x0) * (y - s.y0) - (s.y1 - s.y0) * (x - s.x0); };
    return side(a, b.x0, b.y0) * side(a, b.x1, b.y1) <= 0 && side(b, a.x0, a.y0) * side(b, a.x1, a.y1) <= 0;
}

// Every shot from the room's centre towards the edge of the screen meets a wall or a shut door, and
// the walls stand beyond where the player walks.
Problems Walls(const Parsed& p)
{
    Problems out;
    const Value* clamp = p.Component("Player", "PosClampComponent");
    if (!clamp)
        return {"the player has no room bounds"};
    const float reachX = (*clamp)["Right Bound"].GetFloat() + PlayerRadius;
    const float reachY = (*clamp)["Top Bound"].GetFloat() + PlayerRadius;
    const char* const sideWord[] = {"west", "east", "north", "south"};
    for (const auto& [level, objects] : p.objects)
    {
        if (ZoneOf(level).empty())
            continue;
        std::vector<Segment> stops;
        for (const Object& o : objects)
        {
            if (p.Component(o.archetype, "MainDoorBehaviorComponent"))
            {
                const std::vector<Segment> lines = DoorLines(p, o);
                stops.insert(stops.end(), lines.begin() + lines.size() / 2, lines.end()); // shut
                continue;
            }
            if (!p.Component(o.archetype, "LineColliderComponent") || p.Component(o.archetype, "CircleColliderComponent"))
                continue;
            if (ShotsPass(o.name))
            {
                out.push_back(level + ": shots fly through " + o.name);
                continue;
            }
            for (const Segment& s : Lines(p, o.archetype, o.x, o.y))
            {
                stops.push_back(s);
                if (!(std::max(s.x0, s.x1) < -reachX || std::min(s.x0, s.x1) > reachX ||
                      std::max(s.y0, s.y1) < -reachY || std::min(s.y0, s.y1) > reachY))
                    out.push_back(level + ": " + o.name + " stands where the player walks");
            }
        }
        std::set<int> leaks;
        for (int i = 0; i < 4 * 96; ++i)
        {
            const float t = (i % 96) / 96.0f;
            const int edge = i / 96; // along the screen's edges: bottom, right, top, left
            const float x = edge == 0 ? -960 + 1920 * t : edge == 1 ? 960 : edge == 2 ? 960 - 1920 * t : -960;
            const float y = edge == 0 ? -540 : edge == 1 ? -540 + 1080 * t : edge == 2 ? 540 : 540 - 1080 * t;
            const Segment shot{0, 0, x, y};
            bool stopped = false;
            for (const Segment& s : stops)
                stopped = stopped || Crosses(shot, s);
            if (!stopped)
                // the side by where the shot leaves the ground the player walks on
                leaks.insert(reachX * std::fabs(y) < reachY * std::fabs(x) ? (x < 0 ? 0 : 1) : (y > 0 ? 2 : 3));
        }
        for (int side : leaks)
            out.push_back(level + ": shots leave the room through its " + sideWord[side] + " side");
    }
    return out;
}

// A locked door opens at the touch of a player holding what it asks for, so its line, slid shut,
// comes within the player's reach: the player's bounds (its "PosClampComponent") widened by its
// collider. A door that asks for a negative number never opens and may stand anywhere.
Problems KeyDoors(const Parsed& p)
{
    const Value* clamp = p.Component("Player", "PosClampComponent");
    if (!clamp)
        return {"Player: no \"PosClampComponent\""};
    const float left = -(*clamp)["Left Bound"].GetFloat(), right = (*clamp)["Right Bound"].GetFloat();
    const float bottom = -(*clamp)["Bottom Bound"].GetFloat(), top = (*clamp)["Top Bound"].GetFloat();
    Problems out;
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
        {
            const Value* d = p.Component(o.archetype, "MainDoorBehaviorComponent");
            if (!d || !(*d)["Key Required"].GetBool() || (*d)["Number needed"].GetInt() < 0)
                continue;
            const std::vector<Segment> lines = DoorLines(p, o);
            const Segment& shut = lines.back();
            const float x = std::clamp(0.5f * (shut.x0 + shut.x1), left, right);
            const float y = std::clamp(0.5f * (shut.y0 + shut.y1), bottom, top);
            if (Distance(shut, x, y) >= PlayerRadius)
                out.push_back(level + ": " + o.name + " (" + o.archetype +
                              ") stands out of the player's reach: it can never be opened");
        }
    return out;
}

// Enemies keep inside the room the player walks in and inside the tracker's circle.
Problems EnemyBounds(const Parsed& p)
{
    Problems out;
    const Value* clamp = p.Component("Player", "PosClampComponent");
    if (!clamp)
        return {"the player has no room bounds"};
    const float reachX = (*clamp)["Right Bound"].GetFloat() + PlayerRadius;
    const float reachY = (*clamp)["Top Bound"].GetFloat() + PlayerRadius;
    for (const auto& [level, objects] : p.objects)
    {
        if (ZoneOf(level).empty())
            continue;
        float circle = 0, cx = 0, cy = 0;
        for (const Object& o : objects)
            if (o.name == "Tracker")
            {
                circle = p.Radius(o.archetype);
                cx = o.x;
                cy = o.y;
            }
        for (const Object& o : objects)
        {
            if (!IsEnemy(o.archetype) && !Contains(o.archetype, "BigBoss"))
                continue;
            const Value* c = p.Component(o.archetype, "PosClampComponent");
            if (!c)
            {
                out.push_back(level + ": " + o.name + " has no room bounds");
                continue;
            }
            const float l = (*c)["Left Bound"].GetFloat(), r = (*c)["Right Bound"].GetFloat();
            const float t = (*c)["Top Bound"].GetFloat(), b = (*c)["Bottom Bound"].GetFloat();
            const float radius = p.Radius(o.archetype);
            if (o.x < -l || o.x > r || o.y > t || o.y < -b)
                out.push_back(level + ": " + o.name + " placed outside its bounds");
            if (l + radius > reachX || r + radius > reachX || t + radius > reachY || b + radius > reachY)
                out.push_back(level + ": " + o.name + " may walk beyond the room");
            bool counted = true;
            for (float x : {-l, r})
                for (float y : {-b, t})
                    counted = counted && std::hypot(x - cx, y - cy) < circle + radius;
            if (!counted)
                out.push_back(level + ": " + o.name + " may walk out of the tracker's circle");
        }
    }
    return out;
}

// The doors of a room open once the tracker counts no "Enemy" in its circle: the count takes every
// object whose archetype name without its last letter holds "Ene". Enemies die and enemy shots run
// out; anything else counted (an energy orb stays when touched) must never come into the circle,
// placed, dropped by a pot, given by a spawner or dropped by an enemy (anywhere the enemy goes).
const char* const BringKeys[] = {"Object to Spawn", "Projectile Type", "ProjectileToFire", "Bullet Object",
                                 "Fire Bullet", "Earth Bullet"};
bool Counted(const std::string& archetype)
{
    return Contains(archetype.substr(0, archetype.empty() ? 0 : archetype.size() - 1), "Ene");
}
bool Leaves(const Parsed& p, const std::string& archetype)
{
    for (const char* enemy : {"EnemyBehaviorComponent", "EnemyDashBehaviorComponent", "EnemyModuleBehaviorComponent",
                              "EnemySwirlTurretBehaviorComponent"})
        if (p.Component(archetype, enemy))
            return true;
    return p.Component(archetype, "ProjectileBehaviorComponent") != nullptr; // its flight time runs out
}
// The archetypes an object brings into its room, itself first.
void Brought(const Parsed& p, const std::string& archetype, std::vector<std::string>& out)
{
    if (std::find(out.begin(), out.end(), archetype) != out.end())
        return;
    out.push_back(archetype);
    auto it = p.archetypes.find(archetype);
    if (it == p.archetypes.end() || !it->second.IsObject() || !it->second.HasMember("Components"))
        return;
    for (const Value& c : it->second["Components"].GetArray())
    {
        for (const char* key : BringKeys)
            if (c.HasMember(key) && c[key].IsString() && c[key].GetStringLength() > 0)
                Brought(p, c[key].GetString(), out);
        if (c.HasMember("Names and Chances"))
            for (const Value& drop : c["Names and Chances"].GetArray())
                Brought(p, drop[0].GetString(), out);
    }
}

Problems Tracker(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        const Object* tracker = nullptr;
        bool doors = false;
        for (const Object& o : objects)
        {
            if (o.name == "Tracker" && !tracker)
                tracker = &o;
            doors = doors || p.Component(o.archetype, "MainDoorBehaviorComponent") != nullptr;
        }
        if (!doors || !tracker)
            continue;
        const float circle = p.Radius(tracker->archetype);
        for (const Object& o : objects)
        {
            std::vector<std::string> things;
            Brought(p, o.archetype, things);
            for (const std::string& thing : things)
            {
                if (!Counted(thing) || Leaves(p, thing) || !p.Component(thing, "CircleColliderComponent"))
                    continue;
                float reach = p.Radius(thing);
                if (const Value* orb = p.Component(thing, "EnergyOrbBehaviorComponent"))
                    reach += 0.5f * (*orb)["HoverAmount"].GetFloat();
                const bool carried = thing != o.archetype && Leaves(p, o.archetype); // by a walking enemy
                if (carried || std::hypot(o.x - tracker->x, o.y - tracker->y) <= circle + reach)
                    out.push_back(level + ": " + o.name + " brings \"" + thing +
                                  "\" into the tracker's circle, which holds the doors shut for good");
            }
        }
    }
    return out;
}

Problems Fragments(const Parsed& p)
{
    Problems out;
    const char* const kindZone[] = {"", "OrganicZone", "RuinZone", "AncientZone"};
    int count[4] = {};
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
        {
            const int kind = p.FragmentKind(o.archetype);
            if (kind <= 0 || kind > 3)
                continue;
            ++count[kind];
            if (ZoneOf(level) != kindZone[kind])
                out.push_back(level + ": " + o.name + " is a fragment of another zone");
            if (Contains(level, "_WELL") || level == "AncientZone_H4")
                out.push_back(level + ": a fragment in a well room");
        }
    for (int kind = 1; kind <= 3; ++kind)
        if (count[kind] != 3)
            out.push_back(std::string(kindZone[kind]) + ": " + std::to_string(count[kind]) + " fragments, not 3");
    for (const auto& [name, doc] : p.archetypes)
        if (const Value* pot = p.Component(name, "BreakableBehaviorComponent"))
            if (pot->HasMember("Names and Chances"))
                for (const Value& drop : (*pot)["Names and Chances"].GetArray())
                    if (p.FragmentKind(drop[0].GetString()) > 0)
                        out.push_back(name + ": a pot drops a fragment");
    return out;
}

Problems Wells(const Parsed& p)
{
    Problems out;
    const std::map<std::string, int> wellKind = {
        {"OrganicZone_F2_WELL", 1}, {"RuinZone_G3_WELL", 2}, {"AncientZone_H4", 3}};
    int wells = 0;
    for (const auto& [level, objects] : p.objects)
    {
        bool well = false, rocks = false;
        for (const Object& o : objects)
        {
            well = well || p.Component(o.archetype, "WellBehaviorComponent");
            rocks = rocks || p.Component(o.archetype, "RockBehaviorComponent");
            if (level == "AncientZone_H4" && (IsEnemy(o.archetype) || Contains(o.archetype, "BigBoss")))
                out.push_back(level + ": an enemy where the final well is");
        }
        wells += well;
        if (well && !wellKind.count(level))
            out.push_back(level + ": a well outside the three well rooms");
        if (!well && wellKind.count(level))
            out.push_back(level + ": no well");
        if (level == "OrganicZone_F2_WELL" && !rocks)
            out.push_back(level + ": no rocks close the way on from the Earth well");
    }
    if (wells != 3)
        out.push_back(std::to_string(wells) + " wells, not 3");
    // Every way into a well room from its own zone (the rooms before it) passes a door locked on
    // its kind. The rooms after it lead back into it only once its sequence is over.
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
        {
            auto kind = wellKind.find(o.exitTo);
            if (!p.Component(o.archetype, "TileLevelSwitchBehavior") || kind == wellKind.end() ||
                ZoneOf(level) != ZoneOf(o.exitTo))
                continue;
            const int side = SideOf(o.x, o.y);
            const Object* door = side < 0 ? nullptr : DoorOn(p, level, side);
            const Value* d = door ? p.Component(door->archetype, "MainDoorBehaviorComponent") : nullptr;
            if (!d || !(*d)["Key Required"].GetBool() || (*d)["Key Type"].GetInt() != kind->second ||
                (*d)["Number needed"].GetInt() != 3)
                out.push_back(level + ": the way into " + o.exitTo + " is not locked on its kind");
        }
    return out;
}

Problems Reachable(const Parsed& p)
{
    std::set<std::string> seen{"Logo1"};
    std::deque<std::string> todo{"Logo1"};
    while (!todo.empty())
    {
        const std::string level = todo.front();
        todo.pop_front();
        std::vector<std::string> next;
        for (const Object& o : p.objects.count(level) ? p.objects.at(level) : std::vector<Object>())
        {
            if (!o.exitTo.empty())
                next.push_back(o.exitTo);
            if (p.Component(o.archetype, "WellBehaviorComponent"))
                next.push_back("WinScreen");
            auto it = p.archetypes.find(o.archetype);
            if (it == p.archetypes.end())
                continue;
            Strings(it->second, "", [&](const std::string& key, const std::string& value) {
                if (key == "Next Level" || key == "Menu Level")
                    next.push_back(value);
                if ((key == "Left Click" || key == "Right Click") && ActionTargets.count(value))
                    next.push_back(ActionTargets.at(value));
            });
        }
        for (const std::string& n : next)
            if (seen.insert(n).second)
                todo.push_back(n);
    }
    Problems out;
    for (const auto& [level, doc] : p.levels)
        if (!seen.count(level))
            out.push_back(level + ": not reachable from Logo1");
    return out;
}

// The confirmation page (the pause menu's objects, placed by their archetypes) opens over a menu
// level whose own buttons stay clickable: it may cover none of them.
const char* const AskPage[] = {"Pause_Ask", "Pause_yes", "Pause_Yes_Credits", "Pause_no"};
Problems MenuPages(const Parsed& p)
{
    struct Box
    {
        float x0, y0, x1, y1;
    };
    auto overlap = [](const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
    auto button = [&](const std::string& archetype, float x, float y, Box& box) {
        const Value* menu = p.Component(archetype, "MenuComponent");
        if (!menu || !menu->HasMember("HalfSize"))
            return false;
        const float hx = (*menu)["HalfSize"][0].GetFloat(), hy = (*menu)["HalfSize"][1].GetFloat();
        box = {x - hx, y - hy, x + hx, y + hy};
        return true;
    };
    std::vector<std::pair<std::string, Box>> page;
    for (const char* name : AskPage)
    {
        const Value* t = p.Component(name, "TransformComponent");
        if (!t)
            continue;
        const float x = (*t)["translation"][0].GetFloat(), y = (*t)["translation"][1].GetFloat();
        Box box;
        if (!button(name, x, y, box)) // the panel: its sprite
        {
            const float hx = 53.5f * (*t)["scale"][0].GetFloat(), hy = 53.5f * (*t)["scale"][1].GetFloat();
            box = {x - hx, y - hy, x + hx, y + hy};
        }
        page.push_back({name, box});
    }
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        bool asks = false;
        for (const Object& o : objects)
            if (const Value* menu = p.Component(o.archetype, "MenuComponent"))
                asks = asks || std::string((*menu)["Left Click"].GetString()) == "QuitMenu" ||
                       std::string((*menu)["Left Click"].GetString()) == "Credits_Ask";
        if (!asks)
            continue;
        for (const Object& o : objects)
        {
            Box mine;
            if (!button(o.archetype, o.x, o.y, mine))
                continue;
            for (const auto& [name, box] : page)
                if (overlap(mine, box))
                    out.push_back(level + ": the confirmation's " + name + " covers " + o.name);
        }
    }
    return out;
}

// The death step: the checkpoint's row gives the zone word released and the level switched to.
std::pair<std::string, std::string> DeathRow(const std::string& checkpoint)
{
    if (checkpoint.empty() || checkpoint == "OrganicZone_A1")
        return {"OrganicZone", "OrganicZone_A1"};
    if (checkpoint == "OrganicZone_F2_WELL")
        return {"RuinZone", "OrganicZone_F2_WELL"};
    if (checkpoint == "RuinZone_G3_WELL")
        return {"AncientZone", "RuinZone_G3_WELL"};
    if (checkpoint == "RuinZone_G2")
        return {"OrganicZone", "OrganicZone_F2_WELL"};
    if (checkpoint == "AncientZone_H3")
        return {"OrganicZone", "RuinZone_G3_WELL"};
    if (checkpoint == "OrganicZone_B1")
        return {"OrganicZone", "OrganicZone_A1"};
    return {"OrganicZone", checkpoint};
}
const char* const NeverReleased[] = {"MainMenu", "RuinZone_G3_WELL", "OrganicZone_F2_WELL", "OrganicZone_A1"};

// A search over the rooms as a player plays them. Entering a room takes its keys and fragments
// (placed or from a spawner once the room is clear) and uses its well: a well takes three
// fragments of the first kind held (Earth, then Fire, Normal only at exactly three) and becomes
// the checkpoint. A room's doors open once its enemies are dead, never while its tracker counts
// something that stays; a locked door passes with enough of its kind (a standard key is used up);
// rocks near an exit need the Earth gun. Leaving a level leaves its player object with the
// inventory and checkpoint carried. A death, in any state, releases the checkpoint's zone (its
// levels come back as new, the four kept levels aside) and restarts in the checkpoint's level with
// what that level's player object held: from every state reached, the final well stays
// reachable after a death.
Problems Playable(const Parsed& p)
{
    using Items = std::array<int, 4>;
    struct State
    {
        std::string room, checkpoint = "OrganicZone_A1";
        uint64_t visited = 0, unlocked = 0; // bits of Bit(): rooms whose pickups are taken, key doors opened
        Items items{};
        std::string wells; // kinds in the order used, with the well's level
        std::string leftLevel, leftCheckpoint; // the restart level and what its player object held
        Items leftItems{};
        bool operator<(const State& o) const
        {
            return std::tie(room, checkpoint, visited, unlocked, items, wells, leftLevel, leftCheckpoint, leftItems) <
                   std::tie(o.room, o.checkpoint, o.visited, o.unlocked, o.items, o.wells, o.leftLevel,
                            o.leftCheckpoint, o.leftItems);
        }
    };
    // A bit for each room with pickups and each key door ("level/door"), with its level.
    std::map<std::string, uint64_t> bits;
    std::vector<std::pair<uint64_t, std::string>> bitLevels;
    auto Bit = [&](const std::string& level, const std::string& id) {
        auto [it, fresh] = bits.emplace(id, uint64_t(1) << bits.size());
        if (fresh)
            bitLevels.emplace_back(it->second, level);
        return it->second;
    };
    std::set<std::string> shut; // rooms whose doors never open
    for (const std::string& problem : Tracker(p))
        shut.insert(problem.substr(0, problem.find(':')));
    // What each room offers, looked up once: its pickups' kinds, its well, its exits.
    struct Way
    {
        std::string to, door;
        const Value* lock;
        bool rocks;
    };
    struct Room
    {
        std::vector<int> pickups;
        bool well = false;
        std::vector<Way> ways;
    };
    std::map<std::string, Room> rooms;
    for (const auto& [level, objects] : p.objects)
    {
        Room& room = rooms[level];
        for (const Object& o : objects)
        {
            if (p.Component(o.archetype, "KeyBehaviorComponent") || p.Component(o.archetype, "GemSpawnerComponent"))
                room.pickups.push_back(p.FragmentKind(o.archetype));
            room.well = room.well || p.Component(o.archetype, "WellBehaviorComponent");
            const int side = SideOf(o.x, o.y);
            if (o.exitTo.empty() || !p.objects.count(o.exitTo) || side < 0)
                continue;
            const Object* door = DoorOn(p, level, side);
            const Value* d = door ? p.Component(door->archetype, "MainDoorBehaviorComponent") : nullptr;
            bool rocks = false;
            for (const Object& r : objects)
                rocks = rocks || (p.Component(r.archetype, "RockBehaviorComponent") && SideOf(r.x * 1.2f, r.y * 1.2f) == side &&
                                  std::hypot(r.x - EntryX[side], r.y - EntryY[side]) < 200.0f);
            room.ways.push_back({o.exitTo, door ? door->name : "", d && (*d)["Key Required"].GetBool() ? d : nullptr, rocks});
        }
    }
    Items total{};
    for (const auto& [level, room] : rooms)
        for (int kind : room.pickups)
            if (kind >= 0 && kind <= 3)
                ++total[kind];
    auto enter = [&](State s) {
        if (!rooms.count(s.room))
            return s;
        const Room& room = rooms.at(s.room);
        if (!room.pickups.empty() && !(s.visited & Bit(s.room, s.room)))
        {
            for (int kind : room.pickups)
                if (kind >= 0 && kind <= 3)
                    s.items[kind] = std::min(s.items[kind] + 1, total[kind] + 1); // any more behave alike
            s.visited |= Bit(s.room, s.room); // only rooms with pickups: the others' visits change nothing
        }
        if (room.well && s.wells.find(s.room) == std::string::npos)
        {
            const int kind = s.items[1] >= 3 ? 1 : s.items[2] >= 3 ? 2 : s.items[3] == 3 ? 3 : 0;
            if (kind)
            {
                s.items[kind] = 0;
                s.wells += std::to_string(kind) + s.room + ";";
                s.checkpoint = s.room;
            }
        }
        return s;
    };
    auto die = [&](State s) {
        const auto [zone, level] = DeathRow(s.checkpoint);
        auto released = [&, zone = zone](const std::string& name) {
            for (const char* kept : NeverReleased)
                if (name == kept)
                    return false;
            return Contains(name, zone);
        };
        if (level != s.room)
        {
            const bool kept = s.leftLevel == level;
            s.items = kept ? s.leftItems : Items{};
            s.checkpoint = kept ? s.leftCheckpoint : "OrganicZone_A1";
        }
        for (const auto& [bit, name] : bitLevels)
            if (released(name))
            {
                s.visited &= ~bit;
                s.unlocked &= ~bit;
            }
        if (released(s.leftLevel))
            s.leftLevel.clear();
        s.room = level;
        return enter(s);
    };
    auto won = [](const State& s) {
        if (s.wells.find("3AncientZone_H4") == std::string::npos)
            return false;
        std::string order;
        for (size_t i = 0; i < s.wells.size(); i = s.wells.find(';', i) + 1)
            order += s.wells[i];
        return order == "123";
    };
    // Every state reached by walking and dying, with its moves.
    std::map<State, int> index;
    std::vector<const State*> states;
    std::vector<std::vector<int>> moves;
    std::vector<int> death;
    std::deque<int> todo;
    auto reach = [&](const State& s) {
        auto [it, fresh] = index.emplace(s, static_cast<int>(states.size()));
        if (fresh)
        {
            states.push_back(&it->first);
            moves.emplace_back();
            death.push_back(-1);
            todo.push_back(it->second);
        }
        return it->second;
    };
    State start;
    start.room = "OrganicZone_A1";
    reach(enter(start));
    while (!todo.empty() && states.size() < 200000)
    {
        const int at = todo.front();
        todo.pop_front();
        const State s = *states[at];
        if (won(s))
            continue;
        const int dead = reach(die(s));
        death[at] = dead;
        if (shut.count(s.room))
            continue;
        const bool earthGun = s.wells.find("1") == 0;
        for (const Way& way : rooms.at(s.room).ways)
        {
            State n = s;
            const uint64_t doorBit = way.lock ? Bit(s.room, s.room + "/" + way.door) : 0;
            if (doorBit && !(n.unlocked & doorBit))
            {
                const int type = (*way.lock)["Key Type"].GetInt(), needed = (*way.lock)["Number needed"].GetInt();
                if (type < 0 || type > 3 || needed < 0 || n.items[type] < needed) // a negative number never unlocks
                    continue;
                if (type == 0)
                    --n.items[0];
                n.unlocked |= doorBit;
            }
            if (way.rocks && !earthGun)
                continue;
            // Only the level a death now restarts in keeps what its player object held: the
            // checkpoint moves on only at a well, which is left again before any later death.
            if (s.room == DeathRow(s.checkpoint).second)
            {
                n.leftLevel = s.room;
                n.leftItems = n.items;
                n.leftCheckpoint = n.checkpoint;
            }
            else if (n.leftLevel != DeathRow(s.checkpoint).second)
                n.leftLevel.clear();
            n.room = way.to;
            const int next = reach(enter(n)); // before moves[at] is looked up: reach grows the list
            moves[at].push_back(next);
        }
    }
    if (!todo.empty())
        return {"the search gave up after " + std::to_string(states.size()) + " states"};
    // The states from which the final well is still reachable, found backwards from the wins.
    std::vector<std::vector<int>> from(states.size());
    for (size_t i = 0; i < states.size(); ++i)
    {
        for (int n : moves[i])
            from[n].push_back(static_cast<int>(i));
        if (death[i] >= 0)
            from[death[i]].push_back(static_cast<int>(i));
    }
    std::vector<bool> good(states.size(), false);
    std::deque<int> back;
    for (size_t i = 0; i < states.size(); ++i)
        if (won(*states[i]))
        {
            good[i] = true;
            back.push_back(static_cast<int>(i));
        }
    while (!back.empty())
    {
        const int i = back.front();
        back.pop_front();
        for (int j : from[i])
            if (!good[j])
            {
                good[j] = true;
                back.push_back(j);
            }
    }
    if (!good[0])
        return {"no way from OrganicZone_A1 to the final well with the wells in the order Earth, Fire, Normal"};
    for (size_t i = 0; i < states.size(); ++i)
        if (death[i] >= 0 && !good[death[i]])
        {
            const State& s = *states[i];
            std::string held;
            for (int k = 0; k < 4; ++k)
                held += (k ? " " : "") + std::to_string(s.items[k]);
            return {"a death in " + s.room + " (checkpoint " + s.checkpoint + ", holding " + held + ", wells " +
                    s.wells + ") leaves the final well out of reach"};
        }
    return {};
}

struct Check
{
    const char* name;
    Problems (*run)(const Parsed&);
};
const Check Checks[] = {
    {"names", Names},         {"archetype references", ArchetypeReferences}, {"file paths", FilePaths},
    {"level references", LevelReferences}, {"room contents", RoomContents}, {"exits", Exits},
    {"entry points", EntryPoints}, {"walls", Walls}, {"key doors", KeyDoors},
    {"enemy bounds", EnemyBounds}, {"tracker", Tracker},
    {"fragments", Fragments}, {"wells", Wells}, {"reachable", Reachable}, {"menu pages", MenuPages},
    {"playable", Playable},
};

std::string Join(const Problems& problems)
{
    std::string s;
    for (const std::string& p : problems)
        s += "\n  " + p;
    return s;
}

// Replaces the first occurrence of a text in one file of the world.
void Edit(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The translation of the object element with that object name, as its text.
std::string AtOf(const std::string& level, const std::string& objName)
{
    const size_t at = level.find("\"objName\": \"" + objName + "\"");
    const size_t t = level.find("\"translation\"", at);
    return level.substr(t, level.find(']', t) - t + 1);
}
std::string Translation(float x, float y)
{
    auto f = [](float v) {
        std::ostringstream s;
        s << v << ".0";
        return s.str();
    };
    return "\"translation\": [\n                    " + f(x) + ",\n                    " + f(y) + "\n                ]";
}
// D1's energy orb back where it held the doors shut for good.
void OrbIntoTheCircleOfD1(World& w)
{
    std::string& d1 = w.levels["OrganicZone_D1"];
    Edit(d1, AtOf(d1, "EnergyOrb_1"), Translation(-450, -250));
}
}

TEST(WorldRules, TheGamesWorldKeepsEveryRule)
{
    const Parsed world(ReadWorld(Data));
    ASSERT_GT(world.levels.size(), 10u);
    for (const Check& c : Checks)
    {
        const Problems problems = c.run(world);
        EXPECT_TRUE(problems.empty()) << c.name << ":" << Join(problems);
    }
}

// Each check reports the world broken in one small way (a break may upset other checks too).
TEST(WorldRules, EachCheckReportsItsBrokenFixture)
{
    struct Case
    {
        const char* check;
        const char* what;
        std::function<void(World&)> breakIt;
        const char* expected; // a part of the problem reported
    };
    const Case cases[] = {
        {"names", "a level file whose name differs",
         [](World& w) { Edit(w.levels["Credits2"], "\"name\": \"Credits2\"", "\"name\": \"Credits3\""); },
         "Credits2: \"name\" differs"},
        {"archetype references", "an object of an archetype that has no file",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Pot\"", "\"object\": \"Pot_Lost\""); },
         "\"Pot_Lost\""},
        {"archetype references", "a pot dropping what does not exist",
         [](World& w) { Edit(w.archetypes["Pot"], "\"HealthPack\"", "\"HealthPak\""); }, "\"HealthPak\""},
        {"file paths", "an image path in another case",
         [](World& w) { Edit(w.archetypes["Rock"], "PR_rock.png", "PR_Rock.png"); }, "PR_Rock.png"},
        {"level references", "an exit to a level that has no file",
         [](World& w) { Edit(w.levels["OrganicZone_B1"], "\"Level Name\": \"OrganicZone_C1\"", "\"Level Name\": \"OrganicZone_C9\""); },
         "\"OrganicZone_C9\""},
        {"room contents", "a room without its gun",
         [](World& w) { Edit(w.levels["OrganicZone_B1"], "\"objName\": \"GunGem\"", "\"objName\": \"Gun\""); },
         "OrganicZone_B1: no \"GunGem\""},
        {"exits", "an exit with no way back",
         [](World& w) { Edit(w.levels["OrganicZone_C1"], "\"Level Name\": \"OrganicZone_B1\"", "\"Level Name\": \"OrganicZone_A1\""); },
         "has no exit back"},
        {"exits", "an exit without its door",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"objName\": \"DoorRight\"", "\"objName\": \"Door\""); },
         "no \"DoorRight\""},
        {"entry points", "an enemy beside the entry point",
         [](World& w) {
             std::string& b1 = w.levels["OrganicZone_B1"];
             Edit(b1, AtOf(b1, "Enemy_Spitter_1"), Translation(0, -250));
         },
         "Enemy_Spitter_1 too near"},
        {"entry points", "the floor short of the south entry",
         [](World& w) {
             Edit(w.levels["AncientZone_H4"], "\"object\": \"Ancient_EdgeS\",\n            \"objName\": \"Ancient_EdgeS_S9\"",
                  "\"object\": \"Ancient_PitTile\",\n            \"objName\": \"Ancient_EdgeS_S9\"");
         },
         "AncientZone_H4: the player at (0, -370) stands off the floor"},
        {"entry points", "the south door over the south entry",
         [](World& w) {
             std::string& e1 = w.levels["OrganicZone_E1"];
             Edit(e1, AtOf(e1, "DoorDown"), Translation(200, -410));
         },
         "OrganicZone_E1: DoorDown too near the entry point (0, -370)"},
        {"key doors", "a key door's line back on the wall, beyond the player's reach",
         [](World& w) {
             Edit(w.archetypes["DoorRight_Key"], "-25.0", "0.0");
             Edit(w.archetypes["DoorRight_Key"], "-25.0", "0.0");
         },
         "OrganicZone_C1: DoorRight (DoorRight_Key) stands out of the player's reach"},
        {"walls", "the east wall gone",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"VerticalWall_Door\"", "\"object\": \"Pot\""); },
         "OrganicZone_A1: shots leave the room through its east side"},
        {"walls", "a wall whose name shots fly through",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"objName\": \"HorizontalWall_North\"", "\"objName\": \"HorizontalPit_North\""); },
         "shots fly through HorizontalPit_North"},
        {"walls", "a wall where the player walks",
         [](World& w) {
             std::string& a1 = w.levels["OrganicZone_A1"];
             Edit(a1, AtOf(a1, "HorizontalWall_North"), Translation(0, 300));
         },
         "HorizontalWall_North stands where the player walks"},
        {"enemy bounds", "an enemy without room bounds",
         [](World& w) { Edit(w.archetypes["Enemy_Spitter"], "\"componentName\": \"PosClampComponent\"", "\"componentName\": \"PosClamp\""); },
         "OrganicZone_B1: Enemy_Spitter_1 has no room bounds"},
        {"enemy bounds", "an enemy bound as wide as the screen",
         [](World& w) { Edit(w.archetypes["Enemy_Dash"], "\"Top Bound\": 340.0", "\"Top Bound\": 540.0"); },
         "OrganicZone_C1: Enemy_Dash_1 may walk beyond the room"},
        {"entry points", "a pit in the first room",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Pot\"", "\"object\": \"Pit\""); },
         "a pit in the first room"},
        {"tracker", "an energy orb placed inside the tracker's circle",
         OrbIntoTheCircleOfD1,
         "OrganicZone_D1: EnergyOrb_1 brings \"EnergyOrb\""},
        {"tracker", "a pot whose own name holds the counted word",
         [](World& w) {
             Edit(w.levels["OrganicZone_A1"], "\"object\": \"Pot\"", "\"object\": \"Pot_EnemyLike\"");
             w.archetypes["Pot_EnemyLike"] = w.archetypes["Pot"];
         },
         "Pot_1 brings \"Pot_EnemyLike\""},
        {"tracker", "a pot dropping an energy orb inside the circle",
         [](World& w) {
             std::string& e1 = w.levels["OrganicZone_E1"];
             Edit(e1, AtOf(e1, "Pot_Orb_1"), Translation(-450, -200));
         },
         "OrganicZone_E1: Pot_Orb_1 brings \"EnergyOrb\""},
        {"tracker", "a spawner giving an energy orb",
         [](World& w) { Edit(w.archetypes["GemSpawner"], "\"Key_EarthFragment\"", "\"EnergyOrb\""); },
         "OrganicZone_B1: GemSpawner_1 brings \"EnergyOrb\""},
        {"tracker", "a dashing enemy dropping energy orbs instead of its shots",
         [](World& w) { Edit(w.archetypes["Enemy_Dash"], "\"Bullet_Enemy_Dash\"", "\"EnergyOrb\""); },
         "OrganicZone_C1: Enemy_Dash_1 brings \"EnergyOrb\""},
        {"fragments", "a pot dropping a fragment",
         [](World& w) { Edit(w.archetypes["Pot_Orb"], "\"EnergyOrb\"", "\"Key_FireFragment\""); },
         "a pot drops a fragment"},
        {"fragments", "a fourth Earth fragment",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Key_Standard\"", "\"object\": \"Key_EarthFragment\""); },
         "4 fragments"},
        {"wells", "the way into the Earth well not locked",
         [](World& w) { Edit(w.levels["OrganicZone_E2"], "\"object\": \"DoorRight_EarthKey\"", "\"object\": \"DoorRight\""); },
         "not locked on its kind"},
        {"reachable", "a level nothing leads to",
         [](World& w) {
             std::string orphan = w.levels["Credits2"];
             Edit(orphan, "\"name\": \"Credits2\"", "\"name\": \"Orphan\"");
             w.levels["Orphan"] = orphan;
         },
         "Orphan: not reachable"},
        {"menu pages", "the confirmation's NO over the main menu's CREDITS",
         [](World& w) { Edit(w.archetypes["Pause_no"], "150.0,", "200.0,"); },
         "MainMenu: the confirmation's Pause_no covers MainMenu_Credits"},
        {"menu pages", "the confirmation's panel over PLAY",
         [](World& w) { Edit(w.archetypes["Pause_Ask"], "\"scale\": [\n                5.0,", "\"scale\": [\n                6.0,"); },
         "MainMenu: the confirmation's Pause_Ask covers MainMenu_Play"},
        {"playable", "the key of the first room gone",
         [](World& w) {
             Edit(w.levels["OrganicZone_A1"], "\"object\": \"Key_Standard\"", "\"object\": \"HealthPack\"");
             Edit(w.levels["OrganicZone_C1"], "\"object\": \"Key_Standard\"", "\"object\": \"HealthPack\"");
         },
         "no way from OrganicZone_A1"},
        {"playable", "an energy orb holding the doors of D1 shut",
         OrbIntoTheCircleOfD1,
         "no way from OrganicZone_A1"},
        // A1 is never released: back in it without its key (used up at C1), a death restarts
        // there without one, while C1's door locks again.
        {"playable", "no key of its own in C1",
         [](World& w) { Edit(w.levels["OrganicZone_C1"], "\"object\": \"Key_Standard\"", "\"object\": \"HealthPack\""); },
         "a death in OrganicZone_"},
        // Fire fragments carried back into the Earth well room come back with its player object
        // after a death, and the Ruin rooms give theirs again: the final well then takes Fire.
        {"playable", "the way back from G2 into the Earth well room open",
         [](World& w) { Edit(w.levels["RuinZone_G2"], "\"object\": \"DoorLeft_Shut\"", "\"object\": \"DoorLeft\""); },
         "leaves the final well out of reach"},
        {"playable", "the way back from H3 into the Fire well room open",
         [](World& w) { Edit(w.levels["AncientZone_H3"], "\"object\": \"DoorLeft_Shut\"", "\"object\": \"DoorLeft\""); },
         "leaves the final well out of reach"},
        {"playable", "a fourth Normal fragment, which the final well refuses",
         [](World& w) { Edit(w.levels["AncientZone_J3"], "\"object\": \"HealthPack\"", "\"object\": \"Key_NormalFragment\""); },
         "no way from OrganicZone_A1"},
    };
    const World good = ReadWorld(Data);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.check) + ": " + c.what);
        World broken = good;
        c.breakIt(broken);
        const Parsed world(broken);
        for (const Check& check : Checks)
        {
            if (std::string(check.name) != c.check)
                continue;
            const Problems problems = check.run(world);
            if (std::string(check.name) == c.check)
                EXPECT_NE(Join(problems).find(c.expected), std::string::npos) << Join(problems);
        }
    }
}
