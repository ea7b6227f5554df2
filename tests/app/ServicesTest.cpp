#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/Services.h"

namespace
{
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}
}

// The program's start-up (RegisterAllTypes, as main and every test program run it first, and the
// engine's own registry) installs every service each layer asks for.
TEST(Services, EveryServiceALayerAsksForIsInstalledAtStartUp)
{
    EXPECT_EQ(Joined(MissingServices(Services::Current())), "") << "missing after RegisterAllTypes";
    Services engines;
    InstallServices(engines);
    EXPECT_EQ(Joined(MissingServices(engines)), "") << "missing after InstallServices";
}

// A service left out is named with the layer that asks for it, and only that one.
TEST(Services, TheCheckNamesEachMissingServiceByLayerAndName)
{
    Services empty;
    std::vector<std::string> every;
    for (const LayerServiceNeeds& layer : ServiceNeedsByLayer())
    {
        EXPECT_FALSE(layer.needs.empty()) << layer.layer;
        for (const ServiceNeed& need : layer.needs)
        {
            SCOPED_TRACE(layer.layer + ": " + need.name);
            every.push_back(layer.layer + ": " + need.name);
            Services registry;
            InstallServices(registry);
            ASSERT_TRUE(registry.Uninstall(need.type));
            EXPECT_EQ(MissingServices(registry), std::vector<std::string>{layer.layer + ": " + need.name});
        }
    }
    EXPECT_EQ(MissingServices(empty), every);
}
