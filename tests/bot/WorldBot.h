#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/FrameCap.h"
#include "support/HeldInput.h"

class Engine;
class GameObject;

// A player for the whole world, in process: the real engine's frame loop on a copy of the game's
// data, with fixed time steps and the keyboard and mouse of the input seam. It sees the world as
// a player does, by its objects (where the enemies, pickups, pits, doors and exits are, how much
// health is left), and acts only through the player's controls: W, A, S, D, the mouse's aim and
// left button, Space for the roll, 1, 2 and 3 for the gun's gems. It writes to no object.
class WorldBot
{
public:
    // The clock of the frame cap, moved by hand: every frame lasts exactly one step.
    class StepClock : public FrameClock
    {
    public:
        int64_t Now() override { return now; }
        void SleepFor(int64_t nanoseconds) override { now += nanoseconds; }
        int64_t now = 0;
    };


    // One stay in a room: how long it took until nothing tracked was left, how long the stay was,
    // the health the player had when it ended, and whether it ended in a death.
    struct Visit
    {
        std::string level;
        double clearSeconds = -1.0; // -1: nothing was tracked on entry
        double roomSeconds = 0.0;
        float healthLeft = 0.0f;
        bool died = false;
    };

    struct Result
    {
        bool won = false;
        std::string failure; // why the bot stopped, with the room it stopped in
        std::vector<Visit> visits;
        double gameSeconds = 0.0;
        int deaths = 0;
        int rolls = 0; // rolls out of the way of enemy shots
    };

    // The engine must run with this bot's clock and controls (see Attach).
    explicit WorldBot(Engine& engine);
    ~WorldBot();

    // Runs frames until the main menu shows (a logo is skipped with Space; the win screen's
    // MAIN MENU is clicked).
    bool ToMainMenu(std::string& why);
    // Presses PLAY and plays the road (level names in order, the first one entered by PLAY) to
    // the win screen. With dieOncePerZone the player dies on purpose in the first room of each
    // zone that holds an enemy, by standing in its fire, and plays on from where it respawns.
    Result Play(const std::vector<std::string>& road, bool dieOncePerZone);

    // The road of a world plan: the rooms of its "The way through:" paragraph, by their level
    // names (each short name is matched with the level whose name ends in "_<short name>").
    static std::vector<std::string> ReadRoad(const std::string& worldPlanPath, const std::vector<std::string>& levels);

    // Frames run so far.
    long FramesRun() const { return frames; }

    static constexpr double StepSeconds = 1.0 / 60.0;

private:
    struct Seen;
    void Step();
    void Release();
    void PointAt(glm::vec2 world);
    void PointAtScreen(glm::vec2 screen);
    bool ClickScreen(glm::vec2 screen, const std::string& until, double seconds);
    void WalkTowards(glm::vec2 from, glm::vec2 to);
    bool WaitForLevel(const std::string& level, double seconds);

    Engine& engine;
    StepClock clock;
    HeldInput controls;
    long frames = 0;
    double seconds = 0.0;
    std::set<int> pressedLastFrame;

    friend class RoomPlayer;
};
