/*
 * Widens each float part to double, computes in double and narrows back to float. Magnitude and
 * phase come from the same parts and feed ToPolar.
 */
#include "audio/Complex.h"

#include <cmath>

float Complex::Magnitude() const
{
    // The squares are taken in double: for re = 1e20, re*re = 1e40 would overflow float (max about
    // 3.4e38) but fits in double.
    const double re = m_re;
    const double im = m_im;
    return static_cast<float>(std::sqrt(re * re + im * im));
}

float Complex::Phase() const
{
    // An exactly zero real part gives 0 even for (0, 1), where atan2 would give pi/2.
    if (m_re == 0.0f)
        return 0.0f;
    return static_cast<float>(std::atan2(static_cast<double>(m_im), static_cast<double>(m_re)));
}

Complex Complex::ToPolar() const
{
    return Complex(Magnitude(), Phase());
}

Complex Complex::operator+(const Complex& o) const
{
    return Complex(static_cast<float>(static_cast<double>(m_re) + o.m_re),
                   static_cast<float>(static_cast<double>(m_im) + o.m_im));
}

Complex Complex::operator-(const Complex& o) const
{
    return Complex(static_cast<float>(static_cast<double>(m_re) - o.m_re),
                   static_cast<float>(static_cast<double>(m_im) - o.m_im));
}

Complex Complex::operator*(const Complex& o) const
{
    const double re1 = m_re, im1 = m_im, re2 = o.m_re, im2 = o.m_im;
    // (a+bi)(c+di) = (ac-bd) + (ad+bc)i; for example (1,2)*(3,4) gives (3-8, 4+6) = (-5, 10).
    return Complex(static_cast<float>(re1 * re2 - im1 * im2), static_cast<float>(re1 * im2 + im1 * re2));
}

Complex Complex::operator*(float factor) const
{
    return Complex(static_cast<float>(static_cast<double>(m_re) * factor),
                   static_cast<float>(static_cast<double>(m_im) * factor));
}
