// Frame, Ray, Segment, Plane, Triangle3D and DistContext.
#include <string>

#include <pybind11/stl.h>

#include <zumbra/circles.h>  // DistContext
#include <zumbra/frames/frame.h>
#include <zumbra/frames/quaternion.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/triangles/simplpoint.h>
#include <zumbra/triangles/triangle3d.h>

#include "bind.h"

namespace zumbra_py {

using namespace Qz;

namespace {

// Turns an axis number from Python into one that GetAxis and SetAxis can hand to the library, and
// returns it unchanged when it is in range. SetAxisRand, Rotate and MakeValid are bound directly
// to the library and do not pass through this check; SetAxisRand must also accept -1 for its
// argument other.
int Axis(int i) {
  // Negative numbers are refused and do not count back from the end as in a Python list, so
  // GetAxis(-1) raises IndexError, as GetAxis(3) does. The exception leaves before the library
  // call, so a refused SetAxis has changed nothing.
  if (i < 0 || i > 2) throw py::index_error("axis index must be 0, 1 or 2");
  return i;
}

}  // namespace

// Registers the classes on m, and the order matters: pybind11 needs a base class registered before
// its derived classes, so Ray comes before Segment and Plane. SMat and Mat are not registered
// here, and calls that pass them work only once they are registered. A name bound on Segment or
// Plane hides all Ray overloads of that name, so the Dist defined on Segment here takes a point
// but not a Ray. Frame.origin and Frame.axes return copies, while origin and direction of a Ray
// refer to the members themselves, so editing them in place changes the ray.
void BindGeometry(py::module_& m) {
  // --- Frame ----------------------------------------------------------------------------------
  py::class_<Frame>(m, "Frame",
                    "A coordinate system: an origin and three axes in global coordinates. A local "
                    "point p is the global point A p + origin, A having the axes as columns.")
      .def(py::init<>(), "The identity frame.")
      .def(py::init<SMat const&>(), py::arg("z"),
           "Origin 0, axis 2 along z, completed right-handed.")
      .def(py::init<Ray const&>(), py::arg("r"), "Origin at the ray's point, axis 2 along it.")
      .def(py::init<Frame const&>(), py::arg("f"), "A copy of the geometry.")
      .def_property(
          "origin", [](Frame const& f) { return f.origin; },
          [](Frame& f, SMat const& p) { f.SetOrigin(p); })
      .def("GetOrigin", &Frame::GetOrigin)
      .def("SetOrigin", py::overload_cast<SMat const&>(&Frame::SetOrigin), py::arg("p"))
      .def("SetOrigin", py::overload_cast<double, double, double>(&Frame::SetOrigin), py::arg("x"),
           py::arg("y"), py::arg("z"))
      .def(
          "GetAxis", [](Frame const& f, int i) { return f.GetAxis(Axis(i)); }, py::arg("i"))
      .def(
          "SetAxis", [](Frame& f, int i, SMat const& v) { return f.SetAxis(Axis(i), v); },
          py::arg("i"), py::arg("v"), "Stores v normalised as axis i; false when v is too short.")
      .def_property_readonly(
          "axes", [](Frame const& f) { return py::make_tuple(f.axes[0], f.axes[1], f.axes[2]); })
      .def("SetAxisRand", &Frame::SetAxisRand, py::arg("i"), py::arg("v"), py::arg("other") = -1,
           "Right-handed frame with axis i along v (normalised). other (-1, or equal to i: any "
           "orthogonal vector) is made orthogonal to v from its current value; the third axis "
           "completes the system. False when v is too short (axis i then holds v as given).")
      .def("SetOrientation", &Frame::SetOrientation, py::arg("xDir"), py::arg("zDir"),
           py::arg("angle") = 0.0, py::arg("rightHanded") = true,
           "Axis 0 along xDir, axis 2 along zDir (made orthogonal to xDir first when needed), axis "
           "1 rebuilt; then, for |angle| > 1e-10, the frame turns about its axis 0 by -angle "
           "(rightHanded) or +angle. False when the rebuilt axis 1 vanishes.")
      .def("Translate", py::overload_cast<SMat const&>(&Frame::Translate), py::arg("d"),
           "Moves the origin by a local displacement.")
      .def("TranslateGlob", &Frame::TranslateGlob, py::arg("d"),
           "Global displacement: origin += d.")
      .def("Rotate", py::overload_cast<double, int>(&Frame::Rotate), py::arg("angle"), py::arg("i"),
           "Turns the two other axes about axis i.")
      .def("Rotate", py::overload_cast<SMat const&, double>(&Frame::Rotate), py::arg("axis"),
           py::arg("angle"), "Turns the axes about a global direction through the origin.")
      .def("Rotate", py::overload_cast<Ray const&, double>(&Frame::Rotate), py::arg("line"),
           py::arg("angle"), "Turns the frame about a global line.")
      .def("Reset", &Frame::Reset, "Identity geometry.")
      .def("IsValid", &Frame::IsValid,
           "Origin x within 1e100, axes unit within 1e-6 and pairwise orthogonal within 1e-6.")
      .def("MakeValid", &Frame::MakeValid, py::arg("keep") = 0,
           "Repairs the axes: normalises them, orthogonalises one against axis keep (0, 1, else "
           "2), rebuilds the remaining one with the handedness the frame had before. False when "
           "that fails (the frame stays invalid).")
      .def("Invert", &Frame::Invert,
           "The inverse transform: A := A^T, origin := -A^T origin. No validity check.")
      .def("IsIdentity", py::overload_cast<double>(&Frame::IsIdentity, py::const_),
           py::arg("tol") = kIdentityTol,
           "|origin|^2 <= tol, |axis0.x - 1| <= tol and |axis1.y - 1| <= tol; nothing else is "
           "tested.")
      .def("GetOrientation", &Frame::GetOrientation, "True for right-handed axes.")
      .def("ToLocal", py::overload_cast<SMat&>(&Frame::ToLocal, py::const_), py::arg("p"),
           "p := A^T (p - origin), in place.")
      .def("ToGlobal", py::overload_cast<SMat&>(&Frame::ToGlobal, py::const_), py::arg("p"),
           "p := A p + origin, in place.")
      .def("ToLocalVector", &Frame::ToLocalVector, py::arg("v"), "v := A^T v, in place.")
      .def("ToGlobalVector", &Frame::ToGlobalVector, py::arg("v"), "v := A v, in place.")
      .def("ToLocal", py::overload_cast<Ray&>(&Frame::ToLocal, py::const_), py::arg("r"))
      .def("ToGlobal", py::overload_cast<Ray&>(&Frame::ToGlobal, py::const_), py::arg("r"))
      .def(
          "ToLocal", [](Frame const& f, Frame& g) { f.ToLocal(g, false); }, py::arg("g"))
      .def(
          "ToGlobal", [](Frame const& f, Frame& g) { f.ToGlobal(g, false); }, py::arg("g"))
      .def("__mul__", [](Frame const& a, Frame const& b) { return a * b; })
      .def("__truediv__", [](Frame const& a, Frame const& b) { return a / b; })
      .def("__eq__", [](Frame const& a, Frame const& b) { return a == b; })
      .def(
          "ToMatrix",
          [](Frame const& f) {
            // The matrix gets its full 4 x 4 size before the call, because ToMatrix writes into an
            // object the caller supplies. A frame with identity axes and origin (1, 2, 3) gives
            // the upper rows 1 0 0 1, 0 1 0 2 and 0 0 1 3.
            Mat mt(4, 4);
            f.ToMatrix(mt);
            // Returned by value, so Python owns a separate matrix. Editing it leaves the frame
            // alone until it is passed back through FromMatrix.
            return mt;
          },
          "The 4 x 4 matrix: axes as columns 0..2, the origin in column 3.")
      .def(
          "FromMatrix",
          [](Frame& f, Mat const& mt) {
            // The library reads rows 0..2 of columns 0..2 (and 3) without looking.
            if (mt.NRows() < 3 || mt.NCols() < 3 || mt.GetCount() < mt.GetStorage())
              throw py::value_error("FromMatrix: expected a 3 x 3 or 4 x 4 matrix, got " +
                                    std::to_string(mt.NRows()) + " x " +
                                    std::to_string(mt.NCols()));
            // Reached only with at least three rows and three columns. The guard is a lower bound
            // on the size: a 2 x 4 matrix raises ValueError with its size in the text, while a 3 x
            // 4 one gets through if the count test holds too. Since the guard throws before this
            // call, a refused matrix leaves the frame as it was.
            return f.FromMatrix(mt);
          },
          py::arg("m"),
          "Axes from columns 0..2 of m (3 x 3 or 4 x 4), the origin from column 3 when there "
          "is one; then the axes are repaired (MakeValid(0), whose result comes back).")
      .def("GetOrientationQuaternion", &Frame::GetOrientationQuaternion,
           "The unit quaternion of the axes (H::FromAxes).")
      .def("Dist", py::overload_cast<Frame const&>(&Frame::Dist, py::const_), py::arg("f"),
           "The largest of |axis_i - f.axis_i| (i = 0, 1, 2) and |origin - f.origin|.")
      .def("Push", &Frame::Push,
           "Saves the geometry and the modification stamp; a full stack doubles its capacity.")
      .def("Pop", &Frame::Pop,
           "Restores the most recently saved geometry and removes the state; nothing on an empty "
           "stack.")
      .def("GetStackCount", &Frame::GetStackCount, "Number of saved states.")
      .def(
          "ToString", py::overload_cast<>(&Frame::ToString, py::const_),
          "\"Frame: Identity\\n\", \"Frame: Loctn: ... Orient: Identity\\n\", or a header line and "
          "three rows of origin and axes (ToString(withTitle, withNewline) for the parts).")
      .def("__repr__", py::overload_cast<>(&Frame::ToString, py::const_));

  // --- Ray --------------------------------------------------------------------------------------
  py::class_<Ray>(
      m, "Ray",
      "A line: an origin and a unit direction (read as a plane's normal by the plane members).")
      .def(py::init<>())
      .def(py::init<SMat const&, SMat const&>(), py::arg("p1"), py::arg("p2"),
           "The line from p1 through p2.")
      .def(py::init<double, double, double, double, double, double>(), py::arg("x"), py::arg("y"),
           py::arg("z"), py::arg("dx"), py::arg("dy"), py::arg("dz"))
      .def_readwrite("origin", &Ray::origin)
      .def_readwrite("direction", &Ray::direction)
      .def("IsValid", &Ray::IsValid, "| |direction| - 1 | <= 1e-10.")
      .def("Normalize", &Ray::Normalize,
           "Normalises the direction (1e-10); false, with the direction kept, when it is shorter.")
      .def("SetDirection", &Ray::SetDirection, py::arg("dx"), py::arg("dy"), py::arg("dz"),
           "Sets and normalises the direction; a too short vector stays as given.")
      .def("DirectTowards", py::overload_cast<SMat const&>(&Ray::DirectTowards), py::arg("p"),
           "direction := p - origin, divided by its length; false when that length is below 1e-10, "
           "the unnormalised difference staying.")
      .def(
          "GetPoint",
          [](Ray const& r, double t) {
            // Receives the point that the library writes through a reference. The parameter t is a
            // length only while the direction is a unit vector, and assigning direction from
            // Python does not normalise it. From origin (1, 0, 0) along (0, 1, 0), t = 2 gives (1,
            // 2, 0); with direction (0, 2, 0) the same t gives (1, 4, 0).
            SMat p;
            r.GetPoint(t, p);
            return p;
          },
          py::arg("t"), "origin + t direction.")
      .def(
          "FindPtToLineProjection",
          [](Ray const& r, SMat const& p) {
            // A pointer to this local is passed on each call, so Python receives the foot without
            // having to ask for it. For the line through (0, 0, 0) along x and p = (3, 4, 0), the
            // parameter is 3 and the foot is (3, 0, 0).
            SMat foot;
            const double t = r.FindPtToLineProjection(p, &foot);
            // make_tuple copies foot into a new Python object, so nothing refers to the local
            // after the return. The other tuples built from locals below rely on the same copying.
            return py::make_tuple(t, foot);
          },
          py::arg("p"), "(parameter of the foot of p, the foot).")
      .def(
          "Dist",
          [](Ray const& r, SMat const& p) {
            SMat foot;
            // The qualified name fixes the call to Ray's own Dist, whatever r really is. Python
            // can reach this overload with a Segment through Ray.Dist(s, p), and then gets the
            // distance to the endless line, not to the finite piece.
            const double d = r.Ray::Dist(p, &foot);
            return py::make_tuple(d, foot);
          },
          py::arg("p"), "(distance from p to the line, the foot).")
      .def(
          "Dist",
          [](Ray const& r, Ray const& o) {
            SMat a, b;
            // Starts at the "not set" value, so the code handed back is defined even if Dist
            // returns without writing a position.
            Ray::ELinePosn posn = Ray::ePosnNotSet;
            // The order of the pointers decides the order of the tuple: a lies on r and b on o, so
            // swapping the two lines swaps the points. The fourth argument is null, and nothing
            // from it reaches Python.
            const double d = r.Dist(o, &a, &b, nullptr, &posn);
            // The position goes out as a plain int because the enum is not registered as a Python
            // type here; pybind11 raises TypeError when it has to convert an unregistered type.
            // The other location codes are cast for the same reason.
            return py::make_tuple(d, a, b, int(posn));
          },
          py::arg("other"),
          "(distance between the lines, point on this, point on other, position code).")
      .def(
          "IntersectPlane",
          [](Ray const& r, Ray const& plane, double tol) {
            SMat x;
            // Holds kNoValue until the library writes a parameter, so a call that finds no
            // intersection does not hand back an uninitialised number.
            double t = kNoValue;
            // The second ray is read as a plane, with its direction as the normal, and a Plane
            // object fits here because it derives from Ray. A ray from (0, 0, 5) along (0, 0, -1)
            // meets the plane through the origin with normal (0, 0, 1) at (0, 0, 0), with
            // parameter 5.
            const bool ok = r.IntersectPlane(plane, x, &t, tol);
            // Callers must look at the first element before they use the other two, since the
            // tuple has the same three elements whether or not the plane was met.
            return py::make_tuple(ok, x, t);
          },
          py::arg("plane"), py::arg("tol") = kTol,
          "(met, point, parameter); false when parallel within tol.")
      .def(
          "GetPointLocation",
          [](Ray const& r, SMat const& p, double tol) { return int(r.GetPointLocation(p, tol)); },
          py::arg("p"), py::arg("tol") = kTol, "The location code of p against the line.")
      .def("Contains", &Ray::Contains, py::arg("p"), py::arg("tol") = kTol,
           "Whether p - origin is collinear with the direction within tol (SMat::IsCollinear).")
      .def("ProjectToPlane", py::overload_cast<SMat&>(&Ray::ProjectToPlane, py::const_),
           py::arg("p"),
           "Plane reading: moves p onto the plane in place and returns how far it moved.")
      .def("Rotate", py::overload_cast<SMat const&, double>(&Ray::Rotate), py::arg("axis"),
           py::arg("angle"))
      .def("IsSame", &Ray::IsSame, py::arg("other"),
           "Every coordinate of the origins and of the directions within 1e-10.");

  // --- Segment
  // ------------------------------------------------------------------------------------
  py::class_<Segment, Ray>(m, "Segment",
                           "A finite piece of a line: the start P (origin), a unit direction and "
                           "the length; the end is Q = P + length direction.")
      .def(py::init<>())
      .def(py::init<SMat const&, SMat const&>(), py::arg("p"), py::arg("q"), "From P to Q.")
      .def(py::init<Segment const&>(), py::arg("s"))
      .def_readwrite("length", &Segment::length, "|Q - P|.")
      .def("Set", &Segment::Set, py::arg("p"), py::arg("q"), "P := p, then SetQ(q).")
      .def("SetQ", py::overload_cast<SMat const&, bool>(&Segment::SetQ), py::arg("q"),
           py::arg("unused") = false,
           "direction := q - P, length := |q - P|; the direction is divided by the length unless "
           "that is below 1e-10, when the result is false.")
      .def("GetQ", py::overload_cast<>(&Segment::GetQ, py::const_),
           "The end point P + length direction.")
      .def(
          "Dist",
          [](Segment const& s, SMat const& p) {
            SMat n;
            // Unlike the Ray version, this measures to the finite piece. For the segment from (0,
            // 0, 0) to (2, 0, 0) and p = (5, 4, 0), the nearest point is the end (2, 0, 0) and the
            // distance is 5, whereas the distance to the whole line is 4.
            const double d = s.Dist(p, &n, nullptr);
            return py::make_tuple(d, n);
          },
          py::arg("p"), "(distance from p to the segment, nearest point).")
      .def(
          "DistSegm",
          [](Segment const& s, Segment const& o) {
            SMat a, b;
            // The first pointer receives the point on s and the second the point on o. For (0, 0,
            // 0)-(1, 0, 0) against (0, 0, 2)-(0, 1, 2) the distance is 2, with points (0, 0, 0)
            // and (0, 0, 2).
            const double d = s.DistSegm(o, &a, &b, nullptr);
            return py::make_tuple(d, a, b);
          },
          py::arg("other"), "(distance between the segments, point on this, point on other).")
      .def(
          "FindNearestPoint",
          [](Segment const& s, SMat const& p) {
            SMat n;
            double d = 0;
            const double t = s.FindNearestPoint(p, &n, &d);
            // The order differs from Dist on the same class: here the parameter leads and the
            // distance comes last, so the two results cannot be unpacked the same way.
            return py::make_tuple(t, n, d);
          },
          py::arg("p"), "(clamped parameter, nearest point, distance).")
      .def(
          "GetLocation",
          [](Segment const& s, SMat const& p, double tol) { return int(s.GetLocation(p, tol)); },
          py::arg("p"), py::arg("tol") = kTol, "The location code of p (1-4 on the segment).")
      .def(
          "GetIntesection",
          [](Segment const& s, Segment const& o) {
            SMat x;
            const ETri r = s.GetIntesection(o, x, nullptr);
            // The three-way result stays a number and does not become a bool. Python code should
            // compare it with 1, because -1 for parallel segments also counts as true. The point
            // has a meaning only with 1: (0, 0, 0)-(2, 0, 0) and (1, -1, 0)-(1, 1, 0) give 1 and
            // (1, 0, 0).
            return py::make_tuple(int(r), x);
          },
          py::arg("other"),
          "(1 when the segments meet at a point of both, 0 when not, -1 for parallel or "
          "collinear segments; the point).")
      .def("SwapDirection", &Segment::SwapDirection, "P := Q, direction := -direction.")
      .def("ToLocal", py::overload_cast<Frame const&>(&Segment::ToLocal), py::arg("f"),
           "Both ends from global coordinates to the frame's; direction and length recomputed.")
      .def("ToGlobal", py::overload_cast<Frame const&>(&Segment::ToGlobal), py::arg("f"),
           "Both ends from the frame's coordinates to global; direction and length recomputed.");

  // --- Plane
  // ----------------------------------------------------------------------------------------
  py::class_<Plane, Ray>(m, "Plane", "A plane: a point (origin) and a unit normal (direction).")
      .def(py::init<>())
      .def(py::init<double, double, double, double, double, double>(), py::arg("x"), py::arg("y"),
           py::arg("z"), py::arg("a"), py::arg("b"), py::arg("c"))
      .def(py::init<Ray const&>(), py::arg("r"))
      .def(
          "Dist",
          [](Plane const& p, SMat const& q) {
            SMat proj;
            // The distance carries no sign, so points on opposite sides give the same number;
            // GetPointLocation tells the sides apart. For the plane z = 0 and q = (1, 2, -3) the
            // result is 3 with the projection (1, 2, 0).
            const double d = p.Dist(q, &proj);
            return py::make_tuple(d, proj);
          },
          py::arg("p"), "(|normal . (p - origin)|, p projected onto the plane).")
      .def("Dist", py::overload_cast<Segment const&, DistContext&>(&Plane::Dist, py::const_),
           py::arg("s"), py::arg("ctx"),
           "Distance to the segment; the plane point and the segment end go into ctx.")
      .def("Define", py::overload_cast<SMat const&, SMat const&, SMat const&>(&Plane::Define),
           py::arg("p1"), py::arg("p2"), py::arg("p3"),
           "The plane through three points: origin p1, normal along (p2 - p1) x (p3 - p1). False, "
           "with the normal unchanged, when p2 is within 1e-10 of p1 or p3 within 1e-10 of their "
           "line.")
      .def(
          "GetPointLocation",
          [](Plane const& pl, SMat const& p, double tol) {
            // The band here is wider than the one in Contains for the same tol. With tol = 0.01, a
            // point 0.012 above the plane is reported as 2, on the plane, while Contains, which
            // stops at tol itself, says false.
            return int(pl.GetPointLocation(p, tol));
          },
          py::arg("p"), py::arg("tol") = kTol, "1 below, 2 on, 3 above (band 1.5 tol).")
      .def("Contains", &Plane::Contains, py::arg("p"), py::arg("tol") = kTol,
           "|normal . (p - origin)| <= tol.")
      .def("Mirror", &Plane::Mirror, py::arg("p"), "Reflects the point p in place.")
      .def(
          "GetSegmentLocation",
          [](Plane const& pl, Segment const& s) { return int(pl.GetSegmentLocation(s)); },
          py::arg("s"), "The sides of both ends with the fixed band, combined by GetSegmLocn.");

  // --- DistContext
  // -----------------------------------------------------------------------------------
  py::class_<DistContext>(m, "DistContext",
                          "The parameter-and-result record of the segment distances. In Python "
                          "the points are always kept in the context's own storage: ask for "
                          "them with DistContext(True, True) or SetNeed and read Pt(True) and "
                          "Pt(False). A context keeps the least distance over every call: use "
                          "one per query.")
      .def(py::init<>())
      .def(py::init<double>(), py::arg("closerThan"), "A closer-than query.")
      .def(py::init<bool, bool>(), py::arg("needFirst"), py::arg("needSecond"))
      .def(py::init<DistContext const&>(), py::arg("src"))
      .def_readwrite("m_nTag", &DistContext::m_nTag, "Carried value.")
      .def_readwrite("m_nTag2", &DistContext::m_nTag2, "Carried value.")
      .def_readwrite("m_dTol", &DistContext::m_dTol,
                     "Distance below which two primitives count as touching.")
      .def_readwrite("m_dCloserThan", &DistContext::m_dCloserThan,
                     "Threshold of a closer-than query.")
      .def_readwrite("m_dMinDist", &DistContext::m_dMinDist,
                     "Smallest distance found so far (1e307: none).")
      .def_readwrite("m_dParam", &DistContext::m_dParam, "Result value carried with the results.")
      .def_readwrite("m_nBranch", &DistContext::m_nBranch,
                     "Conical distance: half to search, and the half that answered.")
      .def_readwrite("m_bOneRange", &DistContext::m_bOneRange,
                     "Conical distance: search the whole range in one pass.")
      .def_readwrite("m_bAux", &DistContext::m_bAux, "Carried value.")
      .def_readwrite("m_nIndex1", &DistContext::m_nIndex1, "Carried value.")
      .def_readwrite("m_nIndex2", &DistContext::m_nIndex2, "Carried value.")
      .def("Construct", &DistContext::Construct,
           "Every field but the local storage back to its default (no points wanted).")
      .def("SetNeed", py::overload_cast<bool, bool>(&DistContext::SetNeed), py::arg("first"),
           py::arg("second"))
      .def(
          "Pt", [](DistContext& c, bool first) { return *c.Pt(first); }, py::arg("first"),
          "A copy of the selected point (the local slot when none is wanted).")
      .def("IsNeedPoints", &DistContext::IsNeedPoints, "Whether either point is wanted.")
      .def("IsOperCloser", &DistContext::IsOperCloser,
           "Whether this is a closer-than query (m_dCloserThan above 1e-10).")
      .def("IsCloser", &DistContext::IsCloser, "Whether the distance found is above the threshold.")
      .def("IsCloserD", &DistContext::IsCloserD,
           "The distance itself when none was recorded (beyond +-1e306); otherwise +1e306 when it "
           "is above the threshold and -1e306 when it is not.")
      .def("Insert", &DistContext::Insert, py::arg("src"),
           "Takes the source's results when its distance is strictly smaller; a tie keeps ours.")
      .def(
          "CopyResults", &DistContext::CopyResults, py::arg("src"),
          "Copies only the results: the distance, the points, m_nBranch, m_dParam and m_bOneRange.")
      .def("Swap", &DistContext::Swap,
           "Exchanges the two point pointers (the roles of the two primitives are exchanged).");

  // --- Triangle3D
  // ------------------------------------------------------------------------------------
  py::class_<Triangle3D>(
      m, "Triangle3D",
      "Three vertices in space; side i runs from vertex i to vertex (i + 1) mod 3.")
      .def(py::init<>())
      .def(py::init<SMat const&, SMat const&, SMat const&>(), py::arg("p0"), py::arg("p1"),
           py::arg("p2"))
      .def_property(
          "m_pt",
          [](Triangle3D const& t) { return py::make_tuple(t.m_pt[0], t.m_pt[1], t.m_pt[2]); },
          [](Triangle3D& t, std::tuple<SMat, SMat, SMat> const& v) {
            // pybind11 converts the argument before this body runs, so a sequence that does not
            // hold exactly three points raises TypeError and no vertex is half replaced. The
            // points are copied in both directions: changing an element of the tuple that was read
            // does not move the triangle, so assign all three again or use SetVertex.
            t.m_pt[0] = std::get<0>(v), t.m_pt[1] = std::get<1>(v), t.m_pt[2] = std::get<2>(v);
            // The stored normal belongs to the previous vertices. Without this call, members that
            // use the normal could go on working with the old plane after the vertices have moved.
            t.ClearNormal();
          },
          "The three vertices (a tuple of copies); assigning three points clears the stored "
          "normal.")
      .def("SetVertex", &Triangle3D::SetVertex, py::arg("i"), py::arg("x"), py::arg("y"),
           py::arg("z"),
           "Vertex i := (x, y, z) and the stored normal cleared; nothing for i outside 0..2.")
      .def("Area", &Triangle3D::Area, "Twice the triangle's area.")
      .def("IsValid", &Triangle3D::IsValid, py::arg("tol"), "Area() > tol^2.")
      .def("GetSideLength", &Triangle3D::GetSideLength, py::arg("i"),
           "Length of side i; 0 for i > 2.")
      .def(
          "GetNormal",
          [](Triangle3D const& t, double tol) {
            SMat n;
            const bool ok = t.GetNormal(n, tol);
            // The flag comes first because a triangle that is degenerate within tol has no normal
            // to give; n is not a result when the flag is false.
            return py::make_tuple(ok, n);
          },
          py::arg("tol") = kTol, "(found, unit normal).")
      .def(
          "Dist",
          [](Triangle3D const& t, SMat const& p) {
            SMat n;
            // The nearest point may lie inside the triangle, on a side or at a corner. For (0, 0,
            // 0), (4, 0, 0), (0, 4, 0) and p = (1, 1, 3) the distance is 3 and the nearest point
            // is (1, 1, 0). The Segment overload differs in that it leaves its points in the
            // context and returns the distance alone.
            const double d = t.Dist(p, &n);
            return py::make_tuple(d, n);
          },
          py::arg("p"), "(distance from p to the triangle, nearest point).")
      .def("Dist", py::overload_cast<Segment const&, DistContext&>(&Triangle3D::Dist, py::const_),
           py::arg("s"), py::arg("ctx"),
           "Distance to the segment under ctx: the point on the triangle is ctx.Pt(True), the "
           "point on the segment ctx.Pt(False). A closer-than query returns 1e307 when the "
           "distance is below its threshold.")
      .def(
          "GetDistVertex",
          [](Triangle3D const& t, SMat const& p) {
            // Starts at -1, which is no vertex number, so an index that was never written cannot
            // be taken for vertex 0. With vertices (0, 0, 0), (4, 0, 0), (0, 4, 0) and p = (5, 0,
            // 0), the result is distance 1 and index 1.
            int i = -1;
            const double d = t.GetDistVertex(p, &i);
            return py::make_tuple(d, i);
          },
          py::arg("p"), "(distance to the nearest vertex, its index).")
      .def(
          "GetPointLocation",
          [](Triangle3D const& t, SMat const& p, double tol) {
            // The middle argument is null, so Python gets the code alone. For the triangle (0, 0,
            // 0), (4, 0, 0), (0, 4, 0): (1, 1, 0) gives 0, (2, 0, 0) gives 1, (4, 0, 0) gives 2,
            // (5, 5, 0) gives 5 and (1, 1, 3) gives 6.
            return int(t.GetPointLocation(p, nullptr, tol));
          },
          py::arg("p"), py::arg("tol") = kTol,
          "Where p lies: 0 inside, 1 side, 2 corner, 5 outside, 6 off the plane, 7 undefined.")
      .def(
          "IntersectPlane",
          [](Triangle3D const& t, Plane const& plane) {
            // Two slots are enough, because a count of 3 marks a triangle lying in the plane and
            // does not mean three points. The plane x = 1 cuts the triangle (0, 0, 0), (4, 0, 0),
            // (0, 4, 0) in two points, (1, 0, 0) and (1, 3, 0).
            SMat pts[2];
            const int n = t.IntersectPlane(plane, pts);
            // Both slots are returned whatever the count is, which keeps the tuple's length fixed.
            // Read just the first n points when n is 0, 1 or 2, and neither of them as a crossing
            // when n is 3.
            return py::make_tuple(n, pts[0], pts[1]);
          },
          py::arg("plane"),
          "(count, first point, second point) where the plane meets the triangle: 0, 1 or 2 "
          "points, 3 for the triangle's own plane. Raises MatrExeption (code 4) for a plane "
          "whose normal is not unit and for a triangle without a normal.")
      .def(
          "GetBaricentrCoords",
          [](Triangle3D const& t, SMat const& p) {
            // The library fills a plain array of three doubles, zeroed here so that each element
            // is defined. In the triangle (0, 0, 0), (4, 0, 0), (0, 4, 0) the point (1, 1, 0) has
            // weight 0.5 for the first vertex and 0.25 for each of the others.
            double b[3] = {0, 0, 0};
            t.GetBaricentrCoords(p, b);
            return py::make_tuple(b[0], b[1], b[2]);
          },
          py::arg("p"),
          "The barycentric weights of p (normalised when their sum is at least 1e-10).")
      .def(
          "GetPlane",
          [](Triangle3D const& t) {
            Plane pl;
            const bool ok = t.GetPlane(pl);
            // The plane is a copy that does not follow the triangle: after SetVertex or a new
            // m_pt, ask for it again. When the flag is false there was no normal, and the plane
            // should not be used.
            return py::make_tuple(ok, pl);
          },
          "(found, the plane through vertex 0 with the triangle's normal).")
      .def("Project", &Triangle3D::Project, py::arg("p"),
           "Moves the SMat p onto the triangle's plane in place; how far it moved (-1 without a "
           "normal).")
      .def(
          "ToLocal", py::overload_cast<Frame const&>(&Triangle3D::ToLocal), py::arg("f"),
          "The vertices from global coordinates to the frame's; the stored normal turns with them.")
      .def("ToGlobal", py::overload_cast<Frame const&>(&Triangle3D::ToGlobal), py::arg("f"),
           "The vertices from the frame's coordinates to global ones; the stored normal turns with "
           "them.")
      .def(
          "ToString", [](Triangle3D const& t) { return std::string(t.ToString().GetString()); },
          "\"(%.6f, %.6f, %.6f) \" for each vertex in turn.")
      .def("__repr__", [](Triangle3D const& t) {
        // The text is copied into a std::string while the temporary returned by ToString is still
        // alive. Each vertex ends with a space, so one stands before the closing bracket.
        // Coordinates show six decimals, so 1e-7 prints as 0.000000 and the text cannot restore
        // the exact vertices.
        return "Triangle3D(" + std::string(t.ToString().GetString()) + ")";
      });
}

}  // namespace zumbra_py
