/*
 * Registers the program's types, prints one line and reports success.
 */
#include <cstdio>

#include "core/Registration.h"

int main()
{
    RegisterAllTypes();
    std::puts("Vorine");
    return 0;
}
