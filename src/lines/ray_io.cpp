// Ray: 2D forms, XML persistence and the debug-viewer dump.
#include <zumbra/lines/ray.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <zumbra/module/exception.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/ray2d.h>
#include <zumbra/suite/planix/viewer.h>

#include "linalg/linalg_internal.h"

namespace Qz {

namespace {

constexpr char const* kLineElement = "Ll";
constexpr char const* kOriginElement = "Lc";
constexpr char const* kDirectionElement = "Dr";

// Stores v under `name`, or loads it from there. A missing element, a short or malformed
// item, or numbers that are not finite leave v as it was.
void PersistVector(PCExBase& ctx, char const* name, SMat& v) {
  if (!ctx.PersistElement(name, true)) return;
  if (ctx.IsStoring()) {
    v.PersistXML(ctx, nullptr, false);
  } else {
    SMat read = v;
    read.PersistXML(ctx, nullptr, false);
    if (read.IsFinite()) v = read;
  }
  ctx.PopElement();
}

}  // namespace

bool Ray::Get2DPoint(double value, int axis, Point2D& out) const {
  SMat p;
  if (!GetPoint(value, axis, p)) return false;
  out.Set(p[(axis + 1) % 3], p[(axis + 2) % 3]);
  return true;
}

bool Ray::Project(unsigned char i, unsigned char j, Ray2D& out) const {
  if (i > 2 || j > 2) return false;
  Point2D dir(direction[i], direction[j]);
  bool const ok = dir.Normalize();
  out.origin.Set(origin[i], origin[j]);
  out.direction = dir;
  return ok;
}

void Ray::PersistXML(PCExBase& ctx) {
  if (!ctx.IsStoring() && !ctx.IsLoading()) return;
  // The caller's child index picks which "Ll" element is read (entering it starts the
  // index afresh for the inner elements).
  if (!ctx.PersistElement(kLineElement, true)) return;
  PersistVector(ctx, kOriginElement, origin);
  PersistVector(ctx, kDirectionElement, direction);
  ctx.PopElement();
}

ISection* Ray::CreateDump(double length, double start) {
  ISection* section = NewDumpSection(kSectionLines);
  if (!section) return nullptr;
  ViewerRef<IPointSet> points;
  if (!QueryViewer(section, IID_IPointSet, points)) {
    section->Release();
    return nullptr;
  }

  // The barbs need a vector across the shaft; a direction too short for one draws the arrow
  // collapsed onto its origin rather than failing the dump.
  SMat across;
  if (direction.Norm() >= kTol) {
    internal::AnyOrthoOr(direction, across, SMat(0, 0, 0));
  }
  // The barbs sit at 0.9 of the drawn length from the start, so that they stay at the tip
  // whatever the start.
  const SMat p0 = origin + start * direction;
  const SMat p1 = origin + (start + length) * direction;
  const SMat barb = origin + (start + 0.9 * length) * direction;
  const SMat p2 = barb + (0.01 * length) * across;
  const SMat p3 = barb - (0.01 * length) * across;
  SMat const* pts[4] = {&p0, &p1, &p2, &p3};
  points.p->SetPointCount(4);
  for (LONG k = 0; k < 4; ++k) points.p->SetPoint(k, pts[k]->x, pts[k]->y, pts[k]->z);

  ViewerRef<IIndexList> indices;
  if (QueryViewer(section, IID_IIndexList, indices)) {
    // Shaft, one barb, back to the tip, the other barb.
    for (LONG v : {0, 1, 2, 1, 3}) indices.p->Append(v);
  }

  char name[32];
  std::snprintf(name, sizeof name, "Ray %08x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
  section->SetName(name);
  return section;
}

void Ray::Dp(double length, double start) {
  ISection* dump = CreateDump(length, start);
  if (!dump) return;
  ShowDump(dump, this, -1, 0);
  dump->Release();
}

}  // namespace Qz
