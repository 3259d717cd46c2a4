// The recording debug viewer: keeps every section that the dumps create and show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <zumbra/suite/constants.h>
#include <zumbra/suite/planix/recordingviewer.h>

namespace Qz {

namespace {

using Vec3 = RecordingSection::Vec3;

// Records what dumps build instead of drawing it. Constructing a RecordingViewer installs it as
// generator and viewer in theStatePlanix: CreateObject then makes a section, the caller fills it
// through the interfaces it answers to, and Show logs it with the push state of that moment. The
// viewer owns the sections and Clear deletes them whatever their reference counts say, so pointers
// to them end there. Points are stored in local coordinates; a section's origin and three axes
// place them, and ToGlobal applies that placement.
constexpr double kDegToRad = kPi / 180.0;
constexpr LONG kMaterialEntries = 16;

Vec3 Add(Vec3 const& a, Vec3 const& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 Sub(Vec3 const& a, Vec3 const& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 Scale(Vec3 const& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
double Dot(Vec3 const& a, Vec3 const& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Scales v to length 1, or returns false and leaves v as it was. The negated test also turns away
// a NaN length, which n <= tol would let through.
bool Normalize(Vec3& v, double tol) {
  double n = std::sqrt(Dot(v, v));
  if (!(n > tol)) return false;
  v = Scale(v, 1.0 / n);
  return true;
}
// A unit vector orthogonal to the unit vector v: the coordinate axis least along v, with
// its part along v removed.
Vec3 AnyOrtho(Vec3 const& v) {
  // Taking the least component keeps the remainder well away from zero length. For v = (0.6, 0.8,
  // 0) k becomes 2 and the result is (0, 0, 1); on a tie the lower index stays.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(v[i]) < std::fabs(v[k])) k = i;
  Vec3 e{0, 0, 0};
  e[k] = 1;
  Vec3 o = Sub(e, Scale(v, Dot(e, v)));
  Normalize(o, 0.0);
  return o;
}
// v turned by angle (radians) about the unit axis u (right-hand rule).
Vec3 RotateAbout(Vec3 const& v, Vec3 const& u, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  // Rodrigues' formula, which needs u at unit length. With u = (0, 0, 1), v = (1, 0, 0) and a
  // quarter turn, only the cross term is left and gives (0, 1, 0).
  return Add(Add(Scale(v, c), Scale(Cross(u, v), s)), Scale(u, Dot(u, v) * (1 - c)));
}
// Interface methods never throw: a failed allocation becomes E_OUTOFMEMORY.
template <class F>
HRESULT NoThrow(F&& f) {
  try {
    return f();
  } catch (std::bad_alloc const&) {
    return E_OUTOFMEMORY;
  } catch (std::length_error const&) {
    // A vector asked to grow beyond max_size throws length_error rather than bad_alloc; callers
    // get the same code for both. Other exception types pass through.
    return E_OUTOFMEMORY;
  }
}

// Slot i of a point or colour list := v, the list growing with zeros to reach it.
HRESULT StoreAt(std::vector<Vec3>& list, LONG i, Vec3 const& v) {
  if (i < 0) return E_INVALIDARG;
  return NoThrow([&] {
    // Writing slot 3 of an empty list makes it four long, with slots 0 to 2 at zero; a slot
    // already present is just overwritten.
    if (static_cast<std::size_t>(i) >= list.size()) list.resize(i + 1, Vec3{0, 0, 0});
    list[i] = v;
    return S_OK;
  });
}

// Slot i of a point or colour list into out (three doubles); i outside the list: E_INVALIDARG.
HRESULT ReadAt(std::vector<Vec3> const& list, LONG i, double* out) {
  if (!out) return E_POINTER;
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return E_INVALIDARG;
  std::copy(list[i].begin(), list[i].end(), out);
  return S_OK;
}

}  // namespace

// --- RecordingSection: read-back -----------------------------------------------------------

RecordingSection::~RecordingSection() {
  DropChildren();
}

void RecordingSection::DropChildren() {
  std::vector<ISection*> children;
  // The member list is emptied before the first Release, so a second call, such as the one from
  // the destructor after Clear, finds nothing left to release.
  children.swap(m_children);
  for (ISection* c : children) c->Release();
}

bool RecordingSection::IsHidden(REFIID iid) const {
  return std::find(m_hidden.begin(), m_hidden.end(), iid) != m_hidden.end();
}

std::vector<RecordingSection*> RecordingSection::Children() const {
  std::vector<RecordingSection*> out;
  // A child that is some other ISection implementation comes out as a null entry, so positions
  // match GetChild but callers must test each pointer.
  for (ISection* c : m_children) out.push_back(dynamic_cast<RecordingSection*>(c));
  return out;
}

Vec3 RecordingSection::ToGlobal(Vec3 const& p) const {
  return Add(m_origin,
             Add(Add(Scale(m_axes[0], p[0]), Scale(m_axes[1], p[1])), Scale(m_axes[2], p[2])));
}

// --- IUnknown ------------------------------------------------------------------------------

HRESULT RecordingSection::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown and ISection are answered before the hidden list is consulted, so hiding can only
  // take away the optional interfaces.
  if (iid == IID_IUnknown || iid == IID_ISection)
    *object = static_cast<ISection*>(this);
  else if (IsHidden(iid))
    return E_NOINTERFACE;
  else if (iid == IID_IGeometry)
    *object = static_cast<IGeometry*>(this);
  else if (iid == IID_IPointSet)
    *object = static_cast<IPointSet*>(this);
  else if (iid == IID_IIndexList)
    *object = static_cast<IIndexList*>(this);
  else if (iid == IID_IVertexColors)
    *object = static_cast<IVertexColors*>(this);
  else if (iid == IID_IMaterial)
    *object = static_cast<IMaterial*>(this);
  else if (iid == IID_I3DObject)
    *object = static_cast<I3DObject*>(static_cast<IFrame*>(this));
  else if (iid == IID_IFrame)
    *object = static_cast<IFrame*>(this);
  else if (iid == IID_IFrame2)
    *object = static_cast<IFrame2*>(this);
  else
    return E_NOINTERFACE;
  // Reached only when an interface was handed out; both refusals return earlier with the pointer
  // null and the count untouched.
  ++m_nRef;
  return S_OK;
}

ULONG RecordingSection::AddRef() {
  return ++m_nRef;
}

ULONG RecordingSection::Release() {
  // Reaching zero deletes nothing, because the viewer owns the section, and the count stops there
  // instead of wrapping round.
  if (m_nRef > 0) --m_nRef;
  return m_nRef;
}

// --- ISection ------------------------------------------------------------------------------

HRESULT RecordingSection::GetName(char* buffer) {
  if (!buffer) return E_POINTER;
  // The caller's buffer is taken to hold kNameBufferSize bytes; a longer name is cut to leave room
  // for the terminator.
  std::size_t n = std::min<std::size_t>(m_name.size(), kNameBufferSize - 1);
  std::memcpy(buffer, m_name.data(), n);
  buffer[n] = '\0';
  return S_OK;
}

HRESULT RecordingSection::SetName(const char* name) {
  return NoThrow([&] {
    m_name = name ? name : "";
    return S_OK;
  });
}

HRESULT RecordingSection::GetKind(LONG* kind) {
  if (!kind) return E_POINTER;
  *kind = m_nKind;
  return S_OK;
}

HRESULT RecordingSection::AddChild(ISection* child) {
  if (!child) return E_POINTER;
  if (child == static_cast<ISection*>(this)) return E_INVALIDARG;
  return NoThrow([&] {
    // The reference is taken only after push_back has succeeded, so running out of memory leaves
    // the child's count unchanged. DropChildren gives this reference back.
    m_children.push_back(child);
    child->AddRef();
    return S_OK;
  });
}

HRESULT RecordingSection::GetChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_children.size());
  return S_OK;
}

HRESULT RecordingSection::GetChild(LONG i, ISection** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  if (i < 0 || static_cast<std::size_t>(i) >= m_children.size()) return E_INVALIDARG;
  *child = m_children[i];
  (*child)->AddRef();
  return S_OK;
}

// --- IGeometry -----------------------------------------------------------------------------

HRESULT RecordingSection::SetStyle(LONG style) {
  // This and the next three setters store their value without checking it.
  m_style = style;
  return S_OK;
}
HRESULT RecordingSection::SetColorMode(LONG mode) {
  m_colorMode = mode;
  return S_OK;
}
HRESULT RecordingSection::SetPointStyle(LONG style) {
  m_pointStyle = style;
  return S_OK;
}
HRESULT RecordingSection::SetSize(double size) {
  m_size = size;
  return S_OK;
}

// --- IPointSet -----------------------------------------------------------------------------

HRESULT RecordingSection::SetPointCount(LONG count) {
  if (count < 0) return E_INVALIDARG;
  return NoThrow([&] {
    // Shrinking drops the points at the end; growing adds points at zero and keeps the existing
    // ones.
    m_points.resize(count, Vec3{0, 0, 0});
    return S_OK;
  });
}

HRESULT RecordingSection::GetPointCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_points.size());
  return S_OK;
}

