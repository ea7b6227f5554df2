// The world's rules, checked over every level and archetype file of the data folder: names and
// references resolve, files exist in their exact case, every gameplay room has what the game
// looks for, rooms chain with a way back, entry points stay clear, fragments and wells add up,
// every level is reachable from "Logo1", and a search through the rooms, their locked doors,
// rocks and pickups reaches the final well with the wells in order. Each check also runs on a
// copy of the world broken in one small way, which it must report.
#include <gtest/gtest.h>

#include <algorithm>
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

// Holds the raw text of the files and not parsed documents, so a broken fixture is a plain copy of
// this struct with one text edited, and parsing happens afterwards in Parsed.
struct World
{
    // The keys are file names without ".json", the same form in which exits and components name
    // levels and archetypes.
    std::map<std::string, std::string> levels;     // file name -> text
    std::map<std::string, std::string> archetypes; // file name -> text
};

// Reads the two folders without descending into subfolders. A missing folder makes
// directory_iterator throw, which fails the running test.
World ReadWorld(const fs::path& data)
{
    World world;
    // Binary mode keeps the bytes as stored, since the fixtures search for exact text. A file that
    // can't be opened gives an empty string, which later parses to no object and is reported by
    // Names.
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

// Made absolute once, before the tests run, so the checks that look for files don't depend on a
// later change of working directory.
const fs::path Data = fs::absolute(VORINE_DATA_DIR);

// One placed object of a level, cut down to what the rules need. A field the level leaves out
// keeps its default: an empty string, or the position (0, 0), which SideOf reads as inside the
// room.
struct Object
{
    std::string archetype, name, exitTo;
    float x = 0, y = 0;
};

// The parsed world the checks look at.
struct Parsed
{
    // Owns the documents. The Value pointers that Component returns point into them and hold only
    // as long as this Parsed lives.
    std::map<std::string, rapidjson::Document> levels, archetypes;
    // A level gets an entry with its first object, so one without objects is absent here: loops
    // over this map skip it, and at() on it throws. Check with count() or find() first.
    std::map<std::string, std::vector<Object>> objects; // level -> objects

    // Parses everything before it collects objects. Parse errors don't stop it: a text that isn't
    // valid JSON leaves a document that is no object, which the later code skips and Names
    // reports.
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
                // A missing archetype name stays empty and is still stored, so ArchetypeReferences
                // reports it as a name that has no file.
                if (e.HasMember("object") && e["object"].IsString())
                    o.archetype = e["object"].GetString();
                if (e.HasMember("objName") && e["objName"].IsString())
                    o.name = e["objName"].GetString();
                // An element with a transform must have a "translation" of at least two numbers,
                // because RapidJSON asserts on a missing member or a wrong type.
                if (e.HasMember("TransformComponent"))
                {
                    const Value& t = e["TransformComponent"]["translation"];
                    o.x = t[0].GetFloat();
                    o.y = t[1].GetFloat();
                }
                // The level element spells this key with "Component" at the end, while the
                // archetype's component is called "TileLevelSwitchBehavior". The target is taken
                // from the element, so two exits of one archetype can lead to different rooms.
                if (e.HasMember("TileLevelSwitchBehaviorComponent"))
                    o.exitTo = e["TileLevelSwitchBehaviorComponent"]["Level Name"].GetString();
                objects[name].push_back(o);
            }
        }
    }

    // The first component of a class in an archetype, or null.
    const Value* Component(const std::string& archetype, const std::string& cls) const
    {
        // An archetype with no file, or one that didn't parse, counts as having no component. The
        // checks can thus ask about a broken world without testing for it first.
        auto it = archetypes.find(archetype);
        if (it == archetypes.end() || !it->second.IsObject() || !it->second.HasMember("Components"))
            return nullptr;
        for (const Value& c : it->second["Components"].GetArray())
            if (c.HasMember("componentName") && cls == c["componentName"].GetString())
                return &c;
        return nullptr;
    }
    // Zero stands for "no circle", which is why callers test for a radius above 0 before they
    // treat an object as solid or dangerous.
    float Radius(const std::string& archetype) const
    {
        const Value* c = Component(archetype, "CircleColliderComponent");
        return c && c->HasMember("radius") ? (*c)["radius"].GetFloat() : 0.0f;
    }
    // The fragment kind an archetype is or gives (1 Earth, 2 Fire, 3 Normal), 0 for none.
    int FragmentKind(const std::string& archetype) const
    {
        // Looks through a spawner at what it gives: "GemSpawner" spawns "Key_EarthFragment", whose
        // own key component then gives 1. The spawner is tested first and the call repeats on the
        // spawned name, so a spawner must not lead back to itself.
        if (const Value* spawner = Component(archetype, "GemSpawnerComponent"))
            return FragmentKind((*spawner)["Object to Spawn"].GetString());
        const Value* key = Component(archetype, "KeyBehaviorComponent");
        // A standard key has type 0, the same result as an object with no key at all. Playable
        // therefore looks for the component before it counts a 0 as a key.
        return key ? (*key)["Type"].GetInt() : 0;
    }
};

