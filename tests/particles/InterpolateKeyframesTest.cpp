#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "particles/InterpolateKeyframes.h"

namespace
{
struct KeyframeCase
{
    std::vector<float> keys;
    float t;
    float expected;
};

// Readable, stable case names: the default would print the vector's bytes, heap address included.
void PrintTo(const KeyframeCase& c, std::ostream* os)
{
    *os << "keys[";
    for (size_t i = 0; i < c.keys.size(); ++i)
        *os << (i ? "," : "") << c.keys[i];
    *os << "] at " << c.t;
}

class InterpolateKeyframesTable : public testing::TestWithParam<KeyframeCase>
{
};

TEST_P(InterpolateKeyframesTable, GivesTheValueBetweenTheKeys)
{
    const KeyframeCase& c = GetParam();
    EXPECT_FLOAT_EQ(InterpolateKeyframes(c.keys, c.t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keyframes, InterpolateKeyframesTable,
                         testing::Values(KeyframeCase{{2.0f}, 0.0f, 2.0f},
                                         KeyframeCase{{2.0f}, 0.7f, 2.0f},
                                         KeyframeCase{{2.0f}, 1.0f, 2.0f},
                                         KeyframeCase{{0.0f, 10.0f}, 0.0f, 0.0f},
                                         KeyframeCase{{0.0f, 10.0f}, 0.25f, 2.5f},
                                         KeyframeCase{{0.0f, 10.0f}, 1.0f, 10.0f},
                                         KeyframeCase{{0.0f, 10.0f, 0.0f}, 0.5f, 10.0f},
                                         KeyframeCase{{0.0f, 10.0f, 0.0f}, 0.75f, 5.0f},
                                         KeyframeCase{{0.0f, 10.0f, 0.0f}, 1.0f, 0.0f},
                                         KeyframeCase{{4.0f, 8.0f}, -0.5f, 4.0f},
                                         KeyframeCase{{4.0f, 8.0f}, 1.5f, 8.0f}),
                         [](const testing::TestParamInfo<KeyframeCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(InterpolateKeyframes, AtTheEndGivesExactlyTheLastKey)
{
    // t = 1 must never read past the list, and must give the last key bit for bit.
    const std::vector<float> keys{0.1f, 0.7f, 0.3f};
    EXPECT_EQ(InterpolateKeyframes(keys, 1.0f), 0.3f);
}

TEST(InterpolateKeyframes, EmptyListIsRefused)
{
    try
    {
        InterpolateKeyframes({}, 0.5f);
        FAIL() << "no error for an empty list";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "Invalid vector!");
    }
}
} // namespace