HRESULT RecordingSection::SetPoint(LONG i, double x, double y, double z) {
  return StoreAt(m_points, i, {x, y, z});
}

HRESULT RecordingSection::SetPoints(LONG first, LONG n, const double* xyz) {
  if (first < 0 || n < 0) return E_INVALIDARG;
  // A zero count succeeds before the pointer is looked at, so an empty run may come with a null
  // array.
  if (n == 0) return S_OK;
  if (!xyz) return E_POINTER;
  return NoThrow([&] {
    std::size_t end = static_cast<std::size_t>(first) + static_cast<std::size_t>(n);
    // The list grows but never shrinks here. With two points stored, first = 1 and n = 3 give end
    // = 4: point 0 stays, point 1 is replaced, and points 2 and 3 are new.
    if (end > m_points.size()) m_points.resize(end, Vec3{0, 0, 0});
    for (LONG k = 0; k < n; ++k) m_points[first + k] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    return S_OK;
  });
}

HRESULT RecordingSection::GetPoint(LONG i, double* xyz) {
  return ReadAt(m_points, i, xyz);
}

// --- IIndexList ----------------------------------------------------------------------------

HRESULT RecordingSection::GetIndexCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_indices.size());
  return S_OK;
}

HRESULT RecordingSection::Append(LONG value) {
  return NoThrow([&] {
    // Values are not checked against the points. ToObj reads a negative value as the end of a
    // strip and skips one at or beyond the point count.
    m_indices.push_back(value);
    return S_OK;
  });
}