using Problems = std::vector<std::string>;

const char* const ZoneWords[] = {"OrganicZone", "RuinZone", "AncientZone"};
bool Contains(const std::string& s, const std::string& w) { return s.find(w) != std::string::npos; }
// Finds the zone by a word inside the level name, so "OrganicZone_F2_WELL" gives "OrganicZone". An
// empty result marks a level outside the zones, such as a menu, and the room rules skip it.
std::string ZoneOf(const std::string& level)
{
    for (const char* z : ZoneWords)
        if (Contains(level, z))
            return z;
    return "";
}
// Goes by name alone: "Enemy_Dash" is an enemy, "Bullet_Enemy_Dash" is not, and neither is the
// "Enemy_Dummy" a well makes. "BigBoss" isn't covered, so callers that care add it themselves.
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
// Component members whose text is an archetype name. A new member of that sort must be added here,
// and to BringKeys as well if it puts the named object into the room.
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
    // The elements of an array are passed with the key of the array itself, so a list of paths
    // under "Animation Filepath" still arrives under that key. Numbers, booleans and nulls are
    // passed over.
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
// Indexed by side, like EntryX and EntryY below, so the order west, east, north, south must stay
// the same in all three.
const char* const DoorNames[] = {"DoorLeft", "DoorRight", "DoorUp", "DoorDown"};
const float EntryX[] = {-690, 690, 0, 0}, EntryY[] = {0, 0, 370, -370}; // the entry point of each side
// Flipping the lowest bit swaps 0 with 1 and 2 with 3, which works because opposite sides are
// numbered in pairs. Rule out -1 before calling.
int Opposite(int side) { return side ^ 1; }
// Added to an object's radius to get the distance between centres at which the player's circle
// touches it.
const float PlayerRadius = 40.0f;

// Finds the door by a part of its object name and also asks for the door component, so another
// object with a similar name doesn't pass. Gives null if the side has no door. The level must have
// an entry in objects, or at() throws.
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
    // Both maps have the same type, so one loop serves them. The conditions run from left to
    // right: the name is read only once the document is known to be an object that has one.
    for (const auto* set : {&p.levels, &p.archetypes})
        for (const auto& [file, doc] : *set)
            if (!doc.IsObject() || !doc.HasMember("name") || file != doc["name"].GetString())
                out.push_back(file + ": \"name\" differs from the file name");
    return out;
}

