#pragma once
#include <string>

// The level editor's "Confirm Save": the level is written before it opens; the dialog only tells
// how that went.
class SaveConfirmDialog
{
public:
    void Open(const std::string& text);
    void Show();
    const std::string& GetMessage() const { return message; }

private:
    std::string message;
};