HRESULT RecordingSection::SetAt(LONG i, LONG value) {
  // Unlike SetPoint and SetColor, this replaces existing entries only; the list grows through
  // Append.
  if (i < 0 || static_cast<std::size_t>(i) >= m_indices.size()) return E_INVALIDARG;
  m_indices[i] = value;
  return S_OK;
}

HRESULT RecordingSection::GetAt(LONG i, LONG* value) {
  if (!value) return E_POINTER;
  if (i < 0 || static_cast<std::size_t>(i) >= m_indices.size()) return E_INVALIDARG;
  *value = m_indices[i];
  return S_OK;
}

// --- IVertexColors -------------------------------------------------------------------------

HRESULT RecordingSection::GetColorCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_colors.size());
  return S_OK;
}

HRESULT RecordingSection::SetColor(LONG i, double r, double g, double b) {
  // Colours are kept independently of the points, and ToObj writes them only when both lists have
  // the same length.
  return StoreAt(m_colors, i, {r, g, b});
}

HRESULT RecordingSection::AddColor(double r, double g, double b) {
  return NoThrow([&] {
    m_colors.push_back({r, g, b});
    return S_OK;
  });
}

HRESULT RecordingSection::GetColor(LONG i, double* rgb) {
  return ReadAt(m_colors, i, rgb);
}

// --- IMaterial -----------------------------------------------------------------------------

HRESULT RecordingSection::SetEntry(LONG i, float a, float b, float c) {
  if (i < 0 || i >= kMaterialEntries) return E_INVALIDARG;
  // The map may have to allocate a node the first time an index is set.
  return NoThrow([&] {
    m_material[i] = {a, b, c};
    return S_OK;
  });
}

HRESULT RecordingSection::GetEntry(LONG i, float* abc) {
  if (!abc) return E_POINTER;
  if (i < 0 || i >= kMaterialEntries) return E_INVALIDARG;
  auto it = m_material.find(i);
  // An index in range that was never set reads as three zeros, not as an error.
  for (int k = 0; k < 3; ++k) abc[k] = it == m_material.end() ? 0.0f : it->second[k];
  return S_OK;
}

// --- I3DObject, IFrame ---------------------------------------------------------------------

HRESULT RecordingSection::GetOrigin(double* x, double* y, double* z) {
  if (!x || !y || !z) return kHrParamNotOptional;
  *x = m_origin[0], *y = m_origin[1], *z = m_origin[2];
  return S_OK;
}

HRESULT RecordingSection::SetOrigin(double x, double y, double z) {
  m_origin = {x, y, z};
  // Every method that sets the frame raises this flag, even if the result equals the default
  // placement.
  m_bPlaced = true;
  return S_OK;
}

HRESULT RecordingSection::GetAxis(LONG axis, double* x, double* y, double* z) {
  if (axis < 0 || axis > 2) return kHrBadIndex;
  if (!x || !y || !z) return kHrParamNotOptional;
  *x = m_axes[axis][0], *y = m_axes[axis][1], *z = m_axes[axis][2];
  return S_OK;
}

