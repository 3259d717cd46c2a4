#pragma once
// Perm: a permutation of the 16-bit indices 0..n-1 held as the array of its images
// p(0) .. p(n-1). The value -1 marks an empty place of a partial permutation under
// construction; it is carried through composition and inversion as "no image" and never used
// as an index, and so is any image outside 0..n-1 of the permutation it would index.
#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API Perm {
 public:
  // The empty permutation (size 0, no array).
  Perm();
  // The identity of size n; n <= 0 gives the empty permutation.
  explicit Perm(short n);
  // Size n, images copied from the array (the identity when the array is null); n <= 0 gives
  // the empty permutation.
  Perm(short n, short const* images);
  Perm(Perm const& q);
  Perm& operator=(Perm const& q);
  virtual ~Perm();

  // q's size and images. The array is kept when it already holds q's size of values and
  // reallocated otherwise. An empty q leaves this permutation empty too.
  void Copy(Perm const& q);
  // Nothing for n <= 0. A larger size reallocates the array (the old images stay in front,
  // new places are empty, -1); a smaller one keeps it. The size becomes n.
  void SetLength(short n);
  // Copies size values from the array; null does nothing.
  void Copy(short const* images);
  // The identity (nothing without an array).
  void Reset();
  // Every image -1.
  void Empty();

  short GetSize() const { return m_nSize; }
  short const* GetData() const { return m_pImages; }
  // Reference to p(i); a place outside 0..n-1 raises the invalid-argument exception.
  short& operator[](short i);
  // p(i), or -1 for a place outside 0..n-1.
  short GetAt(short i) const { return i >= 0 && i < m_nSize ? m_pImages[i] : short(-1); }

  // The first place i >= from with p(i) = -1 (from = -1 means 0); -1 when there is none,
  // when from >= n, or when from < -1.
  short GetFirstEmpty(short from) const;
  // this(i) = b(a(i)) for i below this size (a first, then b). A place i that a does not
  // have, or whose a(i) is empty or outside b, becomes -1. a or b may be this permutation.
  void Prod(Perm const& a, Perm const& b);
  // this(i) = q(this(i)) (this first, then q); empty or out-of-range images become -1.
  // q may be this permutation (p *= p squares p).
  Perm& operator*=(Perm const& q);
  // out gets this size (its array reallocated when too small) and out(p(i)) = i; places of
  // out that no image reaches are -1. out may be this permutation.
  void GetInverse(Perm& out) const;
  // Exchanges p(a) and p(b); nothing when a or b lies outside 0..n-1 or a = b.
  void MultBySwap(short a, short b);
  // The blocks of places a.. and b.. of `count` places exchange their targets: for k below
  // count, p(a + k) = b + k and p(b + k) = a + k. Nothing when count <= 0, when a block
  // passes either end, or when the blocks overlap.
  void SetMove(short a, short b, short count);
  // Every image moves s places on cyclically, s = k reduced modulo n (ZGroup::Factorize):
  // the new p((i + s) mod n) is the old p(i). Nothing when s = 0 or the permutation is empty.
  void ShiftCyclic(short k);
  // Places the values 0..k-1 evenly, at x + b j with b = n / k (integer part) and
  // x = ceil(b / 2), and fills the other places in order with k..n-1. Nothing when n = 0,
  // k <= 0 or k >= n.
  void Spread(short k);
  // Does nothing (a debugging hook).
  void Pr() {}

  // Same size and same images.
  bool operator==(Perm const& q) const;
  bool operator!=(Perm const& q) const { return !(*this == q); }

 protected:
  short m_nSize = 0;
  short* m_pImages = nullptr;

 private:
  // Size n (0 releases the array), keeping the array when it already has n places.
  void Resize(short n);
};

}  // namespace Qz
