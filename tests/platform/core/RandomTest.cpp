/*
 * Checks the random generator's Range for ints and floats: which values may come out, how they
 * spread, and how the sequence depends on the seed. Each test builds its own generator with a
 * fixed or default seed, so a run repeats exactly and the statistical checks don't flicker. Tables
 * of named cases feed the parameterised tests. Several tests run two generators from one seed in
 * step, so a difference in results shows that one of them drew differently.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/maths/Random.h"

namespace platform {
namespace {

// A mixed run of draws, to compare whole sequences.
std::vector<double> Draws(Random& random) {
    // A double holds every int and float exactly, so comparing two runs with == compares the draws
    // themselves.
    std::vector<double> draws;
    for (int i = 0; i < 50; ++i) {
        draws.push_back(random.Range(-1000, 1000));
        draws.push_back(random.Range(0.0f, 1.0f));
    }
    return draws;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42);
    Random b(42);
    const auto first = Draws(a);
    EXPECT_EQ(first, Draws(b));

    // Seeding again must drop the state left by the 100 draws above, not carry on from it.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first);

    Random other(43);
    EXPECT_NE(Draws(other), first);
}

// The mapping from bits to numbers is part of the contract: a level generated from a seed must be
// the same in every build. These values were worked out by hand from the 64-bit Mersenne Twister
// (with a separate implementation of it) and the mapping described in Random.cpp; change them only
// on purpose.
TEST(RandomTest, DefaultSeedSequenceIsPinned) {
    Random random;
    std::vector<int> ints;
    for (int i = 0; i < 5; ++i) ints.push_back(random.Range(0, 100));
    std::vector<float> floats;
    // These continue the same generator after the five ints, so a change in how much an int draw
    // consumes shows up here too.
    for (int i = 0; i < 3; ++i) floats.push_back(random.Range(-1.0f, 1.0f));

    EXPECT_EQ(ints, (std::vector<int>{32, 91, 16, 79, 7}));
    EXPECT_EQ(floats, (std::vector<float>{0.508641481f, -0.233680293f, 0.0247864705f}));
}

struct IntRangeCase {
    const char* name;
    int min;
    int max;
};

// GoogleTest finds this by argument type and prints the case's name in failure messages.
void PrintTo(const IntRangeCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomIntRangeTest : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRangeTest, StaysInRangeAndReachesEveryValueOfSmallRanges) {
    const IntRangeCase& c = GetParam();
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int value = random.Range(c.min, c.max);
        ASSERT_GE(value, c.min);
        // The int maximum is exclusive: Die, 1 to 7, gives 1 to 6.
        ASSERT_LT(value, c.max);
        seen.insert(value);
    }
    // Widened before subtracting, since INT_MAX - INT_MIN overflows an int; WholeInt gives
    // 4294967295.
    const long long span = static_cast<long long>(c.max) - c.min;
    if (span <= 16) {
        // With at most 16 values and 4000 draws, each value must turn up: Die has to leave exactly
        // 6 in the set.
        EXPECT_EQ(static_cast<long long>(seen.size()), span);
    } else {
        EXPECT_GT(seen.size(), 3000u);  // a wide range should hardly repeat
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         testing::Values(IntRangeCase{"Die", 1, 7}, IntRangeCase{"AroundZero", -3, 3},
                                         IntRangeCase{"SingleValue", 9, 10},
                                         IntRangeCase{"TopOfInt", INT_MAX - 2, INT_MAX},
                                         IntRangeCase{"BottomOfInt", INT_MIN, INT_MIN + 3},
                                         IntRangeCase{"WholeInt", INT_MIN, INT_MAX}),
                         [](const testing::TestParamInfo<IntRangeCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and free of spaces.
                             return std::string(info.param.name);
                         });

struct FloatRangeCase {
    const char* name;
    float min;
    float max;
};

void PrintTo(const FloatRangeCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomFloatRangeTest : public testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRangeTest, StaysInTheClosedRangeAndSpreadsOverIt) {
    const FloatRangeCase& c = GetParam();
    Random random(11);
    // Summed in double, because adding values near FLT_MAX would overflow a float.
    double sum = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Range(c.min, c.max);
        ASSERT_GE(value, c.min);
        // Unlike the int range, the maximum itself is allowed.
        ASSERT_LE(value, c.max);
        sum += value;
    }
    const double middle = (static_cast<double>(c.min) + c.max) / 2;
    const double width = static_cast<double>(c.max) - c.min;
    // The mean may be off by 2% of the width: for -5 to 5, within 0.2 of 0. For an even spread
    // that is about seven standard errors at 10000 draws.
    EXPECT_NEAR(sum / kDraws, middle, width * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         testing::Values(FloatRangeCase{"Unit", 0.0f, 1.0f},
                                         FloatRangeCase{"AroundZero", -5.0f, 5.0f},
                                         FloatRangeCase{"Narrow", 1e-3f, 1.001e-3f},
                                         FloatRangeCase{"WholeFloat", -FLT_MAX, FLT_MAX}),
                         [](const testing::TestParamInfo<FloatRangeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RandomTest, ReversedFloatBoundsAreSwapped) {
    Random reversed(5);
    Random ordered(5);
    for (int i = 0; i < 100; ++i) {
        const float value = reversed.Range(3.0f, -2.0f);
        // Equal draw by draw, so reversed bounds use up the generator just as ordered ones do.
        EXPECT_EQ(value, ordered.Range(-2.0f, 3.0f));
        EXPECT_GE(value, -2.0f);
        EXPECT_LE(value, 3.0f);
    }
}

struct DegenerateCase {
    const char* name;
    // Picks the float or the int overload; the doubles below hold either kind's bounds exactly.
    bool isFloat;
    double min;
    double max;
    double expected;
};

void PrintTo(const DegenerateCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomDegenerateTest : public testing::TestWithParam<DegenerateCase> {};

TEST_P(RandomDegenerateTest, ReturnsTheMinimumWithoutDrawing) {
    const DegenerateCase& c = GetParam();
    Random random(3);
    if (c.isFloat) {
        EXPECT_EQ(random.Range(static_cast<float>(c.min), static_cast<float>(c.max)),
                  static_cast<float>(c.expected));
    } else {
        EXPECT_EQ(random.Range(static_cast<int>(c.min), static_cast<int>(c.max)),
                  static_cast<int>(c.expected));
    }

    // A generator with the same seed and no earlier call: had the call above drawn a number, the
    // two would now be out of step.
    Random fresh(3);
    EXPECT_EQ(random.Range(0, 1000000), fresh.Range(0, 1000000));
}

// Reversed ints give back the first argument, not the smaller one: 5, 3 gives 5. Reversed floats
// are swapped instead, so they have no row here.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomDegenerateTest,
    testing::Values(DegenerateCase{"IntEqual", false, 5, 5, 5}, DegenerateCase{"IntReversed", false, 5, 3, 5},
                    DegenerateCase{"IntExtremesReversed", false, INT_MAX, INT_MIN, INT_MAX},
                    DegenerateCase{"FloatEqual", true, 2.5, 2.5, 2.5},
                    DegenerateCase{"FloatZeroes", true, -0.0, 0.0, -0.0}),
    [](const testing::TestParamInfo<DegenerateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