HRESULT RecordingSection::Translate(double dx, double dy, double dz) {
  // The step is measured along the section's own axes: with axis 0 pointing along global y,
  // Translate(1, 0, 0) moves the origin by (0, 1, 0).
  m_origin = ToGlobal({dx, dy, dz});
  m_bPlaced = true;
  return S_OK;
}

HRESULT RecordingSection::Rotate(double angle, double px, double py, double pz, double dx,
                                 double dy, double dz) {
  Vec3 u{dx, dy, dz};
  if (!Normalize(u, kTol)) return kHrParamNotOptional;
  // The angle arrives in degrees, and pivot and direction are global. Turning 90 about z through
  // the zero point takes an origin at (1, 0, 0) to (0, 1, 0), and the axes turn with it.
  double a = angle * kDegToRad;
  Vec3 p{px, py, pz};
  m_origin = Add(p, RotateAbout(Sub(m_origin, p), u, a));
  for (Vec3& ax : m_axes) ax = RotateAbout(ax, u, a);
  m_bPlaced = true;
  return S_OK;
}

HRESULT RecordingSection::RotateAroundAxis(double angle, LONG k) {
  if (k < 0 || k > 2) return kHrBadIndex;
  Vec3 d = m_axes[k];
  // The pivot is the global zero point, not the section's origin, so a section placed elsewhere
  // may swing round that point as well as turn.
  return Rotate(angle, 0, 0, 0, d[0], d[1], d[2]);
}

namespace {
// Axis t completes axes i and j (distinct) to a right-handed frame.
void Complete(Vec3* axes, int i, int j) {
  // The indices sum to 3, which yields the missing one. The factors are ordered cyclically to keep
  // the frame right-handed: for i = 0, j = 2, t is 1 and axis 2 x axis 0 gives axis 1.
  int t = 3 - i - j;
  axes[t] = j == (i + 1) % 3 ? Cross(axes[i], axes[j]) : Cross(axes[j], axes[i]);
  Normalize(axes[t], 0.0);
}
}  // namespace

HRESULT RecordingSection::SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) {
  if (a < 0 || a > 2 || b < 0 || b > 2 || a == b) return kHrBadIndex;
  if (!va || !vb) return kHrParamNotOptional;
  Vec3 u{va->x, va->y, va->z}, w{vb->x, vb->y, vb->z};
  if (!Normalize(u, kTol)) return kHrParamNotOptional;
  // Direction a is kept and b gives way: va = (1, 0, 0) with vb = (1, 1, 0) leaves w = (0, 1, 0).
  // Parallel vectors leave nothing and are refused, and no axis is written until both checks have
  // passed.
  w = Sub(w, Scale(u, Dot(u, w)));
  if (!Normalize(w, kTol)) return kHrParamNotOptional;
  m_axes[a] = u;
  m_axes[b] = w;
  Complete(m_axes, a, b);
  m_bPlaced = true;
  return S_OK;
}

HRESULT RecordingSection::Reset() {
  m_origin = {0, 0, 0};
  return ResetOrientation();
}

HRESULT RecordingSection::ResetOrientation() {
  m_axes[0] = {1, 0, 0}, m_axes[1] = {0, 1, 0}, m_axes[2] = {0, 0, 1};
  m_bPlaced = true;
  return S_OK;
}

// --- IFrame2 -------------------------------------------------------------------------------

HRESULT RecordingSection::RotateLocalAxis(double angle, double dx, double dy, double dz) {
  // The local zero point maps to the origin, so the section turns in place.
  return RotateLocal(angle, 0, 0, 0, dx, dy, dz);
}

HRESULT RecordingSection::RotateLocal(double angle, double px, double py, double pz, double dx,
                                      double dy, double dz) {
  Vec3 p = ToGlobal({px, py, pz});
  // Subtracting the origin turns the mapped point back into a pure direction; without it the
  // section's position would tilt the rotation axis.
  Vec3 d = Sub(ToGlobal({dx, dy, dz}), m_origin);
  return Rotate(angle, p[0], p[1], p[2], d[0], d[1], d[2]);
}

HRESULT RecordingSection::SetFrom(I3DObject* other) {
  if (!other) return kHrParamNotOptional;
  double o[3], a0[3], a1[3];
  HRESULT hr = other->GetOrigin(&o[0], &o[1], &o[2]);
  if (FAILED(hr)) return hr;
  hr = SetOrigin(o[0], o[1], o[2]);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = other->GetAxis(0, &a0[0], &a0[1], &a0[2]))) return hr;
  if (FAILED(hr = other->GetAxis(1, &a1[0], &a1[1], &a1[2]))) return hr;
  HvVect v0{a0[0], a0[1], a0[2]}, v1{a1[0], a1[1], a1[2]};
  // Only axes 0 and 1 are copied. SetAxes rebuilds axis 2 from them, so the result is right-handed
  // whatever the source was.
  return SetAxes(0, &v0, 1, &v1);
}

