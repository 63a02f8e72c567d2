/*
 * Checks Complex arithmetic part by part, and its phase and polar conversions, against values
 * worked by hand.
 */
#include "audio/Complex.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Complex, ArithmeticIsPartByPart)
{
    const Complex a(1.0f, 2.0f);
    const Complex b(3.0f, -4.0f);
    struct Case {
        const char* name;
        Complex value;
        float re, im;
    };
    // Worked product: (1 + 2i)(3 - 4i) = 3 - 4i + 6i + 8 = 11 + 2i.
    const Case cases[] = {
        {"sum", a + b, 4.0f, -2.0f},
        {"difference", a - b, -2.0f, 6.0f},
        {"product", a * b, 11.0f, 2.0f},
        {"scaled", a * 0.5f, 0.5f, 1.0f},
        {"conjugate", a.Conjugate(), 1.0f, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.value.Re(), c.re);
        EXPECT_FLOAT_EQ(c.value.Im(), c.im);
        EXPECT_FLOAT_EQ(c.value.pi, 3.1415927f) << "computed values carry the constants";
        EXPECT_FLOAT_EQ(c.value.twoPi, 6.2831855f);
    }
}

TEST(Complex, PhaseIsZeroWheneverTheRealPartIsZero)
{
    // A zero real part gives a phase of 0, as for (0, 1); the other cases match atan2, giving π
    // for (-1, 0).
    EXPECT_FLOAT_EQ(Complex(0.0f, 1.0f).Phase(), 0.0f);
    EXPECT_FLOAT_EQ(Complex(-1.0f, 0.0f).Phase(), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(Complex(1.0f, 1.0f).Phase(), static_cast<float>(M_PI / 4));

    // ToPolar puts the magnitude in the real part and the angle in the imaginary part, so (3, 4)
    // gives 5 and atan2(4, 3).
    const Complex polar = Complex(3.0f, 4.0f).ToPolar();
    EXPECT_FLOAT_EQ(polar.Re(), 5.0f);
    EXPECT_FLOAT_EQ(polar.Im(), static_cast<float>(std::atan2(4.0, 3.0)));
}