Problems ArchetypeReferences(const Parsed& p)
{
    Problems out;
    // Asks only whether a file of that name was read, not whether its content parsed.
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
            // An empty string in a component means it names nothing, so it is let through. The
            // archetype of a placed object has no such exception.
            for (const char* key : ArchetypeKeys)
                if (c.HasMember(key) && c[key].IsString() && c[key].GetStringLength() > 0)
                    need(name, c[key].GetString());
            // A drop is an array whose first element is the archetype name; the rest of it isn't
            // needed here.
            if (c.HasMember("Names and Chances"))
                for (const Value& drop : c["Names and Chances"].GetArray())
                    need(name + " (pot drop)", drop[0].GetString());
            // The objects a well makes aren't named in its archetype, so they come from the
            // WellObjects list. They are asked for only if some archetype has a well.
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
        // The result is looked up below the data folder. If the mapping gives an empty path, the
        // message shows the stored text instead, so the culprit can still be found.
        const std::string path = ToFilePath(stored);
        if (path.empty() || !fs::exists(Data / path))
            out.push_back(where + ": no file \"" + (path.empty() ? stored : path) + "\" (in this case)");
    };
    for (const auto& [name, doc] : p.archetypes)
        Strings(doc, "", [&](const std::string& key, const std::string& value) {
            // Paths are known by their ending and not by their key, so a new component's images
            // and sounds are covered without a change here. The length test keeps the subtraction
            // from wrapping round on short strings and lets a bare ".png" pass.
            const bool png = value.size() > 4 && value.compare(value.size() - 4, 4, ".png") == 0;
            const bool wav = value.size() > 4 && value.compare(value.size() - 4, 4, ".wav") == 0;
            if (png || wav)
                exists(name, value);
            // An animation needs an atlas beside its image, though the JSON names only the image:
            // "PR_rock.png" under this key would also ask for "PR_rock.atlas".
            if (png && key == "Animation Filepath")
                exists(name, value.substr(0, value.size() - 4) + ".atlas");
        });
    // The map is optional, but a level that names one must have the file.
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
    // Exits are picked by the archetype's component, so an exit whose level element gives no
    // target is reported too, with an empty name.
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
            if (p.Component(o.archetype, "TileLevelSwitchBehavior"))
                need(level + " exit " + o.name, o.exitTo);
    // These keys are found at any depth of an archetype, because Strings walks the whole document.
    for (const auto& [name, doc] : p.archetypes)
        Strings(doc, "", [&](const std::string& key, const std::string& value) {
            if (key == "Next Level" || key == "Menu Level")
                need(name, value);
        });
    // These names stand in the game's code and not in the data, so the loops above can't find
    // them.
    for (const char* fixed : FixedLevels)
        need("the game", fixed);
    return out;
}

Problems RoomContents(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        // Archetype and object name must both match exactly. The fixture that renames the object
        // "GunGem" to "Gun" fails here although its archetype is still right.
        auto has = [&](const std::string& archetype, const std::string& name) {
            for (const Object& o : objects)
                if (o.archetype == archetype && o.name == name)
                    return true;
            return false;
        };
        // Asked before the zone test below, so menus and other levels outside the zones need a
        // camera as well.
        if (!has("CameraMain", "CameraMain"))
            out.push_back(level + ": no \"CameraMain\"");
        // Catches a misspelt zone, which would otherwise count as a level outside the zones and
        // escape the room rules.
        if (Contains(level, "Zone") && ZoneOf(level).empty())
            out.push_back(level + ": \"Zone\" in the name of a level outside the zones");
        if (ZoneOf(level).empty())
            continue;
        // These objects carry the same name as their archetype, so one word serves for both.
        for (const char* needed : {"Player", "GunGem", "HUD_Heart_0", "HUD_Key", "HUD_Gems", "HUD_Weapon"})
            if (!has(needed, needed))
                out.push_back(level + ": no \"" + needed + "\"");
        bool doors = false;
        for (const Object& o : objects)
            doors = doors || p.Component(o.archetype, "MainDoorBehaviorComponent") != nullptr;
        // Without doors nothing waits for the enemies to be counted, so such a room may do without
        // a tracker.
        if (doors && !has("Tracker", "Tracker"))
            out.push_back(level + ": doors but no \"Tracker\"");
    }
    return out;
}

