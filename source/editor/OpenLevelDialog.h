#pragma once
#include <string>
#include <vector>

class GSCreateLevel;

// The level editor's "Open Level" dialog: the levels under "Levels", listed when it opens; a
// click on one opens it for editing.
class OpenLevelDialog
{
public:
    void Open();
    void Show(GSCreateLevel& editor);

private:
    std::vector<std::string> levelNames;
};
