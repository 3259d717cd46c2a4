#pragma once
// Z: a complex number as a plain pair of doubles (real part re, imaginary part im). Used to
// carry pairs of components and the roots of polynomials.
#include <cmath>
#include <zumbra/export.h>

namespace Qz {

struct ZUMBRA_API Z {
  double re = 0;
  double im = 0;

  // 0 + 0i.
  Z() = default;
  Z(double r, double i = 0) : re(r), im(i) {}

  void Set(double r, double i) { re = r, im = i; }
  double Real() const { return re; }
  double Imag() const { return im; }
  double Abs() const { return std::hypot(re, im); }
  // atan2(im, re); 0 for 0.
  double Arg() const { return std::atan2(im, re); }
  Z Conj() const { return {re, -im}; }

  Z& operator+=(Z const& b) {
    re += b.re, im += b.im;
    return *this;
  }
  Z& operator-=(Z const& b) {
    re -= b.re, im -= b.im;
    return *this;
  }
  Z& operator*=(Z const& b) {
    double r = re * b.re - im * b.im;
    im = re * b.im + im * b.re;
    re = r;
    return *this;
  }
  // Division by 0 gives the IEEE infinities or NaNs; callers test the divisor.
  Z& operator/=(Z const& b) {
    double d = b.re * b.re + b.im * b.im;
    double r = (re * b.re + im * b.im) / d;
    im = (im * b.re - re * b.im) / d;
    re = r;
    return *this;
  }
  friend Z operator+(Z a, Z const& b) { return a += b; }
  friend Z operator-(Z a, Z const& b) { return a -= b; }
  friend Z operator*(Z a, Z const& b) { return a *= b; }
  friend Z operator/(Z a, Z const& b) { return a /= b; }
  bool operator==(Z const& b) const { return re == b.re && im == b.im; }
};

}  // namespace Qz
