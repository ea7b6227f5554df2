#include "physics/BroadPhasePass.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/ObjectWatch.h"
#include "core/TransformComponent.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionPair.h"
#include "physics/LineColliderComponent.h"

namespace
{
// A box that would cover more cells than this is tested against every object instead.
constexpr long MaxCellsPerBox = 256;

size_t Hash(const GameObject* object)
{
    auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    v ^= v >> 21;
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> 32);
}

// Room for the rounding of the shape tests (sums of distances, scaled extents), growing with the
// size of the numbers.
float Margin(float x0, float y0, float x1, float y1)
{
    const float m = std::max(std::max(std::fabs(x0), std::fabs(y0)), std::max(std::fabs(x1), std::fabs(y1)));
    return 1.0f + m * 1e-4f;
}

struct StopListening
{
    ~StopListening() { ObjectWatch::Listen(nullptr, nullptr); }
};
}

void BroadPhasePass::TableReset(std::vector<Slot>& table, size_t entries)
{
    size_t size = 16;
    while (size < entries * 2)
        size <<= 1;
    // Growing, the table takes room for twice the size: a room whose list grows by a few
    // objects in play does not make its tables anew each time.
    if (table.capacity() < size)
        table.reserve(2 * size);
    table.assign(size, Slot{nullptr, -1});
}

void BroadPhasePass::TableAdd(std::vector<Slot>& table, GameObject* object, int value)
{
    const size_t mask = table.size() - 1;
    size_t i = Hash(object) & mask;
    while (table[i].object)
        i = (i + 1) & mask;
    table[i] = Slot{object, value};
}

void BroadPhasePass::OnChanged(void* self, GameObject* object)
{
    static_cast<BroadPhasePass*>(self)->changed.push_back(object);
}

bool BroadPhasePass::Listed(size_t index)
{
    // Only a behaviour's callback can change the list; before the first one it is the copy.
    if (callbackRounds == 0)
        return true;
    const std::vector<GameObject*>* live = source(sourceContext);
    if (!live)
        return false;
    GameObject* object = objects[index];
    if (index < live->size() && (*live)[index] == object)
        return true;
    if (liveRound != callbackRounds)
    {
        TableReset(liveTable, live->size());
        for (GameObject* o : *live)
        {
            if (o)
                TableAdd(liveTable, o, 0);
        }
        liveRound = callbackRounds;
    }
    const size_t mask = liveTable.size() - 1;
    for (size_t i = Hash(object) & mask; liveTable[i].object; i = (i + 1) & mask)
    {
        if (liveTable[i].object == object)
            return true;
    }
    return false;
}

bool BroadPhasePass::TakesPart(const Body& body)
{
    GameObject* o = body.object;
    return o->IsActive() && !o->IsMarkedForDestroy() && o->HasCollider() && body.parts.collider && Listed(body.index);
}

size_t BroadPhasePass::NextBody(size_t from) const
{
    const size_t count = objects.size();
    if (from >= count)
        return count;
    size_t word = from / 64;
    uint64_t bits = hasBody[word] & (~0ull << (from % 64));
    for (;;)
    {
        if (bits)
        {
            const size_t k = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            return k < count ? k : count;
        }
        if (++word >= hasBody.size())
            return count;
        bits = hasBody[word];
    }
}

int BroadPhasePass::AddBody(size_t index)
{
    GameObject* object = objects[index];
    CollisionParts parts = FindCollisionParts(object);
    if (!parts.collider)
        return -1;
    bodies.push_back(Body{index, object, parts, 0, 0, 0, false, false});
    const int id = static_cast<int>(bodies.size() - 1);
    bodyOf[index] = id;
    hasBody[index / 64] |= 1ull << (index % 64);
    MakeBounds(bodies[static_cast<size_t>(id)]);
    return id;
}

void BroadPhasePass::MakeBounds(Body& body)
{
    body.firstBox = static_cast<uint32_t>(boxes.size());
    body.boxCount = 0;
    body.everywhere = body.parts.player;  // the dodge checks look at every pair of a player
    ColliderComponent* collider = body.parts.collider;
    if (!collider)
        return;
    // The reach of each shape covers every test it takes part in.
    switch (collider->GetShape())
    {
    case ColliderType::Circle: AddCircleBounds(body); break;
    case ColliderType::Box: AddBoxBounds(body); break;
    case ColliderType::Line: AddLineBounds(body); break;
    default: break;  // no shape: it meets nothing
    }
}