// Reports every rule an exit breaks, not just the first. It stops early only where the following
// tests would have nothing to work on: no side to measure from, or no target room.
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
            // Beyond means farther out than the entry point on the axis of that side, for example
            // x above 690 in the east or y below -370 in the south.
            const bool beyond = side == 0 ? o.x < EntryX[0] : side == 1 ? o.x > EntryX[1]
                                : side == 2 ? o.y > EntryY[2] : o.y < EntryY[3];
            // A player standing on the entry point must not touch the exit, or the room would be
            // left again at once. With a radius of 50 the centres must be more than 90 apart: an
            // exit at (800, 0) is 110 from (690, 0) and passes, one at (750, 0) is 60 away and is
            // reported.
            const float reach = std::hypot(o.x - EntryX[side], o.y - EntryY[side]);
            if (!beyond || reach <= p.Radius(o.archetype) + PlayerRadius)
                out.push_back(where + ": not beyond the entry point of its side");
            // The offset along the wall: y for the west and east sides, x for north and south. Up
            // to 100 either way counts as within the gap.
            const float across = side < 2 ? o.y : o.x;
            const Object* door = DoorOn(p, level, side);
            if (!door)
                out.push_back(where + ": no \"" + DoorNames[side] + "\" opens the way to it");
            else if (std::fabs(across) > 100.0f)
                out.push_back(where + ": outside its door's gap");
            // A target without objects can't be searched for a way back. If its file is missing,
            // LevelReferences is the check that says so.
            auto target = p.objects.find(o.exitTo);
            if (target == p.objects.end())
                continue;
            // The exit back must name this very room and lie on the opposite side: what leads east
            // out of OrganicZone_B1 needs a west exit in its target that leads to OrganicZone_B1.
            // Since every room is checked as the starting one, links are tested in both
            // directions.
            bool back = false;
            for (const Object& t : target->second)
                back = back || (p.Component(t.archetype, "TileLevelSwitchBehavior") && t.exitTo == level &&
                                SideOf(t.x, t.y) == Opposite(side));
            if (!back)
                out.push_back(where + ": " + o.exitTo + " has no exit back on the opposite side");
        }
    return out;
}

