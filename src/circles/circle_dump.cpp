// Debug drawings of circles, and of planes drawn as a circle about their origin.
#include <cstdint>
#include <cstdio>

#include <zumbra/circles/circle.h>
#include <zumbra/lines/plane.h>
#include <zumbra/suite/planix/state.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

namespace {

// The closed outline is 96 chords: 97 points, the last on the first.
constexpr LONG kOutlinePoints = 97;
// The number of material entries a circle's section resets.
constexpr LONG kMaterialEntries = 3;

// "<what> %08x" with the low 32 bits of the address, as the ray's dump names itself.
void NameByAddress(ISection* section, char const* what, void const* address) {
  char name[40];
  std::snprintf(name, sizeof name, "%s %08x", what,
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address)));
  section->SetName(name);
}

// Names a dump after its owner, shows it in the current stream (the 3D state as it is) and
// drops this side's reference; a null dump shows nothing.
void ShowNamed(ISection* dump, char const* what, void const* owner) {
  if (!dump) return;
  NameByAddress(dump, what, owner);
  if (IVizdum64* viewer = theStatePlanix.GetDbg())
    viewer->Show(dump, reinterpret_cast<std::uintptr_t>(owner), -1, 0);
  dump->Release();
}

}  // namespace

ISection* Circle::CreateDump(bool withAxis) {
  ISection* section = NewDumpSection(kSectionLines);
  if (!section) return nullptr;
  auto giveUp = [section]() -> ISection* {
    section->Release();
    return nullptr;
  };

  ViewerRef<IPointSet> points;
  if (!QueryViewer(section, IID_IPointSet, points)) return giveUp();
  points.p->SetPointCount(kOutlinePoints);
  double angle = 0;
  for (LONG k = 0; k < kOutlinePoints; ++k, angle += kCircleDumpStep) {
    SMat q;
    GetPoint(angle, q);
    points.p->SetPoint(k, q.x, q.y, q.z);
  }

  // The outline is drawn in the circle's own plane coordinates; the section's frame places it.
  ViewerRef<IFrame> frame;
  if (!QueryViewer(section, IID_IFrame, frame)) return giveUp();
  frame.p->SetOrigin(origin.x, origin.y, origin.z);
  ViewerRef<IFrame2> frame2;
  if (!QueryViewer(section, IID_IFrame2, frame2)) return giveUp();
  const HvVect normal{direction.x, direction.y, direction.z};
  frame2.p->SetAxisRand(2, &normal, 0);
  ViewerRef<IMaterial> material;
  if (!QueryViewer(section, IID_IMaterial, material)) return giveUp();
  for (LONG i = 0; i < kMaterialEntries; ++i) material.p->SetEntry(i, 0.f, 0.f, 0.f);

  if (withAxis) {
    if (ISection* axis = Ray::CreateDump(m_dRadius, 0)) {
      section->AddChild(axis);
      axis->Release();
    }
  }
  return section;
}

void Circle::Dp() {
  ShowNamed(CreateDump(false), "Circle", this);
}

void Plane::Dp(double radius) {
  Circle c(radius);
  c.origin = origin;
  c.direction = direction;
  ShowNamed(c.CreateDump(true), "Plane", this);
}

}  // namespace Qz
