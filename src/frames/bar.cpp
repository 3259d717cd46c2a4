/*
 * Compares pairs of directions by angle, keeps three weights that act as barycentric coordinates,
 * and copies external frames into a Frame. For a pair, a direction becomes an angle measured from
 * first about the normal, which is the stored one or else the normalized cross product. The
 * location methods compare such angles with the range from 0 to the pair's own angle and translate
 * the answer into the pair's enumerators, so the order of the two vectors matters. The weight and
 * frame helpers do not depend on the pairs.
 */
#include <zumbra/frames/bar.h>

#include <cmath>

#include <zumbra/frames/frame.h>
#include <zumbra/platform/exception.h>
#include <zumbra/suite/base/zgroup.h>

namespace Qz {

template class WbPair<SMat>;

// --- BiVector -----------------------------------------------------------------------------

BiVector& BiVector::operator=(BiVector const& o) {
  Copy(o);
  m_normal = o.m_normal;
  m_bNormal = o.m_bNormal;
  return *this;
}

BiVector::~BiVector() = default;

SMat BiVector::Normal() const {
  if (m_bNormal) return m_normal;
  SMat n;
  n.CrossProdNormalized(first, second);
  return n;
}

bool BiVector::Init() {
  if (m_bNormal) return true;
  SMat n;
  return n.CrossProdNormalized(first, second);
}

bool BiVector::SetNormal(SMat& n) {
  m_normal = n;
  m_bNormal = true;
  return m_normal.Normalize(kTol);
}

bool BiVector::Normalize() {
  if (!first.Normalize(kTol)) return false;
  return second.Normalize(kTol);
}

double BiVector::GetPositionS1(SMat& v) {
  // A collinear vector spans no plane with first to orient an angle in, so the sign of the product
  // picks 0 or pi.
  if (!first.IsCollinear(v, kTol)) return first.GetAngleOriented(v, Normal());
  return first.Prod(v) > -kTol ? 0.0 : kPi;
}

void BiVector::GetRange(BiVector& other, RangeS1& r) {
  Init();
  r.Set(GetPositionS1(other.first), GetPositionS1(other.second));
}

Range::ELocn BiVector::GetVectorLocation(SMat& v, double tol) {
  const RangeS1 r(0, GetAngle());
  return r.GetPointLocation(GetPositionS1(v), tol);
}

BiVector::EBiVectorLocn BiVector::GetLocation(BiVector& other, double tol) {
  if (IsNull(kTol)) {
    const RangeS1 r(0, other.GetAngle());
    return r.GetPointLocation(other.GetPositionS1(first), kTol) < 5 ? eBvOutside : eBvInside;
  }
  const RangeS1 a(0, GetAngle());
  Init();
  RangeS1 b(GetPositionS1(other.first), GetPositionS1(other.second));
  // A pair that runs backwards is swapped so that the range ascends, and Reverse mirrors the
  // answer at the end. With a positive tol, equal ends count as backwards too.
  bool const swapped = b.m_max - tol < b.m_min;
  if (swapped) b.Swap();
  EBiVectorLocn res;
  switch (a.GetRangeLocation(b, tol)) {
    case Range::eRgInside:
      res = eBvInside;
      break;
    case Range::eRgOverlapStart:
      res = eBvOverlapStart;
      break;
    case Range::eRgOverlapEnd:
      res = eBvOverlapEnd;
      break;
    case Range::eRgTouchStart:
      res = eBvTouchStart;
      break;
    case Range::eRgTouchEnd:
      res = eBvTouchEnd;
      break;
    case Range::eRgContains:
      res = eBvContains;
      break;
    case Range::eRgSameStart:
      res = eBvSameStart;
      break;
    case Range::eRgSameEnd:
      res = eBvSameEnd;
      break;
    case Range::eRgBefore:
      res = a.GetPointLocation(GetPositionS1(other.first), kTol) == Range::eLocInner
                ? eBvBeforeInner
                : eBvBefore;
      break;
    case Range::eRgAfter:
      // Two half turns, pi + pi, fill the circle and so are complements.
      res = std::fabs(GetAngle() + other.GetAngle() - kTwoPi) < tol ? eBvComplement : eBvOutside;
      break;
    default:
      res = eBvOutside;
      break;
  }
  return swapped ? Reverse(res) : res;
}

BiVector::EBiSegmLocn BiVector::GetStripProxyLocation(BiVector& other, double tol) {
  const Range::ELocn a = GetVectorLocation(other.first, tol);
  if (IsNull(tol)) return eBsOther;
  const Range::ELocn b = GetVectorLocation(other.second, tol);
  if (a == Range::eLocInner) return b == Range::eLocInner ? eBsBothIn : eBsFirstIn;
  // The comparison relies on the order of the enumerators in Range::ELocn.
  return b < Range::eLocStart ? eBsSecondIn : eBsOther;
}

// The cases come in pairs, so applying this twice gives the first location back.
BiVector::EBiVectorLocn BiVector::Reverse(EBiVectorLocn loc) {
  switch (loc) {
    case eBvOverlapEnd:
      return eBvOverlapStart;
    case eBvOverlapStart:
      return eBvOverlapEnd;
    case eBvBeforeInner:
      return eBvBefore;
    case eBvBefore:
      return eBvBeforeInner;
    case eBvContains:
      return eBvComplement;
    case eBvComplement:
      return eBvContains;
    case eBvSameStart:
      return eBvSameEnd;
    case eBvSameEnd:
      return eBvSameStart;
    case eBvTouchStart:
      return eBvTouchEnd;
    case eBvTouchEnd:
      return eBvTouchStart;
    default:
      return loc;
  }
}

// --- Bar ----------------------------------------------------------------------------------

Bar::~Bar() = default;

// Recomputes weight i from the other two so that the three sum to 1: with b[0] = 0.2 and b[1] =
// 0.3, Update(2) sets b[2] to 0.5.
void Bar::Update(int i) {
  if (i < 0 || i > 2) AfxThrowInvalidArgException();
  b[i] = 1 - (b[(i + 1) % 3] + b[(i + 2) % 3]);
}

bool Bar::IsInsideOpen(double tol) const {
  return b[0] > tol && b[1] > tol && b[2] > tol;
}

// A point whose smallest weight is within tol of 0 is neither outside here nor inside by
// IsInsideOpen.
bool Bar::IsOutsideClosed(double tol) const {
  return b[0] < -tol || b[1] < -tol || b[2] < -tol;
}

int Bar::GetCorner(double tol) const {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(b[i] - 1) < tol) return i;
  return -1;
}

