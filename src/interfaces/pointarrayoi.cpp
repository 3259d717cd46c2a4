// PointArrayOI and IPointArray_Qz.
#include <zumbra/interfaces/pointarrayoi.h>

#include <climits>
#include <cstdint>
#include <vector>

#include <zumbra/lines/pointarray.h>

#include "interfaces/oi_internal.h"

namespace Qz {

namespace {

using Points = CArray<SMat, SMat>;

// True when the array could grow to n points.
bool CouldHold(std::int64_t n) {
  return internal::MemoryCouldHold(static_cast<double>(n) * sizeof(SMat));
}

// A method on the wrapper's array: E_UNEXPECTED without one, the body under Guard.
template <class Body>
HRESULT OnArray(PointArrayOI& oi, Body&& body) noexcept {
  PointArray* a = oi.GetArray();
  if (!a) return E_UNEXPECTED;
  return internal::Guard([&]() -> HRESULT { return body(a->m_points); });
}

// Point i := p, growing the array to i + 1 points when needed.
HRESULT SetGrow(PointArrayOI& oi, LONG i, SMat const& p) noexcept {
  return OnArray(oi, [&](Points& pts) -> HRESULT {
    if (i < 0) return kHrBadIndex;
    if (i >= pts.GetSize() && !CouldHold(std::int64_t{i} + 1)) return E_OUTOFMEMORY;
    pts.SetAtGrow(i, p);
    return S_OK;
  });
}

// The points of another array object (by the reading rule), copied out so that the
// destination may be the source; null when the object is no array object or has no array.
PointArray* Source(IUnknown* other) {
  return internal::ReadOIValue<PointArrayOI>(other);
}

// The source's points inserted before position i of pts (pts grown to i points first when
// i is beyond its end). The source is read in full before pts changes.
HRESULT InsertPoints(Points& pts, std::int64_t i, Points const& from) {
  const std::int64_t n = from.GetSize();
  if (n == 0) return S_OK;
  const std::int64_t size = pts.GetSize();
  const std::int64_t total = (i > size ? i : size) + n;
  if (!CouldHold(total)) return E_OUTOFMEMORY;
  const std::vector<SMat> copy(from.begin(), from.end());
  // Built aside and swapped in: a failure on the way leaves pts as it was.
  Points result;
  result.SetSize(total);
  std::int64_t k = 0;
  for (; k < i && k < size; ++k) result[k] = pts[k];
  k = i;
  for (SMat const& p : copy) result[k++] = p;
  for (std::int64_t j = i; j < size; ++j) result[k++] = pts[j];
  pts = result;
  return S_OK;
}

}  // namespace

// --- object level --------------------------------------------------------------------------

PointArrayOI::PointArrayOI() noexcept = default;

PointArrayOI::PointArrayOI(PointArray* array) noexcept : m_pArr(array) {}

PointArrayOI::PointArrayOI(bool own) {
  if (own) {
    m_pArr = new PointArray();
    m_bOwn = true;
  }
}

PointArrayOI::PointArrayOI(PointArrayOI const& other) : RefObj(other), OIIdentity(other) {
  // An owned array is copied, so that each wrapper deletes only its own.
  if (other.m_bOwn && other.m_pArr) {
    m_pArr = new PointArray(*other.m_pArr);
    m_bOwn = true;
  } else {
    m_pArr = other.m_pArr;
  }
}

PointArrayOI& PointArrayOI::operator=(PointArrayOI const& other) {
  if (this == &other) return *this;
  RefObj::operator=(other);
  // The new array is made before the old one goes, so that a failure leaves this as it was.
  PointArray* array = other.m_pArr;
  bool const own = other.m_bOwn && other.m_pArr;
  if (own) array = new PointArray(*other.m_pArr);
  DropArray();
  m_pArr = array;
  m_bOwn = own;
  return *this;
}

PointArrayOI::~PointArrayOI() {
  DropArray();
}

void PointArrayOI::DropArray() noexcept {
  if (m_bOwn) delete m_pArr;
  m_pArr = nullptr;
  m_bOwn = false;
}

HRESULT PointArrayOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  if (iid == IID_IPointArray_Qz || iid == IID_IUnknown)
    return internal::GiveNested(*this, out, static_cast<IPointArray_Qz*>(&m_xPointArray_Qz));
  if (iid == IID_ObjectPointer_Qz) {
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

PointArray* PointArrayOI::GetArr(IPointArray_Qz* array) noexcept {
  return internal::GuardOr<PointArray*>(nullptr, [&] { return Source(array); });
}

// --- IPointArray_Qz ------------------------------------------------------------------------

HRESULT PointArrayOI::XPointArray_Qz::GetCount(LONG* count) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (count) *count = static_cast<LONG>(std::min<std::int64_t>(pts.GetSize(), LONG_MAX));
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::SetCount(LONG n) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (n < 0) return kHrBadIndex;
    if (n > pts.GetSize() && !CouldHold(n)) return E_OUTOFMEMORY;
    pts.SetSize(n);
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::GetAt(LONG i, HvPoint* p) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (i < 0 || i >= pts.GetSize()) return kHrBadIndex;
    if (p) {
      internal::Put(pts[i], *p);
    }
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::SetAtGrow(LONG i, HvPoint const* p) noexcept {
  if (!OI().GetArray()) return E_UNEXPECTED;
  if (!p) return kHrParamNotOptional;
  return SetGrow(OI(), i, internal::ToSMat(*p));
}

HRESULT PointArrayOI::XPointArray_Qz::SetAtGrowXYZ(LONG i, double x, double y, double z) noexcept {
  return SetGrow(OI(), i, SMat(x, y, z));
}

HRESULT PointArrayOI::XPointArray_Qz::Add(HvPoint const* p) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!p) return kHrParamNotOptional;
    pts.Add(internal::ToSMat(*p));
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::AddXYZ(double x, double y, double z) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    pts.Add(SMat(x, y, z));
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::InsertAt(LONG i, HvPoint const* p) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!p) return kHrParamNotOptional;
    if (i < 0) return kHrBadIndex;
    const std::int64_t after = std::max<std::int64_t>(i, pts.GetSize()) + 1;
    if (!CouldHold(after)) return E_OUTOFMEMORY;
    pts.InsertAt(i, internal::ToSMat(*p));
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::RemoveAt(LONG i) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (i < 0 || i >= pts.GetSize()) return kHrBadIndex;
    pts.RemoveAt(i);
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::RemoveAll() noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    pts.RemoveAll();
    pts.FreeExtra();
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::FindNear(HvPoint const* p, double tol, LONG* index) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!index) return S_OK;
    if (!p) return kHrParamNotOptional;
    const SMat q = internal::ToSMat(*p);
    const double tol2 = tol * tol;
    *index = -1;
    // The last point is not examined, as the suite has always searched.
    const std::int64_t last = std::min<std::int64_t>(pts.GetSize() - 1, LONG_MAX);
    for (std::int64_t i = 0; i < last; ++i) {
      if (pts[i].DistSquare(q) < tol2) {
        *index = static_cast<LONG>(i);
        break;
      }
    }
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::CopyFrom(IUnknown* other) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!other) return kHrParamNotOptional;
    PointArray* source = Source(other);
    if (!source) return E_UNEXPECTED;
    // An empty source leaves this array as it is, as the suite's callers expect.
    if (source->m_points.GetSize() > 0) pts.Copy(source->m_points);
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::Append(IUnknown* other) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!other) return kHrParamNotOptional;
    PointArray* source = Source(other);
    if (!source) return E_UNEXPECTED;
    if (&source->m_points == &pts) return kHrParamNotOptional;
    const std::int64_t n = source->m_points.GetSize();
    if (n == 0) return S_OK;
    if (!CouldHold(pts.GetSize() + n)) return E_OUTOFMEMORY;
    pts.Append(source->m_points);
    return S_OK;
  });
}

HRESULT PointArrayOI::XPointArray_Qz::InsertArray(LONG i, IUnknown* other) noexcept {
  return OnArray(OI(), [&](Points& pts) -> HRESULT {
    if (!other) return kHrParamNotOptional;
    if (i < 0) return kHrBadIndex;
    PointArray* source = Source(other);
    if (!source) return E_UNEXPECTED;
    return InsertPoints(pts, i, source->m_points);
  });
}

}  // namespace Qz
