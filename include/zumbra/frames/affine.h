#pragma once
// Wb4D: a homogeneous point (x, y, z, w). AffinTransf: the affine map x -> M x + t with a
// square matrix M and a translation t, and its homogeneous matrix [M t; 0 1].
//
// The translation has three components whatever the size n of M: for n < 3 the map acts on
// the first n of them and leaves the others as the identity would; for n > 3 the components
// from 3 on are 0.
#include <zumbra/export.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/linalg/smat.h>

namespace Qz {

class ZUMBRA_API Wb4D {
 public:
  double x = 0, y = 0, z = 0, w = 1;

  // (0, 0, 0, 1).
  Wb4D() = default;
  ~Wb4D() = default;
  // operator= and Copy take all four.
  Wb4D& operator=(Wb4D const& p) = default;
  void Copy(Wb4D const& p) { *this = p; }
  // x, y, z from v; w unchanged.
  void Copy(SMat const& v) { x = v.x, y = v.y, z = v.z; }
  // x, y, z from v and w = 1: the finite point v.
  void CopyFinite(SMat const& v) {
    Copy(v);
    w = 1;
  }
  // x, y, z out (not divided by w).
  void CopyTo(SMat& v) const { v.Set(x, y, z); }
  // Negates x, y and z; w unchanged.
  void SwapDirection() { x = -x, y = -y, z = -z; }
};

class ZUMBRA_API AffinTransf {
 public:
  SMat translation;  // t
  MatSq matrix;      // M

  // t = 0 and M empty (0 x 0).
  AffinTransf() = default;
  // t = 0 and M n x n zeros (a negative n is taken as 0).
  explicit AffinTransf(int n);
  // t = 0 and M an exact copy of m, with its dimensions.
  explicit AffinTransf(Mat const& m);
  // The copy, operator= and Copy give M the source's dimensions and elements and take t.
  AffinTransf(AffinTransf const& a);
  AffinTransf& operator=(AffinTransf const& a);
  void Copy(AffinTransf const& a) { *this = a; }
  virtual ~AffinTransf();

  // The inverse map: M := M^-1 and t := -M^-1 t, true (an empty M is its own inverse, and
  // the components of t beyond n are simply negated). False, with the transform unchanged,
  // when M has no inverse: not square, or singular (the product M M^-1 computed is further
  // than 1e-6 from the identity in some element), and, for n > 3, when the inverse's
  // translation would need a component beyond the three that t holds.
  bool Invert();
  // P := [M t; 0 1], (n + 1) x (n + 1) for an n x n M (P is sized here): the identity, M in
  // the top-left n x n block, the first min(n, 3) components of t in column n. A non-square
  // r x c M is placed the same way in the identity of size max(r, c) + 1.
  void ToProjective(MatSq& P) const;
};

}  // namespace Qz
