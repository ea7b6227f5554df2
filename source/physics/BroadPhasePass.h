#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/CollisionObjects.h"

class ColliderComponent;
class GameObject;

// The collision pass over a uniform grid of the active colliders. It hands the same pairs to
// the pair steps, in the same order, as testing every pair of the list would: for each object
// of the list in order, the later objects whose shapes may reach it, in list order. Everything
// that may change a shape during the pass (the pass's own pushes, whatever a behaviour does in
// its callback) is reported through ObjectWatch and put back into the grid before the next
// pair, so later pairs see it. Switched-off objects cost one flag test each.
//
// Kept between frames so that its buffers are reused: a steady frame allocates nothing.
class BroadPhasePass
{
public:
    // The live list as it stands now (null when it is gone), for the objects that leave it.
    using ListSource = std::vector<GameObject*>* (*)(void* context);

    // False when a callback's abort cut the pass short.
    bool Run(const std::vector<GameObject*>& live, ListSource source, void* context, float dt);

private:
    struct Bounds
    {
        float minX, minY, maxX, maxY;
    };
    struct Body
    {
        size_t index;  // in the copy of the list
        GameObject* object;
        CollisionParts parts;
        uint32_t stamp;      // grid entries of an older stamp are stale
        uint32_t firstBox;   // into boxes
        uint32_t boxCount;
        bool everywhere;     // a candidate of every object (players, unbounded shapes)
        bool touched;        // reported since the grid last saw it
    };
    struct Node
    {
        int body;
        uint32_t stamp;
        int next;
    };
    struct Slot
    {
        GameObject* object;
        int value;
    };

    static void OnChanged(void* self, GameObject* object);
    // The steps of Run: the lists emptied for this list of objects, the bodies found and placed
    // in the grid, then every body's pairs with the later bodies near it.
    void ResetLists(const std::vector<GameObject*>& live);
    void PlaceBodies(size_t count);
    enum class Round { Done, Again, Abort };
    bool RunPairsOf(size_t index, float dt);
    Round PairRound(int bi, ColliderComponent*& A, size_t& last, float dt);

    bool TakesPart(const Body& body);
    bool Listed(size_t index);
    int AddBody(size_t index);
    void Refresh(Body& body);
    void MakeBounds(Body& body);
    // One box of the body, widened by the margin; a box not finite makes the body a candidate
    // of everything instead.
    void AddBox(Body& body, float x0, float y0, float x1, float y1);
    void AddCircleBounds(Body& body);
    void AddBoxBounds(Body& body);
    void AddLineBounds(Body& body);
    void Insert(int body);
    void PlaceGrid();
    void CellRange(const Bounds& b, int& x0, int& y0, int& x1, int& y1) const;
    // Calls visit with the list head of every cell that a box of the body covers.
    template <class Visit> void ForEachCell(const Body& body, Visit visit)
    {
        for (uint32_t k = 0; k < body.boxCount; ++k)
        {
            int x0, y0, x1, y1;
            CellRange(boxes[body.firstBox + k], x0, y0, x1, y1);
            for (int y = y0; y <= y1; ++y)
            {
                for (int x = x0; x <= x1; ++x)
                    visit(heads[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)]);
            }
        }
    }
    void Gather(const Body& body, size_t after);
    void ApplyChanges();
    void FindBodies(GameObject* object);
    void AddToBodyTable(GameObject* object, int id);
    size_t NextBody(size_t from) const;

    // Open-addressed tables from an object to a number (a body, or a place in a list).
    static void TableReset(std::vector<Slot>& table, size_t entries);
    static void TableAdd(std::vector<Slot>& table, GameObject* object, int value);

    std::vector<GameObject*> objects;  // the copy of the list; its count is fixed for the pass
    std::vector<int> bodyOf;           // copy index -> body, or -1
    std::vector<uint64_t> hasBody;     // copy indices with a body, for the walk in list order
    std::vector<Body> bodies;
    std::vector<Bounds> boxes;
    std::vector<Node> everywhere;
    std::vector<size_t> candidates;
    std::vector<GameObject*> changed;  // reported by ObjectWatch since the last pair
    std::vector<int> touchedBodies;
    std::vector<Slot> bodyTable;  // object -> body
    std::vector<Slot> copyTable;  // object -> copy index, made when first needed
    bool copyTableMade = false;
    std::vector<Slot> liveTable;  // object -> present in the live list, as of liveRound
    unsigned long liveRound = ~0ul;
    unsigned long callbackRounds = 0;
    ListSource source = nullptr;
    void* sourceContext = nullptr;

    // The grid: a fixed window over the shapes at the start of the pass; shapes outside it
    // land in its border cells.
    static constexpr float CellScale = 2.0f;  // cell size against the mean shape size
    float cell = 1.0f;
    float inverseCell = 1.0f;
    float originX = 0.0f, originY = 0.0f;
    int columns = 1, rows = 1;
    std::vector<int> heads;
    std::vector<Node> nodes;
};