void BroadPhasePass::AddBox(Body& body, float x0, float y0, float x1, float y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    {
        body.everywhere = true;
        return;
    }
    const float m = Margin(x0, y0, x1, y1);
    boxes.push_back(Bounds{std::min(x0, x1) - m, std::min(y0, y1) - m, std::max(x0, x1) + m, std::max(y0, y1) + m});
    ++body.boxCount;
}

void BroadPhasePass::AddCircleBounds(Body& body)
{
    auto* circle = static_cast<CircleColliderComponent*>(body.parts.collider);
    TransformComponent* t = circle->GetTransform();
    if (!t)
        return;  // without a transform it meets nothing
    // Against circles and walls the centre is position + offset; against boxes the position.
    const glm::vec2 p = t->GetTranslation();
    const glm::vec2 q = p + circle->offset;
    const float r = std::fabs(circle->radius);
    AddBox(body, std::min(p.x, q.x) - r, std::min(p.y, q.y) - r, std::max(p.x, q.x) + r, std::max(p.y, q.y) + r);
}

void BroadPhasePass::AddBoxBounds(Body& body)
{
    auto* box = static_cast<BoxColliderComponent*>(body.parts.collider);
    auto* t = static_cast<TransformComponent*>(box->GetDependency(TransformComponent::ClassName));
    if (!t)
        return;
    // Centred with the widened extent against circles, with half the size against walls, and
    // from the lower-left corner against boxes.
    const glm::vec2 p = t->GetTranslation();
    const glm::vec2 s = box->size;
    const float hx = std::fabs(s.x) * 0.96f;
    const float hy = std::fabs(s.y) * 0.96f;
    AddBox(body, std::min(p.x - hx, p.x + s.x), std::min(p.y - hy, p.y + s.y), std::max(p.x + hx, p.x + s.x),
           std::max(p.y + hy, p.y + s.y));
}

void BroadPhasePass::AddLineBounds(Body& body)
{
    auto* line = static_cast<LineColliderComponent*>(body.parts.collider);
    // The walls as last built, and as the next rebuild will place them.
    for (const lineSegment& s : line->GetWorldSegments())
        AddBox(body, s.x1, s.y1, s.x2, s.y2);
    TransformComponent* t =
        line->transform ? line->transform : static_cast<TransformComponent*>(line->GetDependency(TransformComponent::ClassName));
    const glm::vec2 p = t ? t->GetTranslation() : line->position;
    const std::vector<lineSegment>& built = line->GetWorldSegments();
    for (size_t k = 0; k < line->segments.size(); ++k)
    {
        const lineSegment* s = line->segments[k];
        if (!s)
            continue;
        const lineSegment placed{p.x + s->x1, p.y + s->y1, p.x + s->x2, p.y + s->y2};
        if (k < built.size() && built[k].x1 == placed.x1 && built[k].y1 == placed.y1 && built[k].x2 == placed.x2 &&
            built[k].y2 == placed.y2)
            continue;
        AddBox(body, placed.x1, placed.y1, placed.x2, placed.y2);
    }
}

void BroadPhasePass::CellRange(const Bounds& b, int& x0, int& y0, int& x1, int& y1) const
{
    // Clamped first, so the cast rounds down and never overflows; NaN lands in cell 0.
    auto clampCell = [](float v, int cells) {
        if (!(v > 0.0f))
            return 0;
        if (v >= static_cast<float>(cells - 1))
            return cells - 1;
        return static_cast<int>(v);
    };
    x0 = clampCell((b.minX - originX) * inverseCell, columns);
    x1 = clampCell((b.maxX - originX) * inverseCell, columns);
    y0 = clampCell((b.minY - originY) * inverseCell, rows);
    y1 = clampCell((b.maxY - originY) * inverseCell, rows);
}

void BroadPhasePass::Insert(int id)
{
    Body& body = bodies[static_cast<size_t>(id)];
    if (!body.everywhere)
    {
        for (uint32_t k = 0; k < body.boxCount; ++k)
        {
            int x0, y0, x1, y1;
            CellRange(boxes[body.firstBox + k], x0, y0, x1, y1);
            if (static_cast<long>(x1 - x0 + 1) * static_cast<long>(y1 - y0 + 1) > MaxCellsPerBox)
            {
                body.everywhere = true;
                break;
            }
        }
    }
    if (body.everywhere)
    {
        everywhere.push_back(Node{id, body.stamp, -1});
        return;
    }
    ForEachCell(body, [&](int& head) {
        nodes.push_back(Node{id, body.stamp, head});
        head = static_cast<int>(nodes.size() - 1);
    });
}