void Bar::SetCorner(unsigned char k) {
  Reset();
  b[ZGroup::Factorize(3, k)] = 1;
}

void Bar::Combine(Bar& a, Bar& bb, double t) {
  // Each step reads index i before writing it, so this object may itself be a or bb. t = 0 gives
  // a, and t = 1 gives bb.
  for (int i = 0; i < 3; ++i) b[i] = (1 - t) * a.b[i] + t * bb.b[i];
}

void Bar::SetEdgeVert(int k, int n) {
  if (n <= 0) return;
  // With n = 4 and k = 6, e is 1 and t is 0.5, so the two ends of that edge get 0.5 each.
  int const e = k / n;
  double const t = static_cast<double>(k % n) / n;
  Reset();
  b[ZGroup::Factorize(3, e)] += 1 - t;
  b[ZGroup::Factorize(3, e + 1)] += t;
}

// --- HvTypesAdaptor -----------------------------------------------------------------------

void HvTypesAdaptor::CopyFrame_Wb(Frame& f, Frame_Wb_& src) {
  f.SetOrigin(SMat(src.origin.x, src.origin.y, src.origin.z));
  bool changed = false;
  HvVect const* axes[2] = {&src.axis0, &src.axis1};
  for (unsigned char i = 0; i < 2; ++i) {
    SMat v(axes[i]->x, axes[i]->y, axes[i]->z);
    // Scaled before the comparison, so a source axis that differs just in length counts as
    // unchanged.
    v.Normalize(kTol);
    if (!v.IsSame(f.GetAxis(i), kTol)) {
      f.SetAxis(i, v);
      changed = true;
    }
  }
  if (!changed) return;
  // Axes 0 and 1 came from elsewhere: the old axis 2 need not be normal to them any more,
  // and a frame whose axes are dependent is singular.
  SMat z;
  // Parallel axes have no usable cross product; the old axis 2 then stays.
  if (z.CrossProdNormalized(f.GetAxis(0), f.GetAxis(1))) f.SetAxis(2, z);
}

void HvTypesAdaptor::CopyFrame_Wb(Frame& f, Frame_Wb_* src) {
  if (src) {
    CopyFrame_Wb(f, *src);
    return;
  }
  // Without a source just the origin is reset, and the axes stay as they are.
  f.SetOrigin(SMat(0, 0, 0));
}

}  // namespace Qz
