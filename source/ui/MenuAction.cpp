#include "ui/MenuAction.h"

#include <rttr/registration>

void RegisterMenuActions()
{
    using namespace rttr;
    registration::class_<MenuAction>("MenuAction")
        .property("name", &MenuAction::name)
        .method("Action", &MenuAction::Action);
}
