/*
 * Checks the windows built by WindowRegistry's MakeWindow(id, size, out) and its
 * ChebyshevPolynomial helper. Id 4 gives Dolph-Chebyshev windows, checked at three table sizes and
 * one other size. Ids 1, 3, 5 and 6 give cosine-sum windows, checked at three points. Any other id
 * returns false and leaves the output alone.
 */
#include "audio/WindowRegistry.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

double Sum(const std::vector<float>& v)
{
    // The 0.0 start makes the sum run in double, so the 1e-3 tolerance is not lost to float
    // rounding across 2048 terms.
    return std::accumulate(v.begin(), v.end(), 0.0);
}

} // namespace

TEST(WindowRegistry, DolphChebyshevTablesHaveTheirEndValuesCentresAndSums)
{
    struct Case {
        int size;
        float end;
        double sum;
    };
    const Case cases[] = {
        {512, 0.1296060f, 244.9654},
        {1024, 0.2522190f, 490.3924},
        {2048, 0.4976000f, 981.2552},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WindowRegistry registry;
        std::vector<float> w;
        ASSERT_TRUE(registry.MakeWindow(4, c.size, w));
        ASSERT_EQ(w.size(), static_cast<std::size_t>(c.size));
        EXPECT_NEAR(w.front(), c.end, 1e-6);
        EXPECT_NEAR(w.back(), c.end, 1e-6);
        // Even sizes have two centre samples, size/2 − 1 and size/2, and both must be exactly one.
        EXPECT_FLOAT_EQ(w[c.size / 2 - 1], 1.0f);
        EXPECT_FLOAT_EQ(w[c.size / 2], 1.0f);
        EXPECT_NEAR(Sum(w), c.sum, 1e-3);
    }
}

TEST(WindowRegistry, DolphChebyshevWithoutTableIsSymmetricAndPeaksAtOne)
{
    WindowRegistry registry;
    std::vector<float> w;
    // 256 is not one of the checked table sizes, so this window is computed. The loop checks its
    // mirror symmetry and keeps every value in (0, 1].
    ASSERT_TRUE(registry.MakeWindow(4, 256, w));
    ASSERT_EQ(w.size(), 256u);
    EXPECT_FLOAT_EQ(w[127], 1.0f);
    EXPECT_FLOAT_EQ(w[128], 1.0f);
    for (int i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(w[i], w[255 - i]);
        EXPECT_LE(w[i], 1.0f);
        EXPECT_GT(w[i], 0.0f);
    }
    // Building the window leaves the registry reporting 60 dB of attenuation.
    EXPECT_FLOAT_EQ(registry.AttenuationDb(), 60.0f);
}

TEST(WindowRegistry, CosineSumWindowsOfThreePoints)
{
    struct Case {
        int id;
        float end, middle;
    };
    // At three points each cosine term is +1 at the ends and alternates in sign at the middle. The
    // end is therefore a0 − a1 + a2 − a3 and the middle the plain sum. For id 1, 0.14 and 0.94
    // give a0 = 0.54 and a1 = 0.40.
    const Case cases[] = {
        {1, 0.14f, 0.94f},      // raised cosine with 0.40
        {5, 0.0f, 1.0f},        // Hann
        {3, 0.0f, 1.0f},        // Blackman
        {6, 0.00006f, 1.0f},    // Blackman-Harris
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WindowRegistry registry;
        std::vector<float> w;
        ASSERT_TRUE(registry.MakeWindow(c.id, 3, w));
        ASSERT_EQ(w.size(), 3u);
        EXPECT_NEAR(w[0], c.end, 1e-6);
        EXPECT_NEAR(w[1], c.middle, 1e-6);
        EXPECT_NEAR(w[2], c.end, 1e-6);
    }
}

TEST(WindowRegistry, NoWindowAndUnknownIdsLeaveTheOutputAsItWas)
{
    // Id 0 stands for no window, and 2, 7 and −1 stand for no window at all, so each returns
    // false.
    for (int id : {0, 2, 7, -1}) {
        SCOPED_TRACE(id);
        WindowRegistry registry;
        std::vector<float> w = {9.0f, 8.0f};
        EXPECT_FALSE(registry.MakeWindow(id, 16, w));
        EXPECT_EQ(w, (std::vector<float>{9.0f, 8.0f}));
    }
}

TEST(WindowRegistry, ChebyshevPolynomialOnAllThreeBranches)
{
    struct Case {
        int m;
        double x, expected;
    };
    // The cases cover |x| ≤ 1, x > 1 and x < −1. The negative inputs give (−1)^m times the
    // positive ones, so T2 is even and T3 odd: T2(2) = 8 − 1 = 7 and T3(2) = 32 − 6 = 26.
    const Case cases[] = {
        {2, 0.5, -0.5},       // 2x^2 - 1
        {3, 0.5, -1.0},       // 4x^3 - 3x
        {2, 2.0, 7.0},
        {3, 2.0, 26.0},
        {2, -2.0, 7.0},
        {3, -2.0, -26.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T" << c.m << "(" << c.x << ")");
        EXPECT_NEAR(ChebyshevPolynomial(c.m, c.x), c.expected, 1e-9);
    }
}
