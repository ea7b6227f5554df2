/*
 * Answers lookups from an atomically swapped registry pointer, falling back to a process-wide
 * registry while that pointer is null.
 */
#include "core/Services.h"

#include "core/TraceLog.h"

std::atomic<Services*> Services::current{nullptr};

std::vector<std::string> Services::Missing(const std::vector<ServiceNeed>& needs) const
{
    std::vector<std::string> missing;
    for (const ServiceNeed& need : needs)
    {
        if (!Has(need.type))
            missing.push_back(need.name);
    }
    return missing;
}

Services& Services::Process()
{
    static Services registry;
    return registry;
}

Services& Services::Current()
{
    Services* registry = current.load(std::memory_order_acquire);
    return registry ? *registry : Process();
}

void Services::SetCurrent(Services* registry)
{
    // Pairs with the acquire in Current: a thread that sees the new pointer also sees the services
    // installed before it.
    current.store(registry, std::memory_order_release);
}

void ReportMissingService(const char* name)
{
    ReportErrorOnce(std::string("The service ") + name + " is not installed");
}
