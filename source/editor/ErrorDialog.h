#pragma once
#include <string>

// The level editor's modal "Error": the messages told since it was last answered, one a line.
// It opens in the frame after a message came, unless it is open already.
class ErrorDialog
{
public:
    void Add(const std::string& message);
    void Show();
    const std::string& GetMessage() const { return message; }

private:
    std::string message;
    bool pending = false;
};