void BroadPhasePass::PlaceGrid()
{
    // A window over the shapes as they stand, cells about twice the size of a typical shape.
    float minX = 0, minY = 0, maxX = 0, maxY = 0, extent = 0;
    size_t counted = 0;
    for (const Body& body : bodies)
    {
        if (body.everywhere)
            continue;
        for (uint32_t k = 0; k < body.boxCount; ++k)
        {
            const Bounds& b = boxes[body.firstBox + k];
            if (counted == 0)
            {
                minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
            }
            minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
            maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
            extent += std::max(b.maxX - b.minX, b.maxY - b.minY);
            ++counted;
        }
    }
    originX = minX;
    originY = minY;
    cell = counted ? std::max(CellScale * extent / static_cast<float>(counted), 1e-3f) : 1.0f;
    const double limit = std::max<double>(64.0, 4.0 * static_cast<double>(counted));
    const double width = static_cast<double>(maxX) - minX;
    const double height = static_cast<double>(maxY) - minY;
    while ((width / cell + 1.0) * (height / cell + 1.0) > limit)
        cell *= 2.0f;
    inverseCell = 1.0f / cell;
    columns = static_cast<int>(width / cell) + 1;
    rows = static_cast<int>(height / cell) + 1;
    heads.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), -1);
    for (size_t id = 0; id < bodies.size(); ++id)
        Insert(static_cast<int>(id));
}

