#include <exception>
#include <string>

#include "app/Engine.h"
#include "app/Registration.h"
#include "core/GameError.h"
#include "core/TraceLog.h"

namespace
{
// The error goes to standard error and to the "Errors" trace log; the exit status is 1.
int Fail(const std::string& message)
{
    ReportError(message);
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
    catch (const GameError& error)
    {
        if (error.GetKind() == GameError::Kind::Startup)
            return Fail(error.what()); // already worded as "Error: ..."
        return Fail(std::string("Error: ") + error.what());
    }
    catch (const std::exception& error)
    {
        return Fail(std::string("Error: ") + error.what());
    }
    catch (...)
    {
        // The last guard before the C runtime: nothing may leave main as an exception.
        return Fail("Error: unknown exception");
    }
    return 0;
}
