#pragma once
#include <stdexcept>
#include <string>

// The one exception the game throws from one module to another: bad data, a missing file, a set-up
// that cannot go on. Its text is the message the catcher reports, word for word. The catcher
// that must act differently on a kind of failure asks for it (a start-up failure has been shown
// to the user already; the others still have to be).
// Derived from std::runtime_error, so every handler of the standard errors handles it as well.
class GameError : public std::runtime_error
{
public:
    enum class Kind
    {
        Fault,   // reported where it is caught
        Startup, // the game cannot start; the text has been shown already
    };

    explicit GameError(const std::string& text, Kind kind = Kind::Fault) : std::runtime_error(text), kind(kind) {}

    Kind GetKind() const { return kind; }

private:
    Kind kind;
};
