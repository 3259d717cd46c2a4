// PointArray: XML persistence, point files through the data-exchange module, and the
// debug-viewer dump.
#include <zumbra/lines/pointarray.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <zumbra/module/state.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/base/qcrecords.h>
#include <zumbra/suite/base/xchg.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

namespace {

// Storing and loading share these two names, so changing either one means XML saved under the old
// name is no longer found.
constexpr char const* kArrayElement = "PtA";
constexpr char const* kPointElement = "D3";

}  // namespace

// Storing writes one child element of three doubles per point; loading sizes the array from the
// number of such children, then fills it by index.
void PointArray::PersistXML(PCExBase& ctx) {
  bool const storing = ctx.IsStoring(), loading = ctx.IsLoading();
  if (!storing && !loading) return;
  if (!ctx.PersistElement(kArrayElement, true)) return;
  if (loading) {
    // Every point starts at (0, 0, 0): a short item must not keep a coordinate of what the
    // array held before.
    int const count = ctx.GetChildCount(kPointElement);
    m_points.RemoveAll();
    m_points.SetSize(count > 0 ? count : 0);
  }
  // Taken after the resize above, since SetSize may move the storage and a pointer fetched earlier
  // could dangle.
  SMat* pts = m_points.GetData();
  const std::int64_t n = GetSize();
  for (std::int64_t i = 0; i < n; ++i) {
    if (storing) {
      ctx.PushData(kPointElement, pts[i].GetBuffer(), 3);
    } else {
      // All points share one element name, so the index is what makes pass i read the i-th of
      // them.
      ctx.SetChildIndex(static_cast<int>(i));
      ctx.ReadData(kPointElement, pts[i].GetBuffer(), 3, true);
    }
  }
  ctx.PopElement(false);
}

bool PointArray::Load(CString const& path) {
  if (path.Find(".csv") < 0 && path.Find(".CSV") < 0) return false;
  QCRecordList rows;
  QC request(&DMID_XCHG);
  request.SetCommand(0, kXchgCommandReadPoints, 1);
  request.m_nArg[0] = kXchgSeparatorComma;
  request.m_nArg[1] = kXchgPointsOption;
  request.m_pSubject = this;
  request.m_pszText = path.GetString();
  request.m_pRecords = &rows;
  // Tested before the array is cleared: a failed command or an empty result returns before Load
  // drops the old points.
  if (!dynaModuleMatr.Execute(request) || rows.IsEmpty()) return false;
  const std::int64_t n = rows.GetCount();
  m_points.RemoveAll();
  m_points.SetSize(n);
  for (std::int64_t i = 0; i < n; ++i) {
    // Row i goes to point i even when an earlier row is null; a null row just leaves its point
    // unset.
    if (double const* r = rows.GetAt(i)) m_points[i].Set(r[0], r[1], r[2]);
    rows.Release(i);
  }
  return true;
}

// The caller owns the returned section and must release it, as Dump does; null means there is
// nothing to release.
ISection* PointArray::CreateDump() const {
  ISection* section = NewDumpSection(kSectionPoints);
  if (!section) return nullptr;
  ViewerRef<IPointSet> points;
  ViewerRef<IGeometry> geometry;
  ViewerRef<IVertexColors> colors;
  section->QueryInterface(IID_IPointSet, points.Out());
  section->QueryInterface(IID_IGeometry, geometry.Out());
  section->QueryInterface(IID_IVertexColors, colors.Out());
  if (!points.p || !geometry.p || !colors.p) {
    section->Release();
    return nullptr;
  }
  // The viewer counts points in 32 bits: an array beyond that shows its first 2^31 - 1.
  const std::int64_t n = std::min<std::int64_t>(GetSize(), INT32_MAX);
  points.p->SetPointCount(static_cast<LONG>(n));
  // An empty array has no first point whose buffer could be passed on.
  if (n > 0) points.p->SetPoints(0, static_cast<LONG>(n), m_points.GetData()->GetBuffer());
  geometry.p->SetPointStyle(4);
  colors.p->AddColor(1, 0, 0);
  return section;
}

void PointArray::Dump(bool push3D, bool b2, bool b3, std::uint64_t key) {
  ISection* dump = CreateDump();
  if (!dump) return;
  // Without a key the array's own address identifies the dump.
  const std::uint64_t owner = key != 0 ? key : reinterpret_cast<std::uintptr_t>(this);
  // The name shows the owner's low 32 bits, handed over as the 32-bit value %08x reads.
  char name[32];
  // An owner of 0x7f12345678 gives "path 12345678".
  std::snprintf(name, sizeof name, "path %08x", static_cast<unsigned>(owner & 0xffffffffu));
  dump->SetName(name);
  ShowDump(dump, owner, push3D, static_cast<std::int16_t>(b2 ? -1 : 0),
           static_cast<std::int16_t>(b3 ? -1 : 0));
  dump->Release();
}

}  // namespace Qz
