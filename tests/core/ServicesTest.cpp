/*
 * Puts a service registry through its life with small in-file services: an object is installed
 * under its interface type, found, replaced and handed back by that same type, and a registry can
 * be made the current one for FindService. Farewell is never installed, so its lookups show what a
 * miss looks like while Greeting is present.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Services.h"

namespace
{
class Greeting : public Service
{
public:
    static constexpr const char* ServiceName = "Greeting";
    virtual std::string Text() = 0;
};

class Hello : public Greeting
{
public:
    explicit Hello(std::string word) : word(std::move(word)) {}
    std::string Text() override { return word; }
    std::string word;
};

class Farewell : public Service
{
public:
    static constexpr const char* ServiceName = "Farewell";
};
}

TEST(ServiceRegistry, FindsByInterfaceReplacesAndRemoves)
{
    Services registry;
    EXPECT_EQ(registry.Find<Greeting>(), nullptr);
    registry.Install<Greeting>(std::make_unique<Hello>("hello"));
    ASSERT_NE(registry.Find<Greeting>(), nullptr);
    EXPECT_EQ(registry.Find<Greeting>()->Text(), "hello");
    EXPECT_EQ(registry.Find<Farewell>(), nullptr);

    registry.Install<Greeting>(std::make_unique<Hello>("hi"));
    EXPECT_EQ(registry.Find<Greeting>()->Text(), "hi");
    // Greeting is installed at this point, so of the two needs asked about only Farewell comes
    // back, as the same text as its ServiceName.
    EXPECT_EQ(registry.Missing({NeedOf<Greeting>(), NeedOf<Farewell>()}), std::vector<std::string>{"Farewell"});

    // Ownership moves to the caller: the object still answers after its entry is gone, and a
    // second Remove gives null.
    std::unique_ptr<Greeting> taken = registry.Remove<Greeting>();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Text(), "hi");
    EXPECT_EQ(registry.Find<Greeting>(), nullptr);
    EXPECT_EQ(registry.Remove<Greeting>(), nullptr);
}

// Lookups read the engine's registry while it is current and the process's own otherwise.
TEST(ServiceRegistry, LookupsReadTheCurrentRegistry)
{
    Services engines;
    engines.Install<Greeting>(std::make_unique<Hello>("engine"));
    ASSERT_EQ(&Services::Current(), &Services::Process());
    EXPECT_EQ(Services::Current().Find<Greeting>(), nullptr);
    Services::SetCurrent(&engines);
    ASSERT_NE(FindService<Greeting>(), nullptr);
    EXPECT_EQ(FindService<Greeting>()->Text(), "engine");
    // The registry is a local that SetCurrent was given by address, so it must stop being current
    // before it goes out of scope.
    Services::SetCurrent(nullptr);
    EXPECT_EQ(&Services::Current(), &Services::Process());
}
