// What a vector does through the platform and the suite: text, XML, the 2D points of the
// plane-geometry library, and the sphere-services request.
#include <zumbra/linalg/smat.h>

#include <cinttypes>
#include <cstdint>

#include <zumbra/module/state.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/base/sphere.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/state.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

namespace {
// Element name of a vector stored without a name of its own.
constexpr const char* kDefaultElement = "D3";
// A single point's dump: style 1, size 6, lilac.
constexpr LONG kPointStyle = 1;
constexpr double kPointSize = 6;
constexpr double kPointColor[3] = {0.8, 0, 1.0};

std::int16_t AsVariantBool(bool b) {
  return b ? -1 : 0;
}
}  // namespace

void SMat::Copy2D(const Point2D& p) {
  x = p[0];
  y = p[1];
}

void SMat::CopyTo(Point2D& p) const {
  p.Set(x, y);
}

void SMat::CombineS2(const SMat& a, const SMat& b, double t) {
  // The module writes the result into the subject while it reads a and b: give it copies,
  // so that a or b may be this vector.
  const SMat ca = a, cb = b;
  SMat result = *this;
  QC request(&DMID_GLOBE);
  request.SetCommand(kGlobeGroupVectors, kGlobeCommandCombine, 1);
  request.m_pSubject = result.GetBuffer();
  request.m_pVect[0] = ca.GetBuffer();
  request.m_pVect[1] = cb.GetBuffer();
  request.m_dArg[0] = t;
  if (dynaModuleMatr.Execute(request)) *this = result;
}

CString SMat::ToString(unsigned char precision, bool newLine) const {
  CString format;
  format.Format(" %%.%df", static_cast<int>(precision));
  CString text;
  text.AppendFormat(format, x);
  text.AppendFormat(format, y);
  text.AppendFormat(format, z);
  text += newLine ? "\n" : "  ";
  return text;
}

std::string SMat::ToStdString(unsigned char precision, bool newLine) const {
  CString text = ToString(precision, newLine);
  text.Trim();
  return text.str();
}

void SMat::PersistXML(PCExBase& ctx, const char* name, bool zeroIfMissing) {
  if (!name) name = kDefaultElement;
  if (ctx.IsStoring()) {
    ctx.PushData(name, GetBuffer(), 3);
  } else if (ctx.IsLoading()) {
    if (zeroIfMissing && ctx.GetChildCount(name) <= 0) {
      SetAll(0);
      return;
    }
    // Read into a copy: a malformed element leaves the vector as it was, not half read.
    double v[3] = {x, y, z};
    if (ctx.ReadData(name, v, 3, true)) Set(v[0], v[1], v[2]);
  }
}

void SMat::Read3DArrayXML(PCExBase& ctx, const char* name, SMat* array, int count) {
  if (!array || count <= 0 || !name) return;
  const int found = ctx.GetChildCount(name);
  if (found <= 0) return;
  const int keepIndex = ctx.GetChildIndex();
  const int n = found < count ? found : count;
  for (int i = 0; i < n; ++i) {
    ctx.SetChildIndex(i);
    double v[3] = {array[i].x, array[i].y, array[i].z};
    if (ctx.ReadData(name, v, 3, true)) array[i].Set(v[0], v[1], v[2]);
  }
  ctx.SetChildIndex(keepIndex);
}

void SMat::Dump(bool show, bool mode, const char* text, bool textIsName) const {
  IHvObjGenerator* generator = theStatePlanix.GetGenerator();
  if (!generator) return;
  ViewerRef<ISection> section;
  if (generator->CreateObject(kSectionPoints, &section.p) != S_OK || !section.p) return;
  ViewerRef<IGeometry> geometry;
  ViewerRef<IPointSet> points;
  ViewerRef<IVertexColors> colors;
  if (section.p->QueryInterface(IID_IGeometry, geometry.Out()) != S_OK || !geometry.p) return;
  if (section.p->QueryInterface(IID_IPointSet, points.Out()) != S_OK || !points.p) return;
  if (section.p->QueryInterface(IID_IVertexColors, colors.Out()) != S_OK || !colors.p) return;

  geometry.p->SetStyle(kPointStyle);
  points.p->SetPoint(0, x, y, z);
  geometry.p->SetSize(kPointSize);
  colors.p->SetColor(0, kPointColor[0], kPointColor[1], kPointColor[2]);

  // The address is printed at its full width: a cut address would name no object.
  CString name;
  if (textIsName && text) {
    name = text;
  } else {
    name.Format("SMat %0*" PRIxPTR " ", static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<std::uintptr_t>(this));
    if (text) name += text;
  }
  section.p->SetName(name);

  ShowDump(section.p, this, AsVariantBool(show), AsVariantBool(mode));
}

}  // namespace Qz