void BroadPhasePass::Gather(const Body& body, size_t after)
{
    candidates.clear();
    if (body.everywhere)
    {
        for (size_t k = NextBody(after + 1); k < objects.size(); k = NextBody(k + 1))
            candidates.push_back(k);
        return;
    }
    ForEachCell(body, [&](int& head) {
        for (int n = head; n >= 0; n = nodes[static_cast<size_t>(n)].next)
        {
            const Node& node = nodes[static_cast<size_t>(n)];
            const Body& other = bodies[static_cast<size_t>(node.body)];
            if (other.stamp == node.stamp && other.index > after)
                candidates.push_back(other.index);
        }
    });
    for (const Node& node : everywhere)
    {
        const Body& other = bodies[static_cast<size_t>(node.body)];
        if (other.stamp == node.stamp && other.index > after)
            candidates.push_back(other.index);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
}

void BroadPhasePass::AddToBodyTable(GameObject* object, int id)
{
    if ((bodies.size() + 1) * 2 > bodyTable.size())
    {
        TableReset(bodyTable, bodies.size() + 1);
        for (size_t k = 0; k < bodies.size(); ++k)
            TableAdd(bodyTable, bodies[k].object, static_cast<int>(k));
        return;  // the new body was among them
    }
    TableAdd(bodyTable, object, id);
}

void BroadPhasePass::FindBodies(GameObject* object)
{
    bool known = false;
    const size_t mask = bodyTable.size() - 1;
    for (size_t i = Hash(object) & mask; bodyTable[i].object; i = (i + 1) & mask)
    {
        if (bodyTable[i].object != object)
            continue;
        known = true;
        Body& body = bodies[static_cast<size_t>(bodyTable[i].value)];
        if (!body.touched)
        {
            body.touched = true;
            touchedBodies.push_back(bodyTable[i].value);
        }
    }
    if (known)
        return;
    // Not in the grid: it may have been switched on or given a collider during the pass.
    if (!object->IsActive() || object->IsMarkedForDestroy() || !object->HasCollider())
        return;
    if (!copyTableMade)
    {
        TableReset(copyTable, objects.size());
        for (size_t k = 0; k < objects.size(); ++k)
        {
            if (objects[k])
                TableAdd(copyTable, objects[k], static_cast<int>(k));
        }
        copyTableMade = true;
    }
    const size_t copyMask = copyTable.size() - 1;
    for (size_t i = Hash(object) & copyMask; copyTable[i].object; i = (i + 1) & copyMask)
    {
        if (copyTable[i].object != object || bodyOf[static_cast<size_t>(copyTable[i].value)] >= 0)
            continue;
        const int id = AddBody(static_cast<size_t>(copyTable[i].value));
        if (id < 0)
            continue;
        AddToBodyTable(object, id);
        Insert(id);
    }
}

void BroadPhasePass::ApplyChanges()
{
    for (size_t k = 0; k < changed.size(); ++k)
        FindBodies(changed[k]);
    changed.clear();
    for (int id : touchedBodies)
    {
        Body& body = bodies[static_cast<size_t>(id)];
        body.touched = false;
        body.parts = FindCollisionParts(body.object);
        ++body.stamp;
        MakeBounds(body);
        Insert(id);
    }
    touchedBodies.clear();
}

bool BroadPhasePass::Run(const std::vector<GameObject*>& live, ListSource listSource, void* context, float dt)
{
    source = listSource;
    sourceContext = context;
    const size_t count = live.size();
    ResetLists(live);
    PlaceBodies(count);

    ObjectWatch::Listen(&BroadPhasePass::OnChanged, this);
    StopListening stop;

    for (size_t i = NextBody(0); i < count; i = NextBody(i + 1))
        if (!RunPairsOf(i, dt))
            return false;
    return true;
}

void BroadPhasePass::ResetLists(const std::vector<GameObject*>& live)
{
    // The per-object lists grow with room for half as many again: the current level's list
    // grows and shrinks in play by the effects and shots that join it.
    const size_t count = live.size();
    const auto room = [](auto& list, size_t n) {
        if (list.capacity() < n)
            list.reserve(n + n / 2 + 64);
    };
    room(objects, count);
    room(bodyOf, count);
    room(hasBody, (count + 63) / 64);
    objects.assign(live.begin(), live.end());
    bodyOf.assign(count, -1);
    hasBody.assign((count + 63) / 64, 0);
    bodies.clear();
    boxes.clear();
    everywhere.clear();
    nodes.clear();
    changed.clear();
    touchedBodies.clear();
    copyTableMade = false;
    liveRound = ~0ul;
    callbackRounds = 0;
}

void BroadPhasePass::PlaceBodies(size_t count)
{
    for (size_t k = 0; k < count; ++k)
    {
        GameObject* o = objects[k];
        if (o && o->IsActive() && !o->IsMarkedForDestroy() && o->HasCollider())
            AddBody(k);
    }
    TableReset(bodyTable, bodies.size());
    for (size_t id = 0; id < bodies.size(); ++id)
        TableAdd(bodyTable, bodies[id].object, static_cast<int>(id));
    PlaceGrid();
    // Headroom for what the callbacks add during the pass (bodies switched on or moved, placed
    // again): the lists keep their room from frame to frame, so a pass allocates only when the
    // room grows past anything seen before.
    nodes.reserve(4 * nodes.size() + 4096);
    everywhere.reserve(everywhere.size() + 64);
    bodies.reserve(bodies.size() + 64);
    boxes.reserve(boxes.size() + 256);
    touchedBodies.reserve(bodies.size() + 64);
    changed.reserve(64);
}

// The pairs of the object at index with the later objects near it. False when a pair aborts
// the pass.
bool BroadPhasePass::RunPairsOf(size_t index, float dt)
{
    const int bi = bodyOf[index];
    if (!TakesPart(bodies[static_cast<size_t>(bi)]))
        return true;
    ColliderComponent* A = bodies[static_cast<size_t>(bi)].parts.collider;
    A->Update(dt);

    size_t last = index;  // pairs up to this later object are done
    Round round = Round::Again;
    while (round == Round::Again)
        round = PairRound(bi, A, last, dt);
    return round != Round::Abort;
}

// One gathering of the candidates after last and their pairs with body bi, until something
// changed (Again: the grid took it in, and the rest is gathered again) or all are done.
BroadPhasePass::Round BroadPhasePass::PairRound(int bi, ColliderComponent*& A, size_t& last, float dt)
{
    Gather(bodies[static_cast<size_t>(bi)], last);
    for (size_t n = 0; n < candidates.size(); ++n)
    {
        const size_t j = candidates[n];
        // A callback of an earlier pair may have switched I off, taken it out of the list or
        // taken its collider away: then it takes part in no further pair.
        const Body& I = bodies[static_cast<size_t>(bi)];
        if (!TakesPart(I))
            return Round::Done;
        if (I.parts.collider != A)
        {
            A = I.parts.collider;
            A->Update(dt);
        }
        const Body& J = bodies[static_cast<size_t>(bodyOf[j])];
        last = j;
        if (!TakesPart(J))
            continue;
        ColliderComponent* B = J.parts.collider;
        B->Update(dt);
        const PairOutcome outcome = HandleCollisionPair(CollisionSide{I.object, A, I.parts.list, I.parts.player},
                                                        CollisionSide{J.object, B, J.parts.list, J.parts.player});
        if (outcome == PairOutcome::Abort)
            return Round::Abort;
        if (outcome == PairOutcome::Heard)
            ++callbackRounds;
        if (!changed.empty())
        {
            // Something moved or changed: the grid takes it in, and the later pairs of I are
            // gathered again.
            ApplyChanges();
            return Round::Again;
        }
    }
    return Round::Done;
}
