#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class GameObject;

// The object names of the factory's world list, counted, so that telling whether a name is
// taken needs no walk over the list; and, per base name and naming rule, where the last
// search for a free name stopped, so that the k-th copy of one archetype does not try the k
// names before it again. A search resumes there only while no name has been freed since.
//
// Every operation expects WorldObjectsLock to be held. The factory reports each change it makes
// to the list; a list changed behind its back (a different length or storage) is counted again.
class WorldNames
{
public:
    enum class Rule
    {
        WholeNumber,  // the clone rule: the whole number appended last makes way for the next
        FirstDigit,   // the named-constructor rule: only its first digit does
    };

    static void Added(GameObject* object);
    static void Removed(GameObject* object);
    // The entry that held old holds fresh now.
    static void Replaced(GameObject* old, GameObject* fresh);
    // An object of the list was renamed from old (to its present name).
    static void Renamed(GameObject* object, const std::string& old);
    static bool Taken(const std::string& name);
    // How many objects of the list have that name.
    static int Number(const std::string& name);
    // The name the rule gives to a new object called base.
    static std::string Unique(const std::string& base, Rule rule);

private:
    struct Search
    {
        unsigned long freed;  // the count of freed names when the search stopped
        std::string name;     // the name it stopped at (free then), and the number in it
        int n;
        bool appended;        // false: still the base name itself
    };
    static void Sync();
    static void Count(const std::string& name, int by);
    // How often the list holds the object, as counted.
    static int Entries(const GameObject* object);
    static void SetEntries(GameObject* object, int entries);

    // The counts by name in one open-addressed table: a lookup of a name not seen for a while
    // (each object a level file renames) reads one slot, with the name held in it, instead of
    // walking a chain of separately allocated nodes.
    class Counts
    {
    public:
        int* Find(const std::string& name);
        // The count of name, a new one at 0 when there is none.
        int& Insert(const std::string& name);
        void Clear();
        size_t Size() const { return used; }
        // Drops every name whose count is 0.
        void DropZeros();

    private:
        struct Slot
        {
            size_t hash = 0;
            std::string name;
            int count = 0;
            bool used = false;
        };
        size_t SlotOf(const std::string& name, size_t hash) const;
        void Grow(size_t capacity);
        std::vector<Slot> slots;
        size_t used = 0;
    };

    // A name whose count fell to 0 keeps its entry (most come back at once: a level's objects
    // are all first made under their archetype's name, then renamed); the entries at 0 are
    // dropped together when they outnumber the others.
    static Counts counts;
    static size_t zeros;
    static std::unordered_map<std::string, Search> searches[2];
    // The generation of the per-object entries; a recount starts a new one.
    static unsigned long generation;
    static unsigned long freed;
    static const void* seenData;
    static size_t seenSize;
};