HRESULT RecordingSection::SetAxisRand(LONG a, HvVect const* v, LONG b) {
  if (!v || a == b) return kHrParamNotOptional;
  if (std::fabs(v->x) < kTol && std::fabs(v->y) < kTol && std::fabs(v->z) < kTol)
    return kHrParamNotOptional;
  if (a < 0 || a > 2) return kHrBadIndex;
  Vec3 u{v->x, v->y, v->z};
  Normalize(u, 0.0);
  m_axes[a] = u;
  // A b outside 0 to 2 means the caller doesn't care: the axis after a is used, so a = 2 picks 0,
  // with any orthogonal direction.
  if (b < 0 || b > 2) {
    b = (a + 1) % 3;
    m_axes[b] = AnyOrtho(u);
  } else {
    // For a named b, the current axis is kept as nearly as the new a allows; AnyOrtho steps in
    // only when the two are parallel.
    Vec3 w = Sub(m_axes[b], Scale(u, Dot(u, m_axes[b])));
    if (!Normalize(w, kTol)) w = AnyOrtho(u);
    m_axes[b] = w;
  }
  Complete(m_axes, a, b);
  m_bPlaced = true;
  return S_OK;
}

// --- RecordingViewer -----------------------------------------------------------------------

RecordingViewer::RecordingViewer()
    : m_pPrevGenerator(theStatePlanix.GetGenerator()), m_pPrevViewer(theStatePlanix.GetViewer()) {
  // The initialisers have already saved the previous pair, which the destructor puts back. Nested
  // viewers must therefore be destroyed in reverse order of construction.
  theStatePlanix.SetViewer(this, this);
}

RecordingViewer::~RecordingViewer() {
  theStatePlanix.SetViewer(m_pPrevGenerator, m_pPrevViewer);
  Clear();
}

void RecordingViewer::Clear() {
  // Children are released while every section still exists; then the sections go.
  for (RecordingSection* s : m_sections) s->DropChildren();
  // Each destructor calls DropChildren again, but the lists are empty by now, so no section
  // already deleted is touched.
  for (RecordingSection* s : m_sections) delete s;
  m_sections.clear();
  m_shows.clear();
}

std::vector<RecordingSection*> RecordingViewer::Sections() const {
  return m_sections;
}

RecordingSection* RecordingViewer::LastShown() const {
  // Null also when the last dump shown was not a section of this viewer.
  return m_shows.empty() ? nullptr : m_shows.back().section;
}

RecordingSection* RecordingViewer::LastCreated() const {
  return m_sections.empty() ? nullptr : m_sections.back();
}

void RecordingViewer::HideInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_ISection) return;
  m_hidden.push_back(iid);
}

HRESULT RecordingViewer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IHvObjGenerator)
    *object = static_cast<IHvObjGenerator*>(this);
  else if (iid == IID_IVizdum64)
    *object = static_cast<IVizdum64*>(this);
  else
    return E_NOINTERFACE;
  return S_OK;
}

HRESULT RecordingViewer::CreateObject(LONG kind, ISection** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (m_bCreateFails) return E_FAIL;
  if (kind != kSectionPoints && kind != kSectionLines) return E_INVALIDARG;
  return NoThrow([&] {
    // Space is reserved before the section is created, so the push_back cannot throw and leave a
    // section that nobody owns.
    m_sections.reserve(m_sections.size() + 1);
    RecordingSection* s = new RecordingSection(kind, m_hidden);
    m_sections.push_back(s);
    // This reference belongs to the caller.
    s->AddRef();
    *out = s;
    return S_OK;
  });
}

HRESULT RecordingViewer::Show(ISection* dump, std::uint64_t owner, std::int16_t flag,
                              std::int16_t mode) {
  if (!dump) return E_POINTER;
  return NoThrow([&] {
    // Stays null for a dump this viewer did not create; the show is still logged, with the raw
    // pointer.
    RecordingSection* mine = nullptr;
    for (RecordingSection* s : m_sections)
      if (static_cast<ISection*>(s) == dump) mine = s;
    // The push state has to be read now, because ShowDump pops it as soon as Show returns.
    m_shows.push_back({mine, dump, owner, flag, mode, theStatePlanix.Get3DPush(),
                       theStatePlanix.GetPushDepth(), theStatePlanix.GetStreamName()});
    return S_OK;
  });
}

}  // namespace Qz
