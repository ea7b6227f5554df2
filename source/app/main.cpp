#include <cstdio>
#include <exception>
#include <string>

#include "app/Engine.h"
#include "app/Registration.h"
#include "core/TraceLog.h"

namespace
{
// The error goes to standard error and to the "Errors" trace log; the exit status is 1.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    ErrorTrace.Text(1, message);
    ErrorTrace.Flush();
    return 1;
}
}

// The game runs in its data folder (Levels/, GameObjectArchetypes/, ArtAssets/, Audio/,
// Source/, TraceLogs/). It takes no arguments and reads no configuration.
int main()
{
    try
    {
        RegisterAllTypes();
        Engine engine;
        engine.Run();
    }
    catch (const StartupError& error)
    {
        return Fail(error.what()); // already worded as "Error: ..."
    }
    catch (const std::exception& error)
    {
        return Fail(std::string("Error: ") + error.what());
    }
    catch (...)
    {
        return Fail("Error: unknown exception");
    }
    return 0;
}