Problems EntryPoints(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        if (ZoneOf(level).empty())
            continue;
        // An object takes part as a pit, an exit, an enemy or a rock with a body; everything else
        // may stand near an entry point.
        for (const Object& o : objects)
        {
            const bool pit = Contains(o.archetype, "Pit") && p.Radius(o.archetype) > 0;
            const bool exit = p.Component(o.archetype, "TileLevelSwitchBehavior") != nullptr;
            const bool enemy = IsEnemy(o.archetype) || Contains(o.archetype, "BigBoss");
            const bool wall = p.Component(o.archetype, "PhysicsComponent") &&
                              p.Radius(o.archetype) > 0 && Contains(o.archetype, "Rock");
            // Holds for the whole room, wherever the pit lies, so it comes before the distance
            // test.
            if (pit && level == "OrganicZone_A1")
                out.push_back(level + ": a pit in the first room");
            if (!pit && !exit && !enemy && !wall)
                continue;
            // An enemy is kept 200 from the point whatever its size. For the others it is enough
            // that their circle doesn't touch the player's, so a rock of radius 50 must be more
            // than 90 away.
            const float clear = enemy ? 200.0f : p.Radius(o.archetype) + PlayerRadius;
            // Both points lie on x = 0, so only y is subtracted. The first is the entry point of
            // the south side. An enemy at (0, -250) is 120 from one and 50 from the other and is
            // reported twice.
            for (float y : {-370.0f, -300.0f})
                if (std::hypot(o.x, o.y - y) <= clear)
                    out.push_back(level + ": " + o.name + " too near the entry point (0, " +
                                  std::to_string(static_cast<int>(y)) + ")");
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
// "EnergyOrb" becomes "EnergyOr" and still holds "Ene", so an orb is counted like an enemy. "Pot"
// is not. The test for an empty name keeps the size from wrapping round below zero.
bool Counted(const std::string& archetype)
{
    return Contains(archetype.substr(0, archetype.empty() ? 0 : archetype.size() - 1), "Ene");
}
// Tells which counted things go away by themselves or by being killed. A new enemy component must
// be added to this list, or its enemies are reported as holding the doors shut.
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
    // The output list also serves as the record of what was visited. Two archetypes that bring
    // each other therefore end the recursion, and nothing is listed twice.
    if (std::find(out.begin(), out.end(), archetype) != out.end())
        return;
    out.push_back(archetype);
    auto it = p.archetypes.find(archetype);
    if (it == p.archetypes.end() || !it->second.IsObject() || !it->second.HasMember("Components"))
        return;
    for (const Value& c : it->second["Components"].GetArray())
    {
        // Follows the names to any depth, so an enemy that fires a shot that spawns an orb brings
        // the orb as well.
        for (const char* key : BringKeys)
            if (c.HasMember(key) && c[key].IsString() && c[key].GetStringLength() > 0)
                Brought(p, c[key].GetString(), out);
        if (c.HasMember("Names and Chances"))
            for (const Value& drop : c["Names and Chances"].GetArray())
                Brought(p, drop[0].GetString(), out);
    }
}

// Works out for each object in a room with doors what it can bring, keeps the things that are
// counted and stay, and reports those that can come to lie in the tracker's circle.
Problems Tracker(const Parsed& p)
{
    Problems out;
    for (const auto& [level, objects] : p.objects)
    {
        const Object* tracker = nullptr;
        bool doors = false;
        for (const Object& o : objects)
        {
            // The tracker is found by object name, and the first of that name wins.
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
                // Passes over what isn't counted, what goes away again, and what has no circle of
                // its own to touch the tracker's.
                if (!Counted(thing) || Leaves(p, thing) || !p.Component(thing, "CircleColliderComponent"))
                    continue;
                float reach = p.Radius(thing);
                // A hovering orb moves away from its resting place, so half its hover amount is
                // added to its radius: a value of 20 widens the reach by 10.
                if (const Value* orb = p.Component(thing, "EnergyOrbBehaviorComponent"))
                    reach += 0.5f * (*orb)["HoverAmount"].GetFloat();
                // What an enemy or a shot brings can end up anywhere in the room, so its starting
                // position says nothing and the distance is ignored. What a pot or a spawner
                // brings appears where that object stands, so there the distance decides.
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
    // Indexed by fragment kind. Entry 0 is a filler, since kinds start at 1.
    const char* const kindZone[] = {"", "OrganicZone", "RuinZone", "AncientZone"};
    int count[4] = {};
    for (const auto& [level, objects] : p.objects)
        for (const Object& o : objects)
        {
            // Skips objects that aren't fragments, standard keys among them, and keeps the index
            // into the arrays within 1 to 3.
            const int kind = p.FragmentKind(o.archetype);
            if (kind <= 0 || kind > 3)
                continue;
            ++count[kind];
            if (ZoneOf(level) != kindZone[kind])
                out.push_back(level + ": " + o.name + " is a fragment of another zone");
            // The last well room has no "_WELL" in its name and has to be listed by itself.
            if (Contains(level, "_WELL") || level == "AncientZone_H4")
                out.push_back(level + ": a fragment in a well room");
        }
    // A well takes three fragments of its kind, so fewer would leave it unusable. The sum runs
    // over all the levels, not room by room.
    for (int kind = 1; kind <= 3; ++kind)
        if (count[kind] != 3)
            out.push_back(std::string(kindZone[kind]) + ": " + std::to_string(count[kind]) + " fragments, not 3");
    // A pot gives its drops by chance, so a fragment among them would make the count of three
    // depend on luck.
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
    // The kind is both the fragment the room's well takes and the key type of the door that leads
    // to it.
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
        // Adds 1 for a room with a well, however many well objects it holds.
        wells += well;
        // Checked both ways: a well must stand in one of the three rooms, and each of those rooms
        // must have one. A well room without objects isn't in this loop, but the total below then
        // falls short.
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
            // Looks at exits that lead into a well room from the same zone. RuinZone rooms that
            // lead back into OrganicZone_F2_WELL are left out by the zone comparison.
            auto kind = wellKind.find(o.exitTo);
            if (!p.Component(o.archetype, "TileLevelSwitchBehavior") || kind == wellKind.end() ||
                ZoneOf(level) != ZoneOf(o.exitTo))
                continue;
            const int side = SideOf(o.x, o.y);
            const Object* door = side < 0 ? nullptr : DoorOn(p, level, side);
            const Value* d = door ? p.Component(door->archetype, "MainDoorBehaviorComponent") : nullptr;
            // A missing door is as wrong as an open one, so the null test comes first and reports
            // it. The door must ask for exactly three of the room's kind: for the Earth well, type
            // 1 and number 3.
            if (!d || !(*d)["Key Required"].GetBool() || (*d)["Key Type"].GetInt() != kind->second ||
                (*d)["Number needed"].GetInt() != 3)
                out.push_back(level + ": the way into " + o.exitTo + " is not locked on its kind");
        }
    return out;
}

// Walks from level to level by exits, wells, level names in archetypes and menu clicks. Locks and
// rocks are ignored here; Playable deals with those.
Problems Reachable(const Parsed& p)
{
    // A level is marked when it is queued and not when it is visited, so it is queued once and
    // rooms that lead back to each other don't loop for ever.
    std::set<std::string> seen{"Logo1"};
    std::deque<std::string> todo{"Logo1"};
    while (!todo.empty())
    {
        const std::string level = todo.front();
        todo.pop_front();
        std::vector<std::string> next;
        // A level without objects gives an empty list and simply leads nowhere.
        for (const Object& o : p.objects.count(level) ? p.objects.at(level) : std::vector<Object>())
        {
            if (!o.exitTo.empty())
                next.push_back(o.exitTo);
            // A well ends in "WinScreen" without any member of the data saying so, hence the fixed
            // name.
            if (p.Component(o.archetype, "WellBehaviorComponent"))
                next.push_back("WinScreen");
            auto it = p.archetypes.find(o.archetype);
            if (it == p.archetypes.end())
                continue;
            Strings(it->second, "", [&](const std::string& key, const std::string& value) {
                if (key == "Next Level" || key == "Menu Level")
                    next.push_back(value);
                // Click actions that lead to no level aren't in ActionTargets and are passed over.
                // An action that does switch levels must be added there, or its target may be
                // reported as unreachable.
                if ((key == "Left Click" || key == "Right Click") && ActionTargets.count(value))
                    next.push_back(ActionTargets.at(value));
            });
        }
        for (const std::string& n : next)
            if (seen.insert(n).second)
                todo.push_back(n);
    }
    Problems out;
    // Compares in one direction only: a level that was reached but has no file is left to
    // LevelReferences.
    for (const auto& [level, doc] : p.levels)
        if (!seen.count(level))
            out.push_back(level + ": not reachable from Logo1");
    return out;
}

// A search over the rooms: entering a room takes its keys and fragments (placed or from a
// spawner), a locked door passes with enough of its kind (a standard key is used up), rocks near
// an exit need the Earth gun, and a well takes three fragments of the first kind it finds.
Problems Playable(const Parsed& p)
{
    // Holds everything that decides what can be done next, so two paths that end in equal states
    // need to be followed only once. Rooms give their items once, and doors and wells change once,
    // so the number of states is finite.
    struct State
    {
        std::string room;
        std::set<std::string> visited, unlocked;
        int items[4] = {};
        // Each entry is the digit, the room and a semicolon, as in
        // "1OrganicZone_F2_WELL;2RuinZone_G3_WELL;".
        std::string wells; // kinds in the order used, as digits
        bool operator<(const State& o) const
        {
            // A field added to State must be added to both lists in the same order, or the set of
            // seen states would merge states that differ in it.
            return std::tie(room, visited, unlocked, wells, items[0], items[1], items[2], items[3]) <
                   std::tie(o.room, o.visited, o.unlocked, o.wells, o.items[0], o.items[1], o.items[2], o.items[3]);
        }
    };
    // Takes the state by value with the new room already set, and gives back the state after
    // everything in that room has been picked up and used.
    auto enter = [&](State s) {
        if (!p.objects.count(s.room))
            return s;
        // The insert succeeds on the first visit only, so coming back doesn't yield the items a
        // second time.
        if (s.visited.insert(s.room).second)
            for (const Object& o : p.objects.at(s.room))
                if (p.Component(o.archetype, "KeyBehaviorComponent") || p.Component(o.archetype, "GemSpawnerComponent"))
                {
                    const int kind = p.FragmentKind(o.archetype);
                    if (kind >= 0 && kind <= 3)
                        ++s.items[kind];
                }
        // Runs on every visit, because the player may first come with too few fragments and return
        // later. The room's name in the record of wells keeps one from being used twice.
        for (const Object& o : p.objects.at(s.room))
            if (p.Component(o.archetype, "WellBehaviorComponent") && s.wells.find(s.room) == std::string::npos)
            {
                // Tries the kinds in the order Earth, Fire, Normal and takes the first with three,
                // whatever room the well is in. A wrong order can therefore occur here and is
                // judged at the final well.
                const int kind = s.items[1] >= 3 ? 1 : s.items[2] >= 3 ? 2 : s.items[3] == 3 ? 3 : 0;
                if (kind)
                {
                    s.items[kind] = 0;
                    s.wells += std::to_string(kind) + s.room + ";";
                }
            }
        return s;
    };
    std::set<State> seen;
    std::deque<State> todo;
    State start;
    // The room that starting a game leads to, as in ActionTargets. It goes through enter as well,
    // so its own key is already picked up.
    start.room = "OrganicZone_A1";
    todo.push_back(enter(start));
    while (!todo.empty())
    {
        State s = todo.front();
        todo.pop_front();
        // Equal states may be queued several times, but they are dropped here when their turn
        // comes.
        if (!seen.insert(s).second)
            continue;
        if (s.wells.find("3AncientZone_H4") != std::string::npos)
        {
            std::string order;
            // Picks the first character of each entry by jumping behind the next semicolon: the
            // entry "1OrganicZone_F2_WELL;" has its semicolon at 20, so the next digit is read at
            // 21. Since every entry ends in a semicolon, the search for it succeeds.
            for (size_t i = 0; i < s.wells.size(); i = s.wells.find(';', i) + 1)
                order += s.wells[i];
            if (order == "123")
                return {};
            // This path used the wells in another order. It is given up, while the other queued
            // states may still succeed.
            continue;
        }
        // True if the first well used took Earth fragments, which is what lets the player through
        // rocks.
        const bool earthGun = s.wells.find("1") == 0;
        for (const Object& o : p.objects.at(s.room))
        {
            if (o.exitTo.empty() || !p.objects.count(o.exitTo))
                continue;
            const int side = SideOf(o.x, o.y);
            if (side < 0)
                continue;
            // Each exit works on its own copy, so a key spent on one door is still there when the
            // next exit is tried.
            State n = s;
            const Object* door = DoorOn(p, s.room, side);
            const Value* d = door ? p.Component(door->archetype, "MainDoorBehaviorComponent") : nullptr;
            // The room is part of the id because door names repeat from room to room, for example
            // "OrganicZone_A1/DoorRight".
            const std::string doorId = s.room + "/" + (door ? door->name : "");
            if (d && (*d)["Key Required"].GetBool() && !n.unlocked.count(doorId))
            {
                const int type = (*d)["Key Type"].GetInt();
                // The range test comes first, as the type is used as an index.
                if (type < 0 || type > 3 || n.items[type] < (*d)["Number needed"].GetInt())
                    continue;
                // Fragments stay in hand after opening a door. Taking them here would leave too
                // few for the well behind it, which needs the same three.
                if (type == 0)
                    --n.items[0];
                n.unlocked.insert(doorId);
            }
            bool blocked = false;
            // A rock blocks an exit if it lies on that side and within 200 of its entry point. The
            // factor 1.2 moves the limit of a side from 300 in to 250: a rock at (0, 260) counts
            // as 312, so it is on the north side, and it is 110 from (0, 370).
            for (const Object& r : p.objects.at(s.room))
                if (p.Component(r.archetype, "RockBehaviorComponent") && SideOf(r.x * 1.2f, r.y * 1.2f) == side &&
                    std::hypot(r.x - EntryX[side], r.y - EntryY[side]) < 200.0f)
                    blocked = true;
            // The copy is dropped with the key it may have spent, so a blocked exit costs nothing.
            if (blocked && !earthGun)
                continue;
            n.room = o.exitTo;
            todo.push_back(enter(n));
        }
    }
    return {"no way from OrganicZone_A1 to the final well with the wells in the order Earth, Fire, Normal"};
}

struct Check
{
    // The fixtures pick their check by this text, so it must be spelled the same in Case::check.
    const char* name;
    Problems (*run)(const Parsed&);
};
const Check Checks[] = {
    {"names", Names},         {"archetype references", ArchetypeReferences}, {"file paths", FilePaths},
    {"level references", LevelReferences}, {"room contents", RoomContents}, {"exits", Exits},
    {"entry points", EntryPoints}, {"tracker", Tracker}, {"fragments", Fragments}, {"wells", Wells},
    {"reachable", Reachable}, {"playable", Playable},
};

// Gives an empty string if there are no problems, in which no expected text can be found.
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
    // A text that isn't there fails the test at once, so a fixture can't go stale unnoticed when
    // the data changes. ASSERT_NE leaves only this function, which must return void for it, and
    // the text stays as it was.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The translation of the object element with that object name, as its text.
std::string AtOf(const std::string& level, const std::string& objName)
{
    // Relies on the files' exact spacing and on "translation" coming after "objName" in the
    // element. The closing quote keeps "Pot_1" from matching "Pot_10". For an unknown name substr
    // throws, which fails the test.
    const size_t at = level.find("\"objName\": \"" + objName + "\"");
    const size_t t = level.find("\"translation\"", at);
    // Ends with the closing bracket, hence the + 1. Edit replaces the first occurrence of this
    // text, so no earlier object in the level may stand at the same position.
    return level.substr(t, level.find(']', t) - t + 1);
}
std::string Translation(float x, float y)
{
    // Meant for whole numbers: -250 becomes "-250.0", but 0.5 would become "0.5.0", which isn't
    // JSON.
    auto f = [](float v) {
        std::ostringstream s;
        s << v << ".0";
        return s.str();
    };
    return "\"translation\": [\n                    " + f(x) + ",\n                    " + f(y) + "\n                ]";
}
}

TEST(WorldRules, TheGamesWorldKeepsEveryRule)
{
    const Parsed world(ReadWorld(Data));
    // With an empty world most checks would find nothing to report, so the test first makes sure
    // that a fair number of levels was read.
    ASSERT_GT(world.levels.size(), 10u);
    for (const Check& c : Checks)
    {
        const Problems problems = c.run(world);
        // EXPECT and not ASSERT, so one run lists the problems of all the checks.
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
        // Receives a copy of its own, so the cases don't affect one another.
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
             // The reference makes the edit land in the world's own text. At (0, -250) the enemy
             // is 50 and 120 from the two points checked, well under the 200 it must keep.
             std::string& b1 = w.levels["OrganicZone_B1"];
             Edit(b1, AtOf(b1, "Enemy_Spitter_1"), Translation(0, -250));
         },
         "Enemy_Spitter_1 too near"},
        {"entry points", "a pit in the first room",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Pot\"", "\"object\": \"Pit\""); },
         "a pit in the first room"},
        {"tracker", "an energy orb placed inside the tracker's circle",
         [](World& w) {
             // Holds as long as the circle of this room's tracker reaches (-450, -250), about 515
             // from the middle of the room.
             std::string& d1 = w.levels["OrganicZone_D1"];
             Edit(d1, AtOf(d1, "EnergyOrb_1"), Translation(-450, -250));
         },
         "OrganicZone_D1: EnergyOrb_1 brings \"EnergyOrb\""},
        {"tracker", "a pot whose own name holds the counted word",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Pot\"", "\"object\": \"Pot_EnemyLike\""); w.archetypes["Pot_EnemyLike"] = w.archetypes["Pot"]; },
         "Pot_1 brings \"Pot_EnemyLike\""},
        {"tracker", "a pot dropping an energy orb inside the circle",
         [](World& w) {
             // The pot itself isn't counted. The problem comes from its drop, which is measured
             // from where the pot stands.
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
             // A copy under a new name keeps its file name and "name" in step, so being
             // unreachable is what the added level gets wrong.
             std::string orphan = w.levels["Credits2"];
             Edit(orphan, "\"name\": \"Credits2\"", "\"name\": \"Orphan\"");
             w.levels["Orphan"] = orphan;
         },
         "Orphan: not reachable"},
        {"playable", "the key of the first room gone",
         [](World& w) { Edit(w.levels["OrganicZone_A1"], "\"object\": \"Key_Standard\"", "\"object\": \"HealthPack\""); },
         "no way from OrganicZone_A1"},
    };
    // The files are read once. Copying a World copies only its texts, and each case parses its own
    // copy after the break.
    const World good = ReadWorld(Data);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.check) + ": " + c.what);
        World broken = good;
        c.breakIt(broken);
        const Parsed world(broken);
        for (const Check& check : Checks)
        {
            // Runs the named check alone, because a break may rightly upset others as well.
            if (std::string(check.name) != c.check)
                continue;
            const Problems problems = check.run(world);
            if (std::string(check.name) == c.check)
                EXPECT_NE(Join(problems).find(c.expected), std::string::npos) << Join(problems);
        }
    }
}
