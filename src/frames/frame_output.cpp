// Frame: text form, debug-viewer dump and XML persistence.
#include <cmath>
#include <cstdint>

#include <zumbra/frames/frame.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/suite/base/hvstring.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/viewer.h>

#include "frame_internal.h"

namespace Qz {

using namespace internal;

// --- text -----------------------------------------------------------------------------------

std::string Frame::ToString(bool withTitle, bool withNewline) const {
  CString s;
  if (withTitle) s = "Frame: ";
  if (IsIdentityOrientation(kIdentityTol)) {
    if (origin.SquareNorm() < kIdentityTol)
      s += "Identity";
    else
      s.AppendFormat("Loctn:%9.4f %9.4f %9.4f Orient: Identity", origin.x, origin.y, origin.z);
    if (withNewline) s += "\n";
  } else {
    s += "Location              Axis 0     \t        Axis 1               Axis 2\n";
    for (int r = 0; r < 3; ++r)
      s.AppendFormat("     %9.4f         %9.4f         %9.4f         %9.4f\n", origin[r],
                     axes[0][r], axes[1][r], axes[2][r]);
  }
  return HvString::CStringToStd(s);
}

// --- debug viewer ---------------------------------------------------------------------------

ISection* Frame::CreateDump(double size) {
  ISection* section = NewDumpSection(kSectionLines);
  if (!section) return nullptr;

  // Every later step needs its interface; a missing one gives up the section.
  auto giveUp = [section]() -> ISection* {
    section->Release();
    return nullptr;
  };
  ViewerRef<IGeometry> geometry;
  if (!QueryViewer(section, IID_IGeometry, geometry)) return giveUp();
  ViewerRef<IPointSet> points;
  if (!QueryViewer(geometry.p, IID_IPointSet, points)) return giveUp();
  points.p->SetPointCount(4);
  const SMat ends[4] = {origin, origin + size * axes[0], origin + size * axes[1],
                        origin + size * axes[2]};
  for (int k = 0; k < 4; ++k) points.p->SetPoint(k, ends[k].x, ends[k].y, ends[k].z);

  // Three strips from the origin to each axis end, -1 closing each.
  ViewerRef<IIndexList> indices;
  if (!QueryViewer(section, IID_IIndexList, indices)) return giveUp();
  static const LONG kStrips[9] = {0, 1, -1, 0, 2, -1, 0, 3, -1};
  for (LONG v : kStrips) indices.p->Append(v);

  // Coloured point by point: black origin, red, green and blue axes.
  geometry.p->SetColorMode(-1);
  ViewerRef<IVertexColors> colors;
  if (!QueryViewer(geometry.p, IID_IVertexColors, colors)) return giveUp();
  static double const kColors[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k) colors.p->SetColor(k, kColors[k][0], kColors[k][1], kColors[k][2]);

  CString name;
  name.Format("Frame %p", static_cast<void*>(this));
  section->SetName(name);
  return section;
}

void Frame::Dump(double size, bool b1, bool /*b2*/) {
  ISection* dump = CreateDump(size);
  if (!dump) return;
  ShowDump(dump, this, b1 ? -1 : 0, 0);
  dump->Release();
}

// --- XML ------------------------------------------------------------------------------------

namespace {

// Reads three doubles of the child `name`; false, v untouched, when the element is absent,
// short or malformed.
bool ReadVector(PCExBase& ctx, char const* name, SMat& v) {
  if (ctx.GetChildCount(name) <= 0) return false;
  double d[3] = {v.x, v.y, v.z};
  if (!ctx.ReadData(name, d, 3, true)) return false;
  if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2])) return false;
  v.Set(d[0], d[1], d[2]);
  return true;
}

}  // namespace

void Frame::PersistXML(PCExBase& ctx) {
  bool const storing = ctx.IsStoring(), loading = ctx.IsLoading();
  if (storing && IsIdentity(kIdentityTol)) return;
  if (loading && ctx.GetChildCount("Fr") < 1) {
    Reset();
    return;
  }
  if (!ctx.PersistElement("Fr", true)) return;
  if (storing) {
    ctx.PushData("O", origin.GetBuffer(), 3);
    bool const identityAxes = std::fabs(axes[0].x - 1) <= kTol && std::fabs(axes[1].y - 1) <= kTol;
    if (!identityAxes) {
      ctx.PushData("A0", axes[0].GetBuffer(), 3);
      ctx.PushData("A1", axes[1].GetBuffer(), 3);
    }
  } else if (loading) {
    ReadVector(ctx, "O", origin);
    // An axis the element does not hold is the identity's: a frame stored with identity
    // axes reads back whole into any frame.
    SMat a0(1, 0, 0), a1(0, 1, 0);
    ReadVector(ctx, "A0", a0);
    ReadVector(ctx, "A1", a1);
    axes[0] = a0;
    axes[1] = a1;
    axes[0].Normalize(kTol);
    axes[1].Normalize(kTol);
    // Axis 2 is never stored: rebuild it right-handed. Axes that cannot make a frame keep
    // axis 0 when they can, else the identity orientation.
    if (!Init(0, 1, true) && !SetAxisRand(0, axes[0], 1)) ResetOrientation();
    SetModifiedNow();
  }
  ctx.PopElement(false);
}

}  // namespace Qz
