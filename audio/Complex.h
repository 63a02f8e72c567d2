#pragma once

// A complex value of the transform: float parts, arithmetic carried out in double and stored back
// as float. Every value carries the constants pi, pi/2 and 2*pi as fields; they take part in no
// arithmetic.
class Complex {
public:
    Complex() = default;
    Complex(float re, float im) : m_re(re), m_im(im) {}

    float Re() const { return m_re; }
    float Im() const { return m_im; }
    void Set(float re, float im)
    {
        m_re = re;
        m_im = im;
    }

    Complex Conjugate() const { return Complex(m_re, -m_im); }
    float Magnitude() const;
    // atan2(im, re), except 0 whenever the real part is exactly 0.
    float Phase() const;
    // (magnitude, phase) as (real, imaginary).
    Complex ToPolar() const;

    Complex operator+(const Complex& o) const;
    Complex operator-(const Complex& o) const;
    Complex operator*(const Complex& o) const;
    Complex operator*(float factor) const;

    float pi = 3.1415927f;
    float halfPi = 1.5707964f;
    float twoPi = 6.2831855f;

private:
    float m_re = 0.0f;
    float m_im = 0.0f;
};
