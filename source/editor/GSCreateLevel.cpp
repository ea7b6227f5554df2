#include "editor/GSCreateLevel.h"

GSCreateLevel::GSCreateLevel()
{
    name = "GSCreateLevel";
}
