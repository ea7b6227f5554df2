#include <gtest/gtest.h>

#include "app/Registration.h"

int main(int argc, char** argv)
{
    RegisterAllTypes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
