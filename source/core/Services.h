#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Base of every service: an interface that a layer declares in its own folder for what it needs
// of the layers above it, and that the program shell installs, with a class of an upper layer
// behind it, once at start-up. Each interface names itself in a static ServiceName, under which
// a missing one is reported.
class Service
{
public:
    virtual ~Service() = default;
};

// One service a layer asks for: its type and its name.
struct ServiceNeed
{
    std::type_index type;
    std::string name;
};
template <class T> ServiceNeed NeedOf()
{
    return {std::type_index(typeid(T)), T::ServiceName};
}

// The services of a running program, looked up by their interface's type; owns them. The engine
// holds one and makes it current while it lives; code that runs without an engine (tools, the
// tests) reads the process's own, which the type registration fills.
class Services
{
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Installs service as the one of interface T, replacing any earlier one. Start-up only: no
    // lookup may run on another thread meanwhile.
    template <class T> void Install(std::unique_ptr<T> service)
    {
        static_assert(std::is_base_of<Service, T>::value, "a service derives from Service");
        items[std::type_index(typeid(T))] = std::move(service);
    }
    // The service of interface T; null when none is installed.
    template <class T> T* Find() const
    {
        auto it = items.find(std::type_index(typeid(T)));
        return it == items.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Takes the service of interface T out (null when there was none): a test that stands in its
    // own puts the real one back with Install.
    template <class T> std::unique_ptr<T> Remove()
    {
        auto it = items.find(std::type_index(typeid(T)));
        if (it == items.end())
            return nullptr;
        std::unique_ptr<T> taken(static_cast<T*>(it->second.release()));
        items.erase(it);
        return taken;
    }
    // The same by type alone; false when there was none.
    bool Uninstall(const std::type_index& type) { return items.erase(type) != 0; }
    bool Has(const std::type_index& type) const { return items.count(type) != 0; }
    // The names of the needs that are not installed, in the order given.
    std::vector<std::string> Missing(const std::vector<ServiceNeed>& needs) const;

    // The registry that lookups read: the engine's while one runs, else the process's own.
    static Services& Current();
    // The process's own registry (filled by the type registration).
    static Services& Process();
    // Makes registry current (null: the process's own again).
    static void SetCurrent(Services* registry);

private:
    std::unordered_map<std::type_index, std::unique_ptr<Service>> items;
    static std::atomic<Services*> current;
};

void ReportMissingService(const char* name);

// The current registry's service of interface T. A missing one is reported once by its name in
// the error log (start-up installs every one; tests/app/ServicesTest checks that it does), and
// the caller goes on without it.
template <class T> T* FindService()
{
    T* service = Services::Current().Find<T>();
    if (!service)
        ReportMissingService(T::ServiceName);
    return service;
}
