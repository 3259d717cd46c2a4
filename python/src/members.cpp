// The rest of the documented members of SMat, Mat, H, Frame, Ray, Segment, Plane, Triangle3D
// and DistContext, added to the classes that values.cpp and geometry.cpp declare.
//
// Conventions beyond those of the whole module: a pure output of the library (a reference or
// pointer that the member only writes) comes back, after the member's result, in a tuple; a
// 2D point comes back as a tuple (x, y) and a range as a tuple (min, max). Indices that the
// library leaves unchecked, and matrices that a member reads a fixed block of, are checked
// here, raising IndexError or ValueError, so that no call from Python reads past a buffer.
// Not bound: raw-buffer members (double* in or out), viewer dumps, XML persistence and the
// suite's interface pointers and records, and members whose only argument types the module
// does not bind (2D lines, Rotation, AffinTransf). The records that some members fill
// (SegmentPoint, SimplPoint, SimplIntersInfo) are bound as plain records of their fields,
// written in place.
#include <algorithm>
#include <complex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <pybind11/complex.h>
#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include <zumbra/circles.h>  // DistContext
#include <zumbra/frames/frame.h>
#include <zumbra/frames/quaternion.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/triangle2d.h>
#include <zumbra/triangles/simplintersinfo.h>
#include <zumbra/triangles/simplpoint.h>
#include <zumbra/triangles/triangle3d.h>

#include "bind.h"

namespace zumbra_py {

using namespace Qz;

namespace {

using Pair = std::tuple<double, double>;

// Checks a 0-based index against a count n and hands it back unchanged, so that a call can wrap
// the argument where it is used. Python's habit of counting from the end with negative numbers is
// not supported: -1 raises IndexError. With n = 3 the values 0, 1 and 2 pass, and 3 gives "must be
// in 0..2, got 3". With n of 0 or less no index passes, which several callers below rely on when a
// block is too wide to fit.
int Index(int i, int n, char const* what) {
  if (i < 0 || i >= n)
    throw py::index_error(std::string(what) + " must be in 0.." + std::to_string(n - 1) + ", got " +
                          std::to_string(i));
  // Returning the argument is what lets a check sit inside the library call, as in
  // v.GetElem(Axis3(i)): the member cannot be reached with an index that failed, because the
  // exception leaves before the call is made.
  return i;
}
// The one place that limits a component or axis number to 0..2. Members with 1-based numbering
// pass i - 1 and add 1 to the result: GetElement(3) checks 2 and then calls the library with 3,
// while GetElement(0) checks -1 and raises. Members that take an unsigned char index must go
// through here before the cast, since the cast alone would turn 256 into 0.
int Axis3(int i) {
  return Index(i, 3, "axis index");
}

// A matrix holding at least r x c elements in its own layout, for members that read or
// write a fixed block of it.
void NeedBlock(Mat const& m, int r, int c, char const* what) {
  // Dimensions alone do not prove that elements exist: Mat(3, 3, False) reports 3 x 3 but has no
  // buffer. So the element count must also reach rows x columns (GetStorage) and be non-zero. Many
  // callers pass the matrix's own NRows and NCols as r and c; the first two comparisons are then
  // trivially satisfied and the two count tests do the work. For such a matrix the message can
  // name the same size as expected and as found, which means that the buffer is what is lacking.
  if (m.NRows() < r || m.NCols() < c || m.GetCount() < m.GetStorage() || m.GetCount() == 0)
    throw py::value_error(std::string(what) + ": expected a matrix of at least " +
                          std::to_string(r) + " x " + std::to_string(c) + ", got " +
                          std::to_string(m.NRows()) + " x " + std::to_string(m.NCols()));
}
// Same dimensions (element-wise members that trust the other's element count).
void NeedLike(Mat const& a, Mat const& b, char const* what) {
  // Equal rows and columns are not enough, because b may have the dimensions of a and fewer stored
  // elements. Comparing b's count with a's covers a loop that runs over a's elements and reads b
  // at the same positions. The test is one-sided: b may hold more elements than a, and two empty
  // matrices of equal dimensions pass.
  if (!a.IsLike(b) || b.GetCount() < a.GetCount())
    throw py::value_error(std::string(what) + ": the matrices must have the same dimensions");
}
// 1-based row and column of m.
void Need1(Mat const& m, int i, int j) {
  // The last term turns the pair into its 1-based row-major position and compares it with the
  // stored count, so a matrix whose buffer is shorter than its dimensions suggest is refused too.
  // In a 2 x 3 matrix (2, 3) gives (2 - 1) * 3 + 3 = 6, the last of six elements. The range tests
  // stand first, so the product is formed for a pair already inside the dimensions.
  if (i < 1 || j < 1 || i > m.NRows() || j > m.NCols() || (i - 1) * m.NCols() + j > m.GetCount())
    throw py::index_error("Mat index (1-based) out of range");
}
// Linear access is limited by the number of stored elements and not by rows x columns, so a matrix
// without a buffer refuses even k = 0. The index is 0-based; callers that offer a 1-based linear
// index subtract 1 before they come here.
void NeedLinear(Mat const& m, int k) {
  if (k < 0 || k >= m.GetCount()) throw py::index_error("Mat linear index out of range");
}

// Python sees a 2D point as a plain tuple, so the result is a copy with no tie to the library
// object. The overload for Range below shares the name, and the argument type picks between them.
Pair ToPair(Point2D const& p) {
  return {p.x, p.y};
}
// The inverse of ToPair for points, used where a lambda accepts a Python pair and the library
// wants a Point2D. The order is (x, y); a tuple of another length fails pybind11's conversion to
// Pair and does not get here.
Point2D FromPair(Pair const& p) {
  return Point2D(std::get<0>(p), std::get<1>(p));
}
// Order matters to callers that unpack the tuple: the minimum comes first. Members that fill a
// Range through a reference or pointer declare a local one and return it through this function.
Pair ToPair(Range const& r) {
  return {r.GetMin(), r.GetMax()};
}

// A code given from Python as the library's enumeration: only its declared values, so that no
// member reads a value the enumeration cannot hold.
template <class E>
E Code(int v, int hi, char const* what) {
  // The accepted set is one unbroken span starting at 0, so hi has to be the last value of the
  // enumeration E that the caller names, and has to follow it if E grows. Code<Plane::ELocn>(3, 3,
  // "loc") passes, while 4 or -1 raises ValueError. Enumerations travel to Python as plain
  // integers, so nothing else stops a code of one enumeration from being given where another is
  // expected.
  if (v < 0 || v > hi)
    throw py::value_error(std::string(what) + ": expected a code in 0.." + std::to_string(hi) +
                          ", got " + std::to_string(v));
  // The cast comes after the range test because converting an integer outside an enumeration's
  // range can be undefined behaviour in C++, and a switch in the library could then meet a value
  // it has no case for.
  return static_cast<E>(v);
}

}  // namespace

// Adds members to classes that are already registered in m, so it has to run after the functions
// that register them: m.attr raises when the name is missing. A def with a name the class already
// has joins the existing overloads, which pybind11 tries in order of definition, first without and
// then with implicit conversions. The three record classes are registered on the way, each ahead
// of the triangle or segment members that take it as an argument. Calling this twice on one module
// would fail at those registrations.
void BindMembers(py::module_& m) {
  // --- SMat -------------------------------------------------------------------------------
  auto smat = py::reinterpret_borrow<py::class_<SMat>>(m.attr("SMat"));
  // The borrowed handle refers to the existing Python type; reinterpret_borrow does not verify
  // that the attribute matches the template argument, so name and type must be kept in step by
  // hand. Lambdas are used in this chain where an index needs a check, an output has to come back
  // as a result, or an operator has to be called. Members bound directly by pointer take Python's
  // arguments after conversion only.
  smat.def(py::init<Mat const&>(), py::arg("m"),
           "The first three stored elements of m, whatever its dimensions; components the "
           "matrix does not hold are 0.")
      .def("Replicate", &SMat::Replicate, py::arg("m"), "As SMat(m).")
      .def("Copy", &SMat::Copy, py::arg("v"))
      .def("CopyData", &SMat::CopyData, py::arg("v"))
      .def("SetValues", &SMat::SetValues, py::arg("x"), py::arg("y"), py::arg("z"))
      .def(
          "SetCoord", [](SMat& v, int i, double d) { v.SetCoord(Axis3(i), d); }, py::arg("i"),
          py::arg("v"), "Component i (0-based) := v.")
      .def(
          "GetElem", [](SMat const& v, int i) { return v.GetElem(Axis3(i)); }, py::arg("i"),
          "Component i, 0-based.")
      .def(
          "GetElement", [](SMat const& v, int i) { return v.GetElement(Axis3(i - 1) + 1); },
          py::arg("i"), "Component i, 1-based (the rows of a 3 x 1 column).")
      .def(
          "GetCoord",
          [](SMat const& v) {
            // The three locals need no initial value since the library writes them through
            // references before they are read. The tuple then holds copies, so changing it in
            // Python leaves the vector alone.
            double x, y, z;
            v.GetCoord(x, y, z);
            return py::make_tuple(x, y, z);
          },
          "(x, y, z).")
      .def(
          "ToMat",
          [](SMat const& v, bool column) {
            // The matrix starts empty and the library gives it its shape: for (1, 2, 3), column
            // true yields three rows of one element and column false one row of three. It is
            // returned by value, so Python owns an independent matrix.
            Mat out;
            v.ToMat(out, column);
            return out;
          },
          py::arg("column"), "A 3 x 1 (column) or 1 x 3 matrix holding x, y, z.")
      .def(
          "Element", [](SMat& v, int i, int, double d) { v.Element(Axis3(i - 1) + 1, 1) = d; },
          py::arg("i"), py::arg("j"), py::arg("v"), "Component i (1-based) := v; j is ignored.")
      .def(
          "Copy2D", [](SMat& v, Pair const& p) { v.Copy2D(FromPair(p)); }, py::arg("p"),
          "x and y from the 2D point (x, y); z is kept.")
      .def(
          "CopyTo",
          [](SMat const& v) {
            // The library writes a Point2D, which is then turned into the tuple used for 2D points
            // throughout this module. The z component is lost on the way; Copy2D, which goes in
            // the other direction, keeps the z already present in the target.
            Point2D p;
            v.CopyTo(p);
            return ToPair(p);
          },
          "(x, y) as a 2D point.")
      .def("__imul__", [](SMat& a, double d) -> SMat& { return a *= d; })
      .def(
          "__itruediv__", [](SMat& a, double d) -> SMat& { return a /= d; },
          "Does nothing when d is exactly 0.")
      .def(
          "__ne__", [](SMat const& a, SMat const& b) { return a != b; },
          "Some component farther than 1e-10.")
      .def(
          "__eq__", [](SMat const& a, double len) { return a == len; }, py::arg("len"),
          "Length test: for |len| < 1e-7 shorter than 1e-10, otherwise a norm within 1e-10 of "
          "len.")
      .def(
          "__ne__", [](SMat const& a, double len) { return a != len; }, py::arg("len"))
      .def("ToStdString", &SMat::ToStdString, py::arg("precision") = 3, py::arg("newLine") = false,
           "ToString trimmed of white space at both ends.")
      .def("SwapDirection", &SMat::SwapDirection, "Negates the vector.")
      .def("Combine", &SMat::Combine, py::arg("a"), py::arg("b"), py::arg("t"),
           "this = (1 - t) a + t b, component by component.")
      .def("CombineS2", &SMat::CombineS2, py::arg("a"), py::arg("b"), py::arg("t"),
           "Spherical combination of the directions a and b at t, by the suite's sphere "
           "services; unchanged when the request fails.")
      .def("ProdScalar", &SMat::ProdScalar, py::arg("a"), py::arg("b"), "(a - this) . (b - this).")
      .def("CrossProdNormalized", &SMat::CrossProdNormalized, py::arg("a"), py::arg("b"),
           "this = a x b normalised with 1e-21; false (the product stays) when it is no longer "
           "than that.")
      .def("Area", &SMat::Area, py::arg("v"),
           "|this x v|: the area of the parallelogram of the two vectors.")
      .def("IsFinite", &SMat::IsFinite, "Whether every component is finite.")
      .def("ScaledForNorm", &SMat::ScaledForNorm,
           "This vector divided by its largest magnitude when its squared norm overflows and "
           "every component is finite; otherwise this vector.")
      .def("SafeNorm", &SMat::SafeNorm, "|this| without the overflow of its squared norm.")
      .def("SquareDist", &SMat::SquareDist, py::arg("v"), "The squared distance (DistSquare).")
      .def(
          "GetMinAbsCoord",
          [](SMat const& v) {
            // The library reports the index through a pointer to unsigned char, so it is received
            // in that type and widened to int for the tuple. For (3, -1, 1) the smallest magnitude
            // is 1 and occurs twice; the lower index wins and the result is (1.0, 1).
            unsigned char k = 0;
            const double d = v.GetMinAbsCoord(&k);
            return py::make_tuple(d, int(k));
          },
          "(smallest absolute component, its index; ties to the lower index).")
      .def("GetAxis", &SMat::GetAxis,
           "Index of the only component larger than 1e-10 in absolute value; -1 when none or "
           "more than one is.")
      .def("NormalizeReturnNorm", &SMat::NormalizeReturnNorm,
           "Divides by the norm and returns it; a norm below 1e-10 is returned with the "
           "vector kept.")
      .def("SetDirection", &SMat::SetDirection, py::arg("x"), py::arg("y"), py::arg("z"),
           "Sets the components and normalises them; a too short vector keeps the values.")
      .def("EqualsTo", &SMat::EqualsTo, py::arg("v"), "Every component within 1e-10.")
      .def("Is", &SMat::Is, py::arg("x"), py::arg("y"), py::arg("z"), py::arg("tol") = kTol,
           "Every component within tol of the given value.")
      .def("IsOrtho", &SMat::IsOrtho, py::arg("v"), py::arg("tol") = kTol,
           "|this . v| <= tol, without normalising either vector.")
      .def("IsComplanar", &SMat::IsComplanar, py::arg("a"), py::arg("b"),
           "|this . (a x b)| <= 1e-10.")
      .def(
          "IsCollinearDev",
          [](SMat const& v, SMat const& w, double tol) {
            // The deviation starts at -1, a value no real deviation can take, so a return from the
            // library without writing it remains recognisable in Python. For two perpendicular
            // unit vectors the cross product has length 1, which is above 1e-4, and the result is
            // (False, 1.0).
            double dev = -1;
            const bool r = v.IsCollinear(w, tol, &dev);
            return py::make_tuple(r, dev);
          },
          py::arg("v"), py::arg("tol") = kTol,
          "IsCollinear with its deviation: (collinear, dev). dev is |this x v| while that is "
          "at least 1e-4, else the largest component deviation; -1 when none was computed.")
      .def("IsSameDirection", &SMat::IsSameDirection, py::arg("v"), py::arg("tol") = kTol,
           "Both have a component above tol, they are collinear (tol) and point the same way.")
      .def("IsOpposite", &SMat::IsOpposite, py::arg("v"), py::arg("tol") = kTol,
           "As IsSameDirection, pointing opposite ways.")
      .def("Angle", py::overload_cast<SMat const&, SMat const&>(&SMat::Angle, py::const_),
           py::arg("a"), py::arg("b"),
           "Angle at this point between a - this and b - this (raises as Angle(v)).")
      .def("GetAngleLines", &SMat::GetAngleLines, py::arg("v"),
           "Angle between the two lines, in [0, pi/2] (raises as Angle).")
      .def("GetAngleOrient", &SMat::GetAngleOrient, py::arg("v"), py::arg("axis"),
           "GetAngleOriented on copies of this, v and axis normalised with 1e-12.")
      .def(
          "GetOrient",
          [](SMat const& v, SMat const& a, SMat const& b) { return int(v.GetOrient(a, b)); },
          py::arg("a"), py::arg("b"),
          "Sign of this . (a x b) as ETri: 1 yes, 0 no, -1 undefined (below 1e-30).")
      .def("GetOrientation", &SMat::GetOrientation, py::arg("a"), py::arg("b"),
           "GetOrient as 1.0, -1.0 or 0.0.")
      .def("GetRatio", &SMat::GetRatio, py::arg("a"), py::arg("b"),
           "Position of this point projected on the segment a b as a fraction of its length; "
           "1e307 for a segment shorter than 1e-10.")
      .def("SetPolar", &SMat::SetPolar, py::arg("r"), py::arg("phi"),
           "Homogeneous 2D point (r cos phi, r sin phi, 1).")
      .def("SetCylindrical", &SMat::SetCylindrical, py::arg("r"), py::arg("phi"), py::arg("h"),
           "Cylinder about the x axis: (h, r cos phi, r sin phi).")
      .def(
          "GetCylindrical",
          [](SMat const& v, double angle) {
            // The middle slot is input as well as output. It carries the caller's angle into the
            // call, and for a point on the x axis, where no angle exists, that value survives. The
            // point (5, 0, 2) gives radius 2, angle atan2(2, 0) = pi/2 and height 5. The point (5,
            // 0, 0) with angle = 0.3 gives 0.3 back, so a caller walking along a curve can pass
            // the previous angle and avoid a jump.
            double out[3] = {0, angle, 0};
            v.GetCylindrical(out);
            return py::make_tuple(out[0], out[1], out[2]);
          },
          py::arg("angle") = 0.0,
          "(radius about the x axis, atan2(z, y), height x). On the axis (radius below "
          "1e-10) the angle is undefined and the given `angle` comes back.")
      .def("SetEulerAngles", &SMat::SetEulerAngles, py::arg("alpha"), py::arg("beta"),
           "Unit direction of azimuth alpha (about z) and elevation beta.")
      .def("Rotate", py::overload_cast<double, int>(&SMat::Rotate), py::arg("phi"), py::arg("axis"),
           "Rotation by phi about coordinate axis 0, 1 or 2; any other axis makes the vector "
           "(0, 0, 0).")
      .def("RotateEx", &SMat::RotateEx, py::arg("axis"), py::arg("phi"),
           "Rotate(axis, phi) without a result.")
      .def(
          "GetAnyOrthoVect",
          [](SMat const& v) {
            // The result is returned only when the call completes. An exception for a zero vector
            // leaves the lambda here, so Python does not receive a half-written vector.
            SMat out;
            v.GetAnyOrthoVect(out);
            return out;
          },
          "A unit vector orthogonal to this one; raises MatrExeption for a zero vector.")
      .def("ProjectToPlane", py::overload_cast<SMat>(&SMat::ProjectToPlane), py::arg("n"),
           "Removes the component along n (normalised here; a zero n changes nothing).")
      .def("ProjectToPlane", py::overload_cast<SMat const&, SMat const&>(&SMat::ProjectToPlane),
           py::arg("a"), py::arg("b"), "Projection onto the plane spanned by a and b.")
      .def("Mult", py::overload_cast<Mat const&, SMat const&>(&SMat::Mult), py::arg("m"),
           py::arg("v"), "this = upper-left 3 x 3 block of m times v.")
      .def("MultLeft", &SMat::MultLeft, py::arg("m"),
           "this = upper-left 3 x 3 block of m times this.")
      .def("Mult", py::overload_cast<Mat const&, Mat const&>(&SMat::Mult), py::arg("a"),
           py::arg("b"),
           "this_k = rows 0..2 of a times the second column of b (its only column when it has "
           "one).");

  // --- Mat --------------------------------------------------------------------------------
  auto mat = py::reinterpret_borrow<py::class_<Mat>>(m.attr("Mat"));
  // With fill false the new matrix knows its dimensions but stores no elements. The checks below
  // treat this state in two ways: NeedBlock refuses it as a source, while the SelectCol, Cols and
  // ToZero wrappers test GetCount and accept it as an empty target. The same constructor serves
  // those wrappers as a cheap carrier of dimensions for IsLike, without allocating elements.
  mat.def(py::init<int, int, bool>(), py::arg("rows"), py::arg("cols"), py::arg("fill"),
          "rows x cols zeros when fill; otherwise no buffer yet.")
      .def("GetDim", &Mat::GetDim, py::arg("which"), "Columns when which is non-zero, else rows.")
      .def(
          "GetDimensions",
          [](Mat const& mt) {
            // Both values are written by reference and returned together, rows first. These are
            // the dimensions and say nothing about whether a buffer exists; GetCount answers that.
            int r, c;
            mt.GetDimensions(r, c);
            return py::make_tuple(r, c);
          },
          "(rows, columns).")
      .def("GetStorage", &Mat::GetStorage, "rows x columns (not the element count).")
      .def(
          "SetDimensions",
          [](Mat& mt, int r, int c) {
            // The product is formed in double because 1000000 x 1000000 does not fit in an int,
            // and an overflowed product could slip under the limit. Besides the bound on each
            // dimension there is one on the total: 100000 x 20000 passes the first four tests, but
            // its 2e9 elements exceed 1e9 and raise the same ValueError.
            if (r < 0 || c < 0 || r > 1000000 || c > 1000000 || double(r) * c > 1e9)
              throw py::value_error("SetDimensions: rows and columns in 0..1000000");
            // After growing, the elements are uninitialised, so a caller has to fill the matrix
            // before reading it. When the existing buffer is large enough its contents stay in
            // linear order, which means that an element's row and column change with the new
            // column count: linear element 3 is (1, 1) in a matrix of two columns and (1, 0) in
            // one of three (0-based).
            mt.SetDimensions(r, c);
          },
          py::arg("rows"), py::arg("cols"),
          "Nothing when unchanged; a buffer too small is replaced by new uninitialised "
          "elements, a large enough one kept with its contents.")
      .def("Replicate", &Mat::Replicate, py::arg("m"),
           "Exact copy: dimensions, element count and elements.")
      .def("Copy", py::overload_cast<Mat const&>(&Mat::Copy), py::arg("m"),
           "SetDimensions to m's, then m's rows x columns elements.")
      .def(
          "Copy",
          [](Mat& mt, int r, int c, int r0, int r1, int c0, int c1, Mat const& src) {
            // Negative ends are replaced by the source's last row and column before the bounds are
            // tested, so the tests and the fit computation below see real numbers. With a 4 x 5
            // source, r0 = 2 and r1 = -1 select rows 2..4. Moving this after the tests would make
            // the default form fail at r1 < r0.
            if (r1 < 0) r1 = src.NRows();
            if (c1 < 0) c1 = src.NCols();
            // This guards the reading side: the block is 1-based and inclusive, must have at least
            // one row and one column, and must end within the source. An empty source fails here,
            // because its last row 0 is smaller than the least allowed r0 of 1.
            if (r0 < 1 || c0 < 1 || r1 < r0 || c1 < c0 || r1 > src.NRows() || c1 > src.NCols())
              throw py::index_error("Copy: the block (1-based, inclusive) is outside the source");
            // This guards the writing side. The expression is the 0-based number of the last row
            // or column written: rows 1..3 placed at r = 2 end at 2 - 1 + 3 - 1 = 3, so the target
            // needs at least four rows. The target is not enlarged to make the block fit.
            if (r < 1 || c < 1 || r - 1 + r1 - r0 >= mt.NRows() || c - 1 + c1 - c0 >= mt.NCols())
              throw py::index_error("Copy: the block does not fit at (r, c) (1-based)");
            // The tests so far used dimensions only. Source and target must also own as many
            // elements as their dimensions announce, or the copy would touch memory beyond a
            // buffer.
            NeedBlock(src, src.NRows(), src.NCols(), "Copy source");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "Copy");
            mt.Copy(r, c, r0, r1, c0, c1, src);
          },
          py::arg("r"), py::arg("c"), py::arg("r0"), py::arg("r1"), py::arg("c0"), py::arg("c1"),
          py::arg("m"),
          "The block rows r0..r1, columns c0..c1 of m (1-based, inclusive; r1 < 0: m's last "
          "row, c1 < 0: its last column) copied with its top-left at (r, c).")
      .def("CopyOld", &Mat::CopyOld, py::arg("m"),
           "Copies the overlapping top-left block; dimensions kept.")
      .def("Embed", &Mat::Embed, py::arg("m"),
           "Identity when square, else zeros; then the overlapping top-left block of m.")
      .def(
          "Swap",
          [](Mat& mt, int a, int b) {
            NeedLinear(mt, a), NeedLinear(mt, b);
            mt.Swap(short(a), short(b));
          },
          py::arg("a"), py::arg("b"), "Exchanges the linear elements a and b.")
      .def("Is3D", &Mat::Is3D, "3 x 1.")
      .def("IsSquare", &Mat::IsSquare)
      .def("IsLike", &Mat::IsLike, py::arg("m"), "The same rows and columns.")
      .def("IsValidMemoryObject", &Mat::IsValidMemoryObject,
           "Element count, rows and columns each at most 1000000.")
      .def("IsValid", &Mat::IsValid,
           "IsValidMemoryObject and every |element| <= 1e306 (false for NaN); empty is valid.")
      .def(
          "__getitem__",
          [](Mat const& mt, int k) {
            // Python's index protocol ends an iteration over a class that has __getitem__ and no
            // iterator when IndexError is raised, which is what the check produces one past the
            // last stored element. In a 2 x 3 matrix k = 4 is row 1, column 1 (0-based), since 1 *
            // 3 + 1 = 4.
            NeedLinear(mt, k);
            return mt[k];
          },
          "Linear element k (row-major, 0-based).")
      .def("__setitem__",
           [](Mat& mt, int k, double v) {
             // The check has to come first because mt[k] yields a reference into the buffer and
             // the assignment writes through it at once.
             NeedLinear(mt, k);
             mt[k] = v;
           })
      .def(
          "SetAt",
          [](Mat& mt, int k, double v) {
            NeedLinear(mt, k);
            mt.SetAt(k, v);
          },
          py::arg("k"), py::arg("v"), "Linear element k := v.")
      .def(
          "GetElement",
          [](Mat const& mt, int i, int j) {
            // A column of -1 switches to linear addressing, where i alone selects the element and
            // is still 1-based, hence the i - 1. Need1 would reject -1, so the two modes need
            // separate checks. In a 2 x 3 matrix GetElement(5, -1) checks linear index 4 and names
            // the same element as GetElement(2, 2).
            if (j == -1)
              NeedLinear(mt, i - 1);
            else
              Need1(mt, i, j);
            return mt.GetElement(i, j);
          },
          py::arg("i"), py::arg("j"), "Element (i, j), 1-based; j = -1 the linear element i.")
      .def(
          "Element",
          [](Mat& mt, int i, int j, double v) {
            // The same two addressing modes as in GetElement, checked before the library hands out
            // a reference that the next statement assigns through. Python cannot assign to the
            // result of a call, so the value is passed as a third argument.
            if (j == -1)
              NeedLinear(mt, i - 1);
            else
              Need1(mt, i, j);
            mt.Element(i, j) = v;
          },
          py::arg("i"), py::arg("j"), py::arg("v"),
          "Element (i, j) := v, 1-based; j = -1 the linear element i.")
      .def("__call__",
           [](Mat const& mt, int i, int j) {
             // Here a column of -1 has no special meaning: Need1 refuses it with IndexError.
             // Linear access goes through GetElement, Element or the square brackets.
             Need1(mt, i, j);
             return mt(i, j);
           })
      .def("__iadd__",
           [](Mat& a, Mat const& b) -> Mat& {
             // A mismatch raises ValueError at once and is not passed on to the overload that adds
             // a number, because pybind11 moves to the next overload only when the arguments
             // cannot be converted. The lambda returns a reference to a, for which pybind11 finds
             // the Python object already registered, so a += b keeps its identity.
             NeedLike(a, b, "+=");
             return a += b;
           })
      .def("__isub__",
           [](Mat& a, Mat const& b) -> Mat& {
             // The same guard as for +=: the elements are paired by linear position, so b must
             // have a's dimensions and at least a's element count before anything is subtracted.
             NeedLike(a, b, "-=");
             return a -= b;
           })
      .def("__imul__", [](Mat& a, double d) -> Mat& { return a *= d; })
      .def(
          "__iadd__", [](Mat& a, double d) -> Mat& { return a += d; }, "Adds d to every element.")
      .def("__neg__", [](Mat const& a) { return -a; })
      .def(
          "__matmul__",
          [](Mat const& a, SMat const& v) {
            // NeedBlock asks for a minimum only and would admit a matrix with four or more
            // columns, so the next line narrows the condition to exactly three. What remains to be
            // caught here is a matrix without elements. The number of rows is free: a 4 x 3 matrix
            // gives a 4 x 1 result.
            NeedBlock(a, 1, 3, "Mat @ SMat");
            if (a.NCols() != 3) throw py::value_error("Mat @ SMat: the matrix needs 3 columns");
            return a * v;
          },
          "v as a 3 x 1 column: a rows x 1 matrix.")
      .def(
          "__imatmul__",
          [](Mat& a, Mat const& b) -> Mat& {
            // The inner dimensions must agree before the in-place product starts. A 2 x 3 matrix
            // times a 3 x 4 one leaves this matrix with the dimensions 2 x 4, so the shape seen by
            // other Python references to the same object changes as well.
            if (a.NCols() != b.NRows())
              throw py::value_error(
                  "Mat @= Mat: the columns of the first must be the rows of "
                  "the second");
            return a *= b;
          },
          "this = this x m.")
      .def(
          "Mult",
          [](Mat& mt, Mat const& a, Mat const& b) {
            // The condition concerns the two factors and not this matrix, whose former shape and
            // contents are replaced by the product. For a of 2 x 3 and b of 3 x 1 it ends up as 2
            // x 1.
            if (a.NCols() != b.NRows())
              throw py::value_error("Mult: the columns of a must be the rows of b");
            mt.Mult(a, b);
          },
          py::arg("a"), py::arg("b"), "this = a x b; rows = a.rows, columns = b.columns.")
      .def(
          "MultLeft",
          [](Mat& mt, Mat const& a) {
            // A square factor with as many rows as this matrix guarantees that the product has
            // this matrix's shape: n x n times n x m is again n x m. A factor of another shape
            // belongs to Mult, which may change the dimensions.
            if (!a.IsSquare() || a.NRows() != mt.NRows())
              throw py::value_error("MultLeft: expected a square matrix of this row count");
            mt.MultLeft(a);
          },
          py::arg("m"), "this = m x this for a square m of this matrix's row count.")
      .def(
          "MultRight",
          [](Mat& mt, Mat const& a) {
            // The mirror image of MultLeft: here the square factor stands on the right, so its
            // size has to match the columns. For a 2 x 3 matrix MultRight wants a 3 x 3 factor and
            // MultLeft a 2 x 2 one.
            if (!a.IsSquare() || a.NRows() != mt.NCols())
              throw py::value_error("MultRight: expected a square matrix of this column count");
            mt.MultRight(a);
          },
          py::arg("m"), "this = this x m for a square m of this matrix's column count.")
      .def(
          "Prod",
          [](Mat const& a, Mat const& b) {
            // The sum pairs the elements by linear position, which has a meaning only for equal
            // shapes. For the rows (1, 2) and (3, 4) the result is 1 * 3 + 2 * 4 = 11. A 1 x 2 and
            // a 2 x 1 matrix are refused, although both hold two elements.
            NeedLike(a, b, "Prod");
            return a.Prod(b);
          },
          py::arg("m"), "Element-wise inner product.")
      .def("SquareNorm", &Mat::SquareNorm, "The square of the Frobenius norm.")
      .def("NormInf", &Mat::NormInf, "Largest absolute element; 0 when empty.")
      .def(
          "Dist",
          [](Mat const& a, Mat const& b) {
            // Both distances need matching elements. For (1, 2) and (4, 6) the differences are 3
            // and 4, so Dist gives 5 and SquareDist 25. SquareDist is the one to use when
            // distances are merely compared.
            NeedLike(a, b, "Dist");
            return a.Dist(b);
          },
          py::arg("m"), "Frobenius norm of this - m.")
      .def(
          "SquareDist",
          [](Mat const& a, Mat const& b) {
            // The same shape requirement as Dist. The result has squared units, so a tolerance
            // meant for Dist must be squared before the two are compared.
            NeedLike(a, b, "SquareDist");
            return a.SquareDist(b);
          },
          py::arg("m"), "The square of the Frobenius norm of this - m.")
      .def("Normalize", &Mat::Normalize, py::arg("tol") = kTol,
           "Divides by the Frobenius norm; false (unchanged) when that is at most tol.")
      .def("GetMax", &Mat::GetMax, py::arg("largest") = true,
           "Largest element (from -1e307) when largest, else smallest (from 1e307).")
      .def(
          "Tr",
          [](Mat const& mt) {
            // The check sets a minimum size, so larger matrices are accepted, and a non-square one
            // as well when it has at least three rows and three columns. It also turns away a
            // matrix that has dimensions but no elements.
            NeedBlock(mt, 3, 3, "Tr");
            return mt.Tr();
          },
          "(0,0) + (1,1) + (2,2); the matrix must be at least 3 x 3.")
      .def("IsZero", &Mat::IsZero, py::arg("tol") = kTol,
           "The first three stored elements are within tol of 0.")
      .def("IsUnitary", py::overload_cast<double>(&Mat::IsUnitary, py::const_),
           py::arg("tol") = kTol, "|Prod(this, this) - 1| <= tol, or |Norm() - 1| <= tol.")
      .def(
          "IsOrtho",
          [](Mat const& a, Mat const& b, double tol) {
            // Element-wise orthogonality rests on the same pairing as Prod and therefore needs the
            // same guard. The tolerance applies to the plain product: neither matrix is
            // normalised, so large entries make the test stricter and small ones looser.
            NeedLike(a, b, "IsOrtho");
            return a.IsOrtho(b, tol);
          },
          py::arg("m"), py::arg("tol") = kTol, "|Prod(this, m)| <= tol.")
      .def("IsInteger", &Mat::IsInteger, "Every element within 1e-10 of an integer.")
      .def("EqualsTo", &Mat::EqualsTo, py::arg("m"),
           "Same element count and every element within 1e-10.")
      .def("__ne__", [](Mat const& a, Mat const& b) { return a != b; })
      .def(
          "__eq__", [](Mat const& a, double x) { return a == x; }, py::arg("x"),
          "Norm test: for |x| < 1e-10 SquareNorm() < 1e-10, else |Norm() - x| <= 1e-10.")
      .def(
          "__ne__", [](Mat const& a, double x) { return a != x; }, py::arg("x"),
          "For |x| < 1e-10 SquareNorm() > 1e-10, else Norm() != x exactly.")
      .def("FindNonZeroRow", &Mat::FindNonZeroRow,
           "0-based index of the first row with squared norm above 1e-10; -1 when none.")
      .def(
          "GetAnyNonCollinear",
          [](Mat const& mt) {
            // The flag has to be read before the matrix: when ok is false the matrix is a plain
            // copy and therefore still collinear with this one.
            Mat out;
            const bool ok = mt.GetAnyNonCollinear(out);
            return py::make_tuple(ok, out);
          },
          "(ok, a copy changed so as not to be collinear with this matrix); ok false, with "
          "the plain copy, when no element is above 1e-10.")
      .def(
          "SetRow",
          [](Mat& mt, int i, Mat const& row) {
            // SetRow counts rows from 0 while GetRow counts from 1, so a row written with
            // SetRow(0, m) is read back with GetRow(1). The text in the error message names the
            // base that applies.
            Index(i, mt.NRows(), "row (0-based)");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "SetRow");
            mt.SetRow(i, row);
          },
          py::arg("i"), py::arg("m"),
          "Row i (0-based) = m's first stored elements, as many as this has columns.")
      .def(
          "GetRow",
          [](Mat const& mt, int i) {
            // The index is shifted to 0-based for the check, and the message says so: GetRow(0) on
            // a matrix of three rows reports "row (1-based) - 1 must be in 0..2, got -1". The
            // library call further down still receives the original 1-based number.
            Index(i - 1, mt.NRows(), "row (1-based) - 1");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "GetRow");
            // The output is created with the full width of the row before the call, so GetRow
            // finds room for one element per column.
            Mat out(1, mt.NCols());
            mt.GetRow(i, out);
            return out;
          },
          py::arg("i"), "Row i (1-based) as a 1 x columns matrix.")
      .def(
          "SetColumn",
          [](Mat& mt, int j, SMat const& v) {
            // Columns are 1-based here, in contrast to SetCol. Checking the index before the row
            // count means that a bad column raises IndexError even when the matrix also has too
            // many rows.
            Index(j - 1, mt.NCols(), "column (1-based) - 1");
            // The source is a vector with three components, so a fourth row would have nothing to
            // take its value from. With fewer rows the leading components are used: a 2 x n matrix
            // receives x and y.
            if (mt.NRows() > 3) throw py::value_error("SetColumn(SMat): at most 3 rows");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "SetColumn");
            mt.SetColumn(j, v);
          },
          py::arg("j"), py::arg("v"), "Column j (1-based) = v's components, one per row.")
      .def(
          "SetColumn",
          [](Mat& mt, int j, Mat const& c) {
            // As in the overload for vectors the column is 1-based. The number of rows is not
            // limited to three, since the source is a matrix; pybind11 selects the overload by the
            // type of the second argument.
            Index(j - 1, mt.NCols(), "column (1-based) - 1");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "SetColumn");
            // The source may be wider or taller than needed; it has to offer at least one element
            // in its first column for each row of this matrix. A 4 x 2 matrix can thus fill a
            // column of a 3-row one, with its last row unused.
            NeedBlock(c, mt.NRows(), 1, "SetColumn source");
            mt.SetColumn(j, c);
          },
          py::arg("j"), py::arg("m"), "Column j (1-based) = m's first column.")
      .def(
          "SetCol",
          [](Mat& mt, int j, SMat const& v) {
            // This setter counts columns from 0, so SetCol(0, v) and SetColumn(1, v) address the
            // same column. Exchanging one for the other in calling code needs a shift of the
            // index.
            Index(j, mt.NCols(), "column (0-based)");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "SetCol");
            mt.SetCol(j, v);
          },
          py::arg("j"), py::arg("v"), "Column j (0-based) = v's components (at most 3 rows).")
      .def(
          "GetColumn",
          [](Mat const& mt, int j) {
            // The 1-based number goes to the library unchanged after the shifted check. NeedBlock
            // follows because the column is gathered from each row, the last one included, so the
            // whole buffer has to exist.
            Index(j - 1, mt.NCols(), "column (1-based) - 1");
            NeedBlock(mt, mt.NRows(), mt.NCols(), "GetColumn");
            // The target has its rows x 1 shape from the start, one slot per row for the call to
            // fill.
            Mat out(mt.NRows(), 1);
            mt.GetColumn(j, out);
            return out;
          },
          py::arg("j"), "Column j (1-based) as a rows x 1 matrix.")
      .def(
          "SelectCol",
          [](Mat& mt, Mat const& src, int j) {
            // The value -1 is a mode and not a column, so it skips the range test. In that mode
            // the source is read linearly from its beginning: for a 3 x 4 matrix these are
            // elements 0, 1 and 2, which lie in the first row.
            if (j != -1) Index(j - 1, src.NCols(), "column (1-based) - 1");
            // Asking for at least one column is what makes the -1 mode work: with one column or
            // more, a full buffer holds no fewer elements than the matrix has rows, and rows is
            // the number of elements read.
            NeedBlock(src, src.NRows(), std::max(1, src.NCols()), "SelectCol source");
            // An empty target passes because the library gives it the needed size; one that
            // already holds elements must have the exact shape. The temporary Mat is built without
            // a buffer and serves only to carry the dimensions into IsLike.
            if (mt.GetCount() && !mt.IsLike(Mat(src.NRows(), 1, false)))
              throw py::value_error("SelectCol: this must be empty or m.rows x 1");
            mt.SelectCol(src, j);
          },
          py::arg("m"), py::arg("j"),
          "This (sized m.rows x 1 when empty) = column j (1-based) of m; j = -1 takes m's "
          "first rows linear elements.")
      .def(
          "SelectCol",
          [](Mat& mt, Mat const& src, int a, int b, int c) {
            // The loop checks the numbers one by one and raises at the first bad one. They need
            // not be ascending or distinct: (3, 1, 1) passes and repeats a column in the result.
            for (int j : {a, b, c}) Index(j - 1, src.NCols(), "column (1-based) - 1");
            NeedBlock(src, src.NRows(), src.NCols(), "SelectCol source");
            // The target must be empty or have one row per source row and three columns. A target
            // of another shape is refused and not resized, so its contents survive a mistaken
            // call.
            if (mt.GetCount() && !mt.IsLike(Mat(src.NRows(), 3, false)))
              throw py::value_error("SelectCol: this must be empty or m.rows x 3");
            mt.SelectCol(src, a, b, c);
          },
          py::arg("m"), py::arg("a"), py::arg("b"), py::arg("c"),
          "This (sized m.rows x 3 when empty) gets in row k the columns a, b, c of m's row k "
          "(1-based).")
      .def(
          "SelectCol",
          [](Mat& mt, Mat const& src, int a, int b, int c, int d) {
            // The form for four columns applies the same checks to four numbers and expects a
            // target of m.rows x 4 or an empty one. It is chosen by the number of arguments alone,
            // so a forgotten column leads to the form for three without an error about the count.
            for (int j : {a, b, c, d}) Index(j - 1, src.NCols(), "column (1-based) - 1");
            NeedBlock(src, src.NRows(), src.NCols(), "SelectCol source");
            if (mt.GetCount() && !mt.IsLike(Mat(src.NRows(), 4, false)))
              throw py::value_error("SelectCol: this must be empty or m.rows x 4");
            mt.SelectCol(src, a, b, c, d);
          },
          py::arg("m"), py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"))
      .def(
          "Cols",
          [](Mat& mt, Mat const& src, int from, int to) {
            // The starting column is tested first because the next check computes its limit from
            // it.
            Index(from - 1, src.NCols(), "from (1-based) - 1");
            // The width is tested in place of the end: to - from must lie in 0..columns - from.
            // With five columns and from = 2 that allows 0..3, so to may be 2..5. One test thus
            // rejects a reversed range, where the difference is negative, and an end beyond the
            // last column.
            Index(to - from, src.NCols() - from + 1, "to - from");
            NeedBlock(src, src.NRows(), src.NCols(), "Cols source");
            // Both ends belong to the range, hence the + 1: columns 2..4 need a target with three
            // columns. As in SelectCol an empty target is sized by the library, and the bufferless
            // temporary only carries the expected shape.
            if (mt.GetCount() && !mt.IsLike(Mat(src.NRows(), to - from + 1, false)))
              throw py::value_error("Cols: this must be empty or m.rows x (to - from + 1)");
            mt.Cols(src, from, to);
          },
          py::arg("m"), py::arg("from"), py::arg("to"),
          "This (sized m.rows x (to - from + 1) when empty) = columns from..to of m.")
      .def(
          "Cols",
          [](Mat& mt, int at, Mat const& src, int from, int to) {
            // This overload writes into a larger matrix at a given position, so the source range
            // is validated first, just as in the form without at, and the position afterwards.
            Index(from - 1, src.NCols(), "from (1-based) - 1");
            Index(to - from, src.NCols() - from + 1, "to - from");
            NeedBlock(src, src.NRows(), src.NCols(), "Cols source");
            if (mt.GetCount()) {
              // The limit counts the possible starting columns: a target of 6 columns receiving
              // from..to of width 3 has to - from = 2, so at - 1 lies in 0..3 and at in 1..4, the
              // last start covering columns 4, 5 and 6. When the block is wider than the target
              // the limit drops to 0 or less and every position is refused.
              Index(at - 1, mt.NCols() - (to - from), "at (1-based) - 1");
              if (mt.NRows() != src.NRows()) throw py::value_error("Cols: the row counts differ");
              NeedBlock(mt, mt.NRows(), mt.NCols(), "Cols");
            } else if (at != 1) {
              // An empty target will take the source's dimensions, so the fit is measured against
              // the source's columns instead of its own. Position 1 needs no test, because the
              // range was already shown to lie within the source and so is no wider than the
              // future target.
              Index(at - 1, src.NCols() - (to - from), "at (1-based) - 1");
            }
            mt.Cols(at, src, from, to);
          },
          py::arg("at"), py::arg("m"), py::arg("from"), py::arg("to"),
          "Columns from..to of m copied into this from column at (1-based); this takes m's "
          "dimensions when empty.")
      .def(
          "GetMinor",
          [](Mat const& mt, int r0, int r1, int c0, int c1) {
            Mat out;
            // Bad bounds are let through on purpose: the library answers them with an empty
            // matrix, and an exception here would change that result. The buffer is therefore
            // examined only when the bounds select a real block. For a 3 x 3 matrix (0, 1, 1, 2)
            // selects a 2 x 2 block, while (1, 0, 0, 0) is reversed and comes back empty.
            if (r0 >= 0 && c0 >= 0 && r0 <= r1 && c0 <= c1 && r1 < mt.NRows() && c1 < mt.NCols())
              NeedBlock(mt, mt.NRows(), mt.NCols(), "GetMinor");
            mt.GetMinor(r0, r1, c0, c1, out);
            return out;
          },
          py::arg("r0"), py::arg("r1"), py::arg("c0"), py::arg("c1"),
          "The block rows r0..r1, columns c0..c1 (0-based, inclusive); an empty matrix when the "
          "bounds are reversed or outside.")
      .def(
          "ToZero",
          [](Mat& mt, Mat const& src) {
            // The lower limit of 1 for both dimensions makes a source without rows or columns fail
            // here, since the formula reads column 0 of a row and subtracts it from the others. A
            // row (1, 4, 6) becomes (3, 5).
            NeedBlock(src, std::max(1, src.NRows()), std::max(1, src.NCols()), "ToZero source");
            // The reference column disappears, so a 3 x 4 source needs a 3 x 3 target or an empty
            // one. A target shaped like the source is refused.
            if (mt.GetCount() && !mt.IsLike(Mat(src.NRows(), src.NCols() - 1, false)))
              throw py::value_error("ToZero: this must be empty or m.rows x (m.columns - 1)");
            mt.ToZero(src);
          },
          py::arg("m"), "(i, j) = m(i, j + 1) - m(i, 0).")
      .def("OrthogonalInverse", &Mat::OrthogonalInverse,
           "For a square [R t; 0 1] rigid transform: [R^T -R^T t; 0 1]. Non-square: unchanged.")
      .def(
          "FindRotation",
          [](Mat& mt, double phi, Mat const& axis) {
            // The axis is judged by its element count and not by its shape, so a 3 x 1 column, a 1
            // x 3 row and a longer matrix are all accepted, with the first three elements in use.
            if (axis.GetCount() < 3) throw py::value_error("FindRotation: axis needs 3 elements");
            if (!mt.IsSquare() || mt.NRows() < 3)
              throw py::value_error("FindRotation: expected a square matrix of at least 3 x 3");
            // The rotation is written into the existing matrix, so its buffer must be complete; a
            // square shape without elements would pass the test above. Because the axis is not
            // normalised by the library, the caller has to supply a unit vector to get a pure
            // rotation.
            NeedBlock(mt, mt.NRows(), mt.NCols(), "FindRotation");
            mt.FindRotation(phi, axis);
          },
          py::arg("phi"), py::arg("axis"),
          "Rotation by phi about the first three elements of axis (not normalised), embedded "
          "into this matrix.")
      .def(
          "LUDecompose",
          [](Mat& mt) {
            // The library numbers pivots from 1, so the array gets one slot more than there are
            // rows and slot 0 stays unused. For a 3 x 3 matrix that is four slots. The max keeps
            // the size valid should the row count be negative, and one slot is present even for an
            // empty matrix.
            std::vector<int> piv(std::max(0, mt.NRows()) + 1, 0);
            double d = 1;
            const bool ok = mt.LUDecompose(piv.data(), d);
            // Dropping the unused slot gives Python one pivot per row, where list position 0
            // belongs to step 1. The values themselves remain 1-based row numbers. The matrix has
            // been overwritten by its factors at this point, and after a false result it should
            // not be taken for the original.
            piv.erase(piv.begin());
            return py::make_tuple(ok, piv, d);
          },
          "LU in place (Crout, implicit partial pivoting): (ok, pivots 1..n, parity d); false "
          "for a zero row or a non-square matrix.")
      .def(
          "GetAnySolution",
          [](Mat const& mt, double x) {
            // The first row supplies the coefficients, so one row and one column are the least
            // that can be solved. The solution gets one entry per column: for the row (0, 2) and x
            // = 6 it is 2 x 1, and its second entry has to be 3.
            NeedBlock(mt, 1, 1, "GetAnySolution");
            Mat out(mt.NCols(), 1);
            const bool ok = mt.GetAnySolution(x, out);
            return py::make_tuple(ok, out);
          },
          py::arg("x"),
          "(ok, y): one solution of sum c_j y_j = x, c the first row; false (y[0] = 1) when no "
          "coefficient is above 1e-10.")
      .def("Load", &Mat::Load, py::arg("path"),
           "Reads element-count doubles (column-major, no header): 1, -1 read failure, 0 "
           "cannot open.")
      .def("Send2F", &Mat::Send2F, py::arg("dir"), py::arg("name"), py::arg("size") = 56,
           "Writes dir/name, column-major; the number of elements written (0 on failure or "
           "when the joined path does not fit in size characters).");

  // Naming Mat as the base repeats what the registration of the class stated; it does not set up
  // the inheritance again. The members of Mat stay reachable from a Mat3 in Python, among them
  // those that change the dimensions, so the wrappers below check the shape on each call and do
  // not trust the type.
  auto mat3 = py::reinterpret_borrow<py::class_<Mat3, Mat>>(m.attr("Mat3"));
  // A Mat3 resized through the members of Mat is no longer 3 x 3: refused here.
  mat3.def(
          "E",
          [](Mat3 const& t, int i, int j) {
            // The shape is tested ahead of the indices, so a matrix that is too small raises
            // ValueError even when an index is wrong as well. Both indices are 0-based, unlike
            // those of GetElement, which a Mat3 inherits.
            NeedBlock(t, 3, 3, "E");
            return t.E(Axis3(i), Axis3(j));
          },
          py::arg("i"), py::arg("j"), "Element (i, j), 0-based.")
      .def(
          "GetRowVector",
          [](Mat3 const& t, int i) {
            // The result is a vector made from the row, and changing it does not write back into
            // the matrix. The inherited GetRow differs in two ways: it counts from 1 and returns a
            // 1 x 3 matrix.
            NeedBlock(t, 3, 3, "GetRowVector");
            return t.GetRowVector(Axis3(i));
          },
          py::arg("i"), "Row i (0-based) as a vector.")
      .def(
          "GetColumnVector",
          [](Mat3 const& t, int j) {
            // The Python name differs from the library's so that GetColumn keeps its inherited
            // meaning, 1-based with a matrix as the result. GetColumnVector(0) holds the same
            // numbers as GetColumn(1).
            NeedBlock(t, 3, 3, "GetColumnVector");
            return t.GetColumn(Axis3(j));
          },
          py::arg("j"), "Column j (0-based) as a vector (GetColumn(j) of the library).")
      .def(
          "Transform",
          [](Mat3 const& t, Pair const& p) {
            // The point enters with a third component of 1, so the third column acts as a
            // translation. With the rows (1, 0, 5), (0, 1, 7) and (0, 0, 1) the pair (2, 3)
            // becomes (7, 10, 1). The third component is part of the result and is not divided
            // out.
            NeedBlock(t, 3, 3, "Transform");
            return t.Transform(FromPair(p));
          },
          py::arg("p"), "M (p.x, p.y, 1).");

  // --- H ----------------------------------------------------------------------------------
  using Cx = std::complex<double>;
  // Python's complex numbers arrive as std::complex, which pybind11/complex.h converts; the
  // lambdas then rebuild each one as a Z from its real and imaginary parts. That extra step is why
  // these constructors and Set are wrapped and not bound by pointer.
  auto h = py::reinterpret_borrow<py::class_<H>>(m.attr("H"));
  h.def(py::init([](SMat const& v) { return H(v); }), py::arg("v"), "The pure quaternion (0, v).")
      .def(py::init([](Mat3 const& t) {
             // The check has to run before the object is built, which is why this constructor is a
             // factory lambda: a plain py::init would hand the matrix to the library directly,
             // even one that had been resized.
             NeedBlock(t, 3, 3, "H(Mat3)");
             return H(t);
           }),
           py::arg("m"), "FromRotationMatrix(m).")
      .def(py::init<SMat const&, SMat const&, SMat const&>(), py::arg("xAxis"), py::arg("yAxis"),
           py::arg("zAxis"), "FromAxes: the orientation whose matrix has these three columns.")
      .def(py::init([](Cx a) { return H(Z(a.real(), a.imag())); }), py::arg("a"),
           "(a.real, a.imag, 0, 0).")
      .def(py::init([](Cx a, Cx b) { return H(Z(a.real(), a.imag()), Z(b.real(), b.imag())); }),
           py::arg("a"), py::arg("b"), "(a.real, a.imag, b.real, b.imag).")
      .def(
          "Set", [](H& q, Cx a, Cx b) { q.Set(Z(a.real(), a.imag()), Z(b.real(), b.imag())); },
          py::arg("a"), py::arg("b"), "(w, x) := a, (y, z) := b.")
      .def(
          "Get",
          [](H const& q) {
            // The two outputs are converted back field by field, re and im, to mirror the way Set
            // takes them. The tuple from Get can therefore be unpacked straight into a call of
            // Set.
            Z a, b;
            q.Get(a, b);
            return py::make_tuple(Cx(a.re, a.im), Cx(b.re, b.im));
          },
          "(complex(w, x), complex(y, z)).")
      .def("SetVector", &H::SetVector, py::arg("v"), "Replaces the vector part; w stays.")
      .def("GetScalar", &H::GetScalar)
      .def("GetVector", py::overload_cast<>(&H::GetVector, py::const_))
      .def("__getitem__",
           [](H const& q, int i) { return q[static_cast<uint64_t>(Index(i, 4, "H index"))]; })
      .def("__setitem__",
           [](H& q, int i, double v) { q[static_cast<uint64_t>(Index(i, 4, "H index"))] = v; })
      .def("swap", &H::swap, py::arg("q"), "Exchanges the two quaternions.")
      .def("IsNaN", &H::IsNaN, "Any component is NaN.")
      .def("__ne__", [](H const& a, H const& b) { return a != b; })
      .def("orientationEquals", &H::orientationEquals, py::arg("q"), py::arg("tol"),
           "1 - d^2 < tol, d the dot product.")
      .def("__truediv__", [](H const& a, double s) { return a / s; })
      .def("__rmul__", [](H const& a, double s) { return a * s; })
      .def("Exp", &H::Exp,
           "exp of the pure quaternion (0, v): (cos t, sin t v / t), t = |v| (w not read).")
      .def("Log", &H::Log, "Inverse of Exp for a unit quaternion: (0, t v / sin t), t = acos(w).")
      .def(
          "GetAxis",
          [](H const& q) {
            // The axis comes back as an independent vector. The fallback (1, 0, 0) means that the
            // result does not tell a zero vector part from a real x axis; GetVector shows the
            // difference.
            SMat a;
            q.GetAxis(a);
            return a;
          },
          "The normalised vector part; (1, 0, 0) when it is zero.")
      .def("SetAngle", &H::SetAngle, py::arg("angle"),
           "Keeps GetAxis and sets w = cos(angle / 2), vector = sin(angle / 2) axis.")
      .def("FromAxes", py::overload_cast<SMat const&, SMat const&, SMat const&>(&H::FromAxes),
           py::arg("xAxis"), py::arg("yAxis"), py::arg("zAxis"),
           "The orientation whose matrix has these three columns.")
      .def(
          "ToAxes",
          [](H const& q) {
            // Three separate outputs are gathered into one tuple in the order x, y, z axis, which
            // is also the argument order of FromAxes, so the tuple can be passed on with a star.
            SMat a, b, c;
            q.ToAxes(a, b, c);
            return py::make_tuple(a, b, c);
          },
          "The three columns of ToRotationMatrix.");

  // --- Frame ------------------------------------------------------------------------------
  auto frame = py::reinterpret_borrow<py::class_<Frame>>(m.attr("Frame"));
  // Several axis numbers of this class are unsigned char in the library. Where that matters the
  // wrappers check the Python integer with Axis3 and cast afterwards, because a narrowing cast
  // keeps only the low eight bits. The indices are 0-based throughout, with axis 2 as the normal
  // in the plane-like members.
  frame
      .def(py::init<unsigned char>(), py::arg("unset"),
           "An unset frame: origin and all three axes (0,0,0), not valid. The argument is not "
           "used.")
      .def("Copy", py::overload_cast<Frame const&>(&Frame::Copy), py::arg("f"),
           "Copies the geometry and stamps.")
      .def("Replicate", &Frame::Replicate, py::arg("f"),
           "Copies the geometry (twelve doubles) and stamps this frame.")
      .def("CopyOrientation", &Frame::CopyOrientation, py::arg("f"), "The three axes only.")
      .def("Discard", &Frame::Discard,
           "Removes the most recent state without restoring it; true when it differed.")
      .def("GetStackSize", &Frame::GetStackSize, "Capacity of the storage; -1 before any.")
      .def(
          "AttachStack",
          [](Frame& f, int size) {
            // Only the upper side is limited, to keep a mistaken size from requesting a huge
            // allocation. Negative sizes go through deliberately, since they select the initial
            // capacity set by SetInitialStackSize. The storage is new, so states saved earlier are
            // not carried over.
            if (size > 1000000) throw py::value_error("AttachStack: at most 1000000 states");
            f.AttachStack(size);
          },
          py::arg("size"), "Fresh storage of size states (negative: the initial capacity).")
      .def("PopDifferent", &Frame::PopDifferent,
           "Restores and removes the most recent state only when it differs; true when it did.")
      .def(
          "SetInitialStackSize",
          [](Frame& f, int size) {
            // The library takes a short, whose guaranteed range ends at 32767; the limit of 30000
            // keeps the cast below from changing the number. The setting affects storage attached
            // later without a size of its own.
            if (size < 0 || size > 30000)
              throw py::value_error("SetInitialStackSize: expected 0..30000");
            f.SetInitialStackSize(static_cast<short>(size));
          },
          py::arg("size"),
          "Capacity used when storage is attached without an explicit size (default 1).")
      .def("ResetStack", &Frame::ResetStack, "Forgets every saved state.")
      .def(
          "GetState",
          [](Frame const& f, int i) -> py::object {
            // The library returns a pointer into the frame's own storage, or null when there is no
            // such state. The pointer is not handed to Python: the copy made below stays valid
            // when the stack is popped, reset or attached anew, and editing it does not alter the
            // saved state. The return type is spelled out because None and a frame are different
            // types to the compiler.
            Frame* s = f.GetState(i);
            if (!s) return py::none();
            return py::cast(Frame(*s));
          },
          py::arg("i"), "A copy of the i-th saved state from the top; None when there is none.")
      .def(
          "GetAxis",
          [](Frame const& f, int i, Ray& out) {
            // The caller's ray is overwritten in place. The lambda's return type is deduced by
            // value, so the returned ray is a second object with the same contents, and later
            // changes to one do not show in the other.
            f.GetAxis(Axis3(i), out);
            return out;
          },
          py::arg("i"), py::arg("out"),
          "The line through the origin along axis i, written into out (and returned).")
      .def(
          "GetPlane",
          [](Frame const& f, int i) {
            // The same class describes lines and planes: for a plane the origin is a point on it
            // and the direction is its normal. Members such as PlaneIncident and GetPlaneEquation
            // read the result that way, while the distance members of Ray would treat it as a line
            // along the normal.
            Ray r;
            f.GetPlane(Axis3(i), r);
            return r;
          },
          py::arg("i"), "The plane through the origin with normal axis i (a ray read as a plane).")
      .def(
          "SetAxis",
          [](Frame& f, int i, double x, double y, double z) {
            // Checking before the cast matters here: 256 cast to unsigned char is 0 and would
            // overwrite the first axis without a sign of error. The components are stored for that
            // axis alone, so the caller has to restore orthogonality with one of the Init members
            // if the others no longer fit.
            return f.SetAxis(static_cast<unsigned char>(Axis3(i)), x, y, z);
          },
          py::arg("i"), py::arg("x"), py::arg("y"), py::arg("z"),
          "As SetAxis(i, v), always stamping.")
      .def("SetAxisRay", &Frame::SetAxisRay, py::arg("i"), py::arg("r"), py::arg("complete"),
           "Origin := the ray's point, axis i := its direction, completed right-handed when "
           "complete.")
      .def(
          "GetMatrix",
          [](Frame const& f) {
            // The matrix is created as 3 x 3 before the call and filled with the axes as columns,
            // so element (row, column) is component row of axis column. The origin is not part of
            // it; GetTransform returns both.
            Mat out(3, 3);
            f.GetMatrix(out);
            return out;
          },
          "A as a 3 x 3 matrix (axes as columns).")
      .def("ResetOrientation", &Frame::ResetOrientation, "Identity axes, origin kept.")
      .def("MakeInvalid", &Frame::MakeInvalid, "All three axes (0,0,0).")
      .def(
          "Define",
          [](Frame& f, SMat const& p0, int i, SMat const& p1) {
            if (i < 0 || i > 255) return false;
            return f.Define(p0, static_cast<unsigned char>(i), p1);
          },
          py::arg("p0"), py::arg("i"), py::arg("p1"),
          "Origin p0 and axis i along p1 - p0, completed; false for i >= 3 or a too short p1 - "
          "p0.")
      .def("Init", py::overload_cast<int, bool>(&Frame::Init), py::arg("i"), py::arg("rightHanded"),
           "Axis i := axis j x axis k (negated when not rightHanded), not normalised.")
      .def("Init", py::overload_cast<int, int, bool>(&Frame::Init), py::arg("first"),
           py::arg("second"), py::arg("rightHanded"),
           "Keeps axis first, makes second orthogonal and unit, rebuilds the third.")
      .def(
          "InitInOrder",
          [](Frame& f, int a, int b, int c) {
            // The three numbers are checked before the library is entered, so a bad one leaves the
            // frame untouched. C++ does not fix the order in which arguments are evaluated, so
            // with several bad numbers the one named in the message is not determined.
            f.InitInOrder(static_cast<unsigned char>(Axis3(a)),
                          static_cast<unsigned char>(Axis3(b)),
                          static_cast<unsigned char>(Axis3(c)));
          },
          py::arg("first"), py::arg("second"), py::arg("third"),
          "Normalises axis first, orthogonalises and normalises second, then Init(first, second, "
          "true). Nothing when first equals second or third.")
      .def("SetAxes", py::overload_cast<int, SMat, int, SMat, bool>(&Frame::SetAxes), py::arg("a"),
           py::arg("va"), py::arg("b"), py::arg("vb"), py::arg("rightHanded") = true,
           "Axes a and b from va and vb, the third rebuilt; false, untouched, for bad input.")
      .def(
          "SetAxes",
          [](Frame& f, int k, std::tuple<SMat, SMat, SMat> const& v, bool rh) {
            // The library wants three adjacent vectors, so the tuple is copied into an array. The
            // entry at position k is not used in the computation but must still be a vector for
            // the tuple to convert. With k = 0 axis 0 is rebuilt from entries 1 and 2.
            const SMat a[3] = {std::get<0>(v), std::get<1>(v), std::get<2>(v)};
            return f.SetAxes(k, a, rh);
          },
          py::arg("k"), py::arg("v"), py::arg("rightHanded") = true,
          "Rebuilds axis k (mod 3) from the other two of the three vectors v.")
      .def(
          "SetAxes",
          [](Frame& f, Mat const& mt) {
            // Since the check asks for at least 3 x 3, a 4 x 4 homogeneous matrix is accepted too
            // and contributes its upper-left block. Its translation is ignored; the origin of the
            // frame stays as it was.
            NeedBlock(mt, 3, 3, "SetAxes");
            f.SetAxes(mt);
          },
          py::arg("m"), "Axis i := column i of m (rows 0..2).")
      .def("LookAt", &Frame::LookAt, py::arg("target"), py::arg("up"), py::arg("toward") = true,
           "Axis 2 towards target (away when not toward), axis 1 from up, right-handed.")
      .def("Align", &Frame::Align, py::arg("v"),
           "Keeps axis 2 and turns axis 0 towards the part of v orthogonal to it.")
      .def("Normalize", &Frame::Normalize, "Normalises the three axes.")
      .def(
          "makeAxisOrtho",
          [](Frame& f, int a, int b) {
            return f.makeAxisOrtho(static_cast<unsigned char>(Axis3(a)),
                                   static_cast<unsigned char>(Axis3(b)));
          },
          py::arg("a"), py::arg("b"), "Axis a made orthogonal to axis b.")
      .def(
          "normalizeAxis",
          [](Frame& f, int a) { return f.normalizeAxis(static_cast<unsigned char>(Axis3(a))); },
          py::arg("a"),
          "Axis a normalised; stamps only when a component changed by more than 1e-10. False when "
          "the axis is too short.")
      .def("SwapAxes", &Frame::SwapAxes, py::arg("a"), py::arg("b"),
           "Exchanges two axes; nothing for equal indices or one outside 0..2.")
      .def(
          "SwapDirection",
          [](Frame& f, int i) { f.SwapDirection(static_cast<unsigned char>(Axis3(i))); },
          py::arg("i"), "Negates axis i.")
      .def(
          "Reflect", [](Frame& f, int i) { f.Reflect(Axis3(i)); }, py::arg("i"), "Negates axis i.")
      .def("SwapOrientation", &Frame::SwapOrientation, "Negates axis 2.")
      .def("Mirror", &Frame::Mirror, py::arg("plane"), py::arg("keepHandedness"),
           "Reflects the frame in the plane; with keepHandedness axis 2 is negated afterwards.")
      .def("IsPositive", &Frame::IsPositive, "GetOrientation().")
      .def(
          "FindStdAxis",
          [](Frame const& f, int i) {
            // The flag starts as false so that the answer for an axis that lies along no
            // coordinate axis is (-1, False). An axis (0, -1, 0) gives (1, False), so the second
            // value can be interpreted only after the first is known not to be -1.
            bool positive = false;
            const int c = f.FindStdAxis(static_cast<unsigned char>(Axis3(i)), positive);
            return py::make_tuple(c, positive);
          },
          py::arg("i"),
          "(the first global coordinate axis i lies along, its sign); (-1, False) when none.")
      .def(
          "GetStdOrientation", [](Frame const& f) { return int(f.GetStdOrientation()); },
          "Which global direction axis 2 takes for standard axes: 0 none, 1 +Z, 2 -Z, 3 +X, 4 "
          "-X, 5 +Y, 6 -Y.")
      .def("__ne__", [](Frame const& a, Frame const& b) { return a != b; })
      .def("IsSame", &Frame::IsSame, py::arg("f"), py::arg("tol"),
           "Origins and axes 0 and 1 within tol (at least 1e-10); axis 2 is not compared.")
      .def("IsSameOrientation", &Frame::IsSameOrientation, py::arg("f"), py::arg("tol"),
           "Axes 0 and 1 componentwise within tol.")
      .def("IsIdentityOrientation", &Frame::IsIdentityOrientation, py::arg("tol") = kIdentityTol,
           "IsIdentity(tol) without the origin test.")
      .def("Translate", py::overload_cast<double, double, double>(&Frame::Translate), py::arg("dx"),
           py::arg("dy"), py::arg("dz"))
      .def("Translate", py::overload_cast<double, int>(&Frame::Translate), py::arg("d"),
           py::arg("i"), "Along axis i by d.")
      .def("RotateLoc", py::overload_cast<SMat const&, double>(&Frame::RotateLoc), py::arg("axis"),
           py::arg("angle"), "Rotate(axis, angle) with a local axis.")
      .def("RotateLoc", py::overload_cast<Ray const&, double>(&Frame::RotateLoc), py::arg("line"),
           py::arg("angle"), "Turns the frame about a line given in local coordinates.")
      .def("RotateGlobal", &Frame::RotateGlobal, py::arg("i"), py::arg("angle"),
           "Turns origin and axes about global coordinate axis i through the global origin.")
      .def("ToFrame", py::overload_cast<Frame const&, SMat&>(&Frame::ToFrame, py::const_),
           py::arg("f"), py::arg("p"), "p from this frame's local coordinates to f's, in place.")
      .def("ToFrameVector", &Frame::ToFrameVector, py::arg("v"), py::arg("f"),
           "The same computation as ToFrame, in place.")
      .def("ToFrame", py::overload_cast<Frame const&, Ray&>(&Frame::ToFrame, py::const_),
           py::arg("f"), py::arg("r"))
      .def("ToGlobal", py::overload_cast<Frame&, bool>(&Frame::ToGlobal, py::const_), py::arg("g"),
           py::arg("keepHandedness"), "g from local to global, in place.")
      .def("ToLocal", py::overload_cast<Frame&, bool>(&Frame::ToLocal, py::const_), py::arg("g"),
           py::arg("keepHandedness"), "g from global to local, in place.")
      .def("__imul__", [](Frame& a, Frame const& b) -> Frame& { return a *= b; })
      .def("MultLeft", &Frame::MultLeft, py::arg("f"), "this := f this.")
      .def("__itruediv__", [](Frame& a, Frame const& b) -> Frame& { return a /= b; })
      .def(
          "ToMatrix",
          [](Frame const& f, Mat& out) {
            // The shape decides what is written, so it must be exactly one of the two. NeedBlock
            // alone would not do, as it accepts anything large enough, for example 3 x 4 or 5 x 5.
            if (!((out.NRows() == 3 && out.NCols() == 3) || (out.NRows() == 4 && out.NCols() == 4)))
              throw py::value_error("ToMatrix: expected a 3 x 3 or 4 x 4 matrix");
            NeedBlock(out, out.NRows(), out.NCols(), "ToMatrix");
            f.ToMatrix(out);
            // The caller's matrix has been filled in place. Because the deduced return type is a
            // value, Python receives a copy next to it, and the returned object is not the one
            // that was passed in.
            return out;
          },
          py::arg("m"), "Fills m (3 x 3: the axes; 4 x 4: with the origin) and returns it.")
      .def(
          "GetTransform",
          [](Frame const& f) {
            // The rotation part and the translation are returned separately. A local point p maps
            // to the global point A p + t, with the axes as the columns of A and the origin as t.
            Mat out(3, 3);
            SMat t;
            f.GetTransform(out, t);
            return py::make_tuple(out, t);
          },
          "(A as 3 x 3, the origin).")
      .def(
          "SetTransform",
          [](Frame& f, Mat const& t) {
            // The product T M needs exactly 4 x 4, so the dimensions are compared for equality;
            // NeedBlock then adds the test for missing elements.
            if (t.NRows() != 4 || t.NCols() != 4)
              throw py::value_error("SetTransform: expected 4 x 4");
            NeedBlock(t, 4, 4, "SetTransform");
            // The matrix is copied into a MatSq of order 4, which is what the call receives, so
            // the matrix given from Python is not altered. The copy must follow both checks, as it
            // reads sixteen elements.
            MatSq sq(4);
            sq.Copy(t);
            f.SetTransform(sq);
          },
          py::arg("T"), "Applies the 4 x 4 homogeneous transform T on the left: FromMatrix(T M).")
      .def(
          "Project",
          [](Frame const& f, SMat const& p) {
            // The height is requested through an optional pointer and starts at 0. For a frame
            // with standard axes at (10, 0, 0) the point (11, 2, 3) gives ((1, 2), 3): the origin
            // is subtracted before the components along the axes are taken.
            Point2D q;
            double hh = 0;
            f.Project(p, q, &hh);
            return py::make_tuple(ToPair(q), hh);
          },
          py::arg("p"), "((local x, local y), local z) of the point p.")
      .def(
          "ProjectVector",
          [](Frame const& f, SMat const& v) {
            // A vector has no position, so the frame's origin plays no part here, in contrast to
            // Project. The component along axis 2 is dropped and not reported.
            Point2D q;
            f.ProjectVector(v, q);
            return ToPair(q);
          },
          py::arg("v"), "(v . axis0, v . axis1).")
      .def(
          "To3D",
          [](Frame const& f, Pair const& q) {
            // The point is placed in the plane of axes 0 and 1, so applying Project to the result
            // gives the pair back with a height of 0 when the axes are orthonormal.
            SMat p;
            f.To3D(FromPair(q), p);
            return p;
          },
          py::arg("q"), "The global point of local (q.x, q.y, 0).")
      .def(
          "To3DEx",
          [](Frame const& f, Pair const& q, double z) {
            // Adds the height that To3D takes as 0. With standard axes and the origin (10, 0, 0),
            // the pair (1, 2) and z = 3 give (11, 2, 3), the reverse of the conversion done by
            // Project.
            SMat p;
            f.To3DEx(FromPair(q), z, p);
            return p;
          },
          py::arg("q"), py::arg("z"), "The global point of local (q.x, q.y, z).")
      .def("GetOrientationsDistance", &Frame::GetOrientationsDistance, py::arg("f"),
           "The angle in [0, pi] of the rotation between the two orientations.")
      .def("Combine", &Frame::Combine, py::arg("f1"), py::arg("f2"), py::arg("t"),
           "Interpolation: t = 0 gives f1, t = 1 gives f2.")
      .def("ToString", py::overload_cast<bool, bool>(&Frame::ToString, py::const_),
           py::arg("withTitle"), py::arg("withNewline"),
           "The title \"Frame: \" when withTitle. An identity orientation gives \"Identity\" or "
           "\"Loctn:%9.4f %9.4f %9.4f Orient: Identity\", then \"\\n\" when withNewline; otherwise "
           "a header line and a row per coordinate (origin, axis 0, axis 1, axis 2), whatever "
           "withNewline says.");

  // --- Ray --------------------------------------------------------------------------------
  auto ray = py::reinterpret_borrow<py::class_<Ray>>(m.attr("Ray"));
  // One class serves as a line, origin plus direction, and as a plane, point plus normal; which
  // reading applies depends on the member that is called. Parameters along a line are measured in
  // units of the direction, so they are lengths while the direction is normalised. Members that
  // leave a short direction unnormalised report it by returning false, and that result should be
  // looked at before the ray is used.
  ray.def(py::init<SMat const&>(), py::arg("dir"), "Origin (0,0,0), direction dir normalised.")
      .def(py::init<double, double, double>(), py::arg("dx"), py::arg("dy"), py::arg("dz"))
      .def_readwrite("kind", &Ray::kind, "Kind tag of the object-interface layer (-1 unset).")
      .def("Copy", py::overload_cast<Ray const&>(&Ray::Copy), py::arg("r"),
           "Copies origin, direction and the kind tag.")
      .def("Reset", &Ray::Reset, "Back to the state of Ray().")
      .def("SetOrigin", &Ray::SetOrigin, py::arg("x"), py::arg("y"), py::arg("z"))
      .def("GetDirection",
           [](Ray const& r) {
             // The direction is copied into a fresh vector, so changing it in Python does not turn
             // the ray.
             SMat d;
             r.GetDirection(d);
             return d;
           })
      .def("Invalidate", &Ray::Invalidate, "Direction (0,0,0).")
      .def(
          "DistEx",
          [](Ray const& r, SMat const& p) {
            // The foot is the point of the line nearest to p, and t its distance from the origin
            // along the direction. For the x axis and p = (3, 4, 0) the result is (4, (3, 0, 0),
            // 3). The parameter is negative when the foot lies behind the origin, because the line
            // extends both ways.
            SMat foot;
            double t = 0;
            const double d = r.DistEx(p, &foot, &t);
            return py::make_tuple(d, foot, t);
          },
          py::arg("p"), "(distance, foot, parameter of the foot).")
      .def(
          "SquareDist",
          [](Ray const& r, SMat const& p) {
            // The squared form of the same query, without the parameter: for the x axis and (3, 4,
            // 0) it returns 16 and the foot (3, 0, 0). A point on the line is its own foot.
            SMat foot;
            const double d = r.SquareDist(p, &foot);
            return py::make_tuple(d, foot);
          },
          py::arg("p"), "(squared distance from p to the line, the foot).")
      .def(
          "SquareDist",
          [](Ray const& r, Ray const& o) {
            SMat a, b;
            // The parameters start at kNoValue and the position at its unset code, so outputs the
            // library leaves alone can be told from computed ones. For parallel lines the nearest
            // points are not unique, and the unchanged parameters show that.
            double t[2] = {kNoValue, kNoValue};
            Ray::ELinePosn posn = Ray::ePosnNotSet;
            const double d = r.SquareDist(o, &a, &b, t, &posn);
            return py::make_tuple(d, a, b, t[0], t[1], int(posn));
          },
          py::arg("other"),
          "(squared distance, point on this, point on other, t on this, t on other, position); "
          "for parallel lines the parameters are not written (1e307).")
      .def(
          "DistT",
          [](Ray const& r, Ray const& o) {
            // The member called is Dist; DistT is a name of the Python side for the form that also
            // returns the parameters. The tuple has the layout of the SquareDist overload for
            // lines, with the distance in place of its square.
            SMat a, b;
            double t[2] = {kNoValue, kNoValue};
            Ray::ELinePosn posn = Ray::ePosnNotSet;
            const double d = r.Dist(o, &a, &b, t, &posn);
            return py::make_tuple(d, a, b, t[0], t[1], int(posn));
          },
          py::arg("other"), "Dist(other) with the parameters: (d, onThis, onOther, t0, t1, posn).")
      .def(
          "Intesect",
          [](Ray const& r, Ray const& o) {
            // The outputs are preset for the parallel case, in which the library returns the
            // position alone. The position should therefore be examined first: the point carries
            // no information when the parameters and the distance are still 1e307.
            SMat on;
            double t[2] = {kNoValue, kNoValue};
            double d = kNoValue;
            const int posn = int(r.Intesect(o, on, t, &d));
            return py::make_tuple(posn, on, t[0], t[1], d);
          },
          py::arg("other"),
          "(position, nearest point on this line, t on this, t on other, distance); for "
          "parallel lines nothing is written (1e307).")
      .def(
          "GetLineOrientation",
          [](Ray const& r, Ray const& o, double tol) { return int(r.GetLineOrientation(o, tol)); },
          py::arg("other"), py::arg("tol") = kTol,
          "Mutual position; for the same line, 5 (same origin) when no coordinate of the origins "
          "differs by tol or more, else 4 (coincident).")
      .def("IsCollinear", &Ray::IsCollinear, py::arg("other"),
           "Directions collinear (SMat::IsCollinear, 1e-10).")
      .def("IsCoinside", &Ray::IsCoinside, py::arg("other"),
           "The same line: collinear directions and the other origin on this line.")
      .def("IsComplanar", &Ray::IsComplanar, py::arg("other"),
           "|(d x e) . (other.origin - origin)| <= 1e-10.")
      .def("IsIncident", &Ray::IsIncident, py::arg("other"),
           "False unless the directions are orthogonal (|d . e| <= 1e-10); then true when the "
           "origins' difference is orthogonal (1e-10) to either direction.")
      .def("__eq__", [](Ray const& a, Ray const& b) { return a == b; })
      .def(
          "DistConical",
          [](Ray const& r, Ray const& o, double angle) {
            // The query is not symmetric in the two lines: the segment is perpendicular to the
            // other line and inclined to this one. Ends and parameters are listed with this line
            // first. The returned length tells whether they were written, and the preset
            // parameters make the same visible.
            SMat a, b;
            double t[2] = {kNoValue, kNoValue};
            const double d = r.DistConical(o, angle, &a, &b, t);
            return py::make_tuple(d, a, b, t[0], t[1]);
          },
          py::arg("other"), py::arg("angle"),
          "(length, end on this, end on other, t on this, t on other): the segment "
          "perpendicular to other making angle with this line; 1e307 or -1 as documented, "
          "nothing written then.")
      .def(
          "GetSegmentAtAngle",
          [](Ray const& r, Ray const& o, double angle, int posn) {
            SMat a, b;
            // The position is both an input and an output. A caller that already knows it from
            // SquareDist or Dist can pass that code and spare the library the classification; 0
            // leaves the classification to the call. The code is validated before it becomes an
            // enumeration value, and the position is returned as the last element.
            auto p = Code<Ray::ELinePosn>(posn, 5, "posn");
            const bool ok = r.GetSegmentAtAngle(o, angle, &a, &b, p);
            return py::make_tuple(ok, a, b, int(p));
          },
          py::arg("other"), py::arg("angle"), py::arg("posn") = 0,
          "(found, end on this, end on other, position); posn 0 asks for it to be computed.")
      .def(
          "DistConical",
          [](Ray const& r, SMat const& p, double angle) {
            // The apex is the end of the segment on the line. For a point at distance 4 from the
            // line and an angle of 30 degrees the length is 4 / sin(30) = 8, so the apex moves
            // away from the foot as the angle gets smaller.
            SMat apex;
            const double d = r.DistConical(p, angle, &apex);
            return py::make_tuple(d, apex);
          },
          py::arg("p"), py::arg("angle"),
          "(length of the segment from the line to p making angle with the direction, apex).")
      .def(
          "IntersectPlane",
          [](Ray const& r, SMat const& P, SMat const& N, double tol) {
            // The parameter is preset so that a line that does not meet the plane returns 1e307
            // along with false. For the x axis and the plane through (5, 0, 0) with normal (1, 0,
            // 0) the result is (True, (5, 0, 0), 5).
            SMat x;
            double t = kNoValue;
            const bool ok = r.IntersectPlane(P, N, x, &t, tol);
            return py::make_tuple(ok, x, t);
          },
          py::arg("P"), py::arg("N"), py::arg("tol") = kTol,
          "(met, point, parameter) with the plane through P with normal N.")
      .def("IntersectPlanes", &Ray::IntersectPlanes, py::arg("a"), py::arg("b"),
           "This becomes the line where the planes a and b meet; false, unchanged, when "
           "parallel.")
      .def("PassPlane", py::overload_cast<SMat const&, SMat const&, SMat const&>(&Ray::PassPlane),
           py::arg("p1"), py::arg("p2"), py::arg("p3"), "The plane through p1, p2, p3.")
      .def("PassPlane", py::overload_cast<Ray const&, SMat const&>(&Ray::PassPlane),
           py::arg("line"), py::arg("p"), "The plane through a line and a point.")
      .def("PlaneFromEquation", py::overload_cast<SMat const&, double>(&Ray::PlaneFromEquation),
           py::arg("n"), py::arg("d"), "The plane n . x = d.")
      .def(
          "PlaneFromEquation",
          [](Ray& r, double a, double b, double c, double d) {
            // The sign of d differs between the two overloads: with four numbers the constant
            // stands on the left side of the equation, with a vector on the right. The plane z = 5
            // is therefore (0, 0, 1, -5) here and ((0, 0, 1), 5) in the other form.
            return r.PlaneFromEquation(PlaneEqn(a, b, c, d));
          },
          py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"),
          "The plane a x + b y + c z + d = 0.")
      .def(
          "GetPlaneEquation",
          [](Ray const& r) {
            // The coefficients follow the convention of the four-number form of PlaneFromEquation
            // and can be passed back to it. With origin (0, 0, 5) and normal (0, 0, 1) the last
            // one is -5.
            PlaneEqn e;
            r.GetPlaneEquation(e);
            return py::make_tuple(e.a, e.b, e.c, e.d);
          },
          "(a, b, c, d) with (a, b, c) = direction, d = -(origin . direction).")
      .def("Translate", &Ray::Translate, py::arg("dx"), py::arg("dy"), py::arg("dz"))
      .def("Slide", &Ray::Slide, py::arg("s"), "origin += s direction.")
      .def("Rotate", py::overload_cast<Ray const&, double>(&Ray::Rotate), py::arg("axis"),
           py::arg("angle"), "Turns origin and direction about the axis line.")
      .def("Rotate", py::overload_cast<double, int>(&Ray::Rotate), py::arg("angle"),
           py::arg("axis"), "About coordinate axis 0, 1 or 2.")
      .def("RotatePoint", &Ray::RotatePoint, py::arg("p"), py::arg("angle"),
           "Turns p about this line in place.")
      .def("__add__", [](Ray const& a, Ray const& b) { return a + b; })
      .def("__sub__", [](Ray const& a, Ray const& b) { return a - b; })
      .def("__iadd__", [](Ray& a, Ray const& b) -> Ray& { return a += b; })
      .def("__isub__", [](Ray& a, Ray const& b) -> Ray& { return a -= b; })
      .def("__imul__", [](Ray& a, double k) -> Ray& { return a *= k; })
      .def("DirectTowards", py::overload_cast<double, double, double>(&Ray::DirectTowards),
           py::arg("x"), py::arg("y"), py::arg("z"),
           "direction := p - origin, divided by its length; false when that length is below 1e-10, "
           "the unnormalised difference staying.")
      .def("GetAngle", &Ray::GetAngle, py::arg("p"),
           "Angle between the direction and p - origin; 1e307 when p is at the origin.")
      .def("PlaneIncident", &Ray::PlaneIncident, py::arg("p"),
           "Plane reading: |(p - origin) . normal| <= 1e-10.")
      .def("Homothety", &Ray::Homothety, py::arg("k"), py::arg("p"),
           "p := F + k (p - F) in place, F its foot on the line.")
      .def(
          "IsNormal",
          [](Ray const& r, SMat p1, SMat p2, double tol) { return r.IsNormal(&p1, &p2, tol); },
          py::arg("p1"), py::arg("p2"), py::arg("tol") = kTol,
          "p1 on the line and p2 - p1 normal to it.")
      .def(
          "GetPoint",
          [](Ray const& r, double value, int axis) {
            // The line is followed until one coordinate reaches the given value. From the origin
            // along (0.6, 0.8, 0), axis 0 and value 3 need the parameter 3 / 0.6 = 5 and give (3,
            // 4, 0). A line that does not advance along the axis has no such unique point, so the
            // flag must be checked before the point is used.
            SMat out;
            const bool ok = r.GetPoint(value, axis, out);
            return py::make_tuple(ok, out);
          },
          py::arg("value"), py::arg("axis"), "(found, the point whose coordinate axis is value).")
      .def(
          "Get2DPoint",
          [](Ray const& r, double value, int axis) {
            // The pair is cyclic and not in alphabetical order: for axis 1 it is (z, x), since (1
            // + 1) mod 3 = 2 and (1 + 2) mod 3 = 0. For axes 0 and 2 it is (y, z) and (x, y).
            Point2D out;
            const bool ok = r.Get2DPoint(value, axis, out);
            return py::make_tuple(ok, ToPair(out));
          },
          py::arg("value"), py::arg("axis"),
          "As GetPoint, the other two coordinates ((axis+1) mod 3, (axis+2) mod 3).")
      .def_static(
          "ELinePosnToLineVsLineLocation_Qz",
          [](int p) {
            // Codes outside 0..5 raise ValueError before the conversion, so from Python the
            // fallback of 0 is seen only for the input 0.
            return int(Ray::ELinePosnToLineVsLineLocation_Qz(Code<Ray::ELinePosn>(p, 5, "posn")));
          },
          py::arg("posn"), "1..5 map to the same numbers, any other value to 0.")
      .def_static(
          "ELocationToPointVsLineLocation_Qz",
          [](int l) {
            // The point codes reach up to 7, unlike the line positions above. Both conversions
            // take plain integers, so nothing but the caller's care keeps the two kinds of code
            // apart.
            return int(Ray::ELocationToPointVsLineLocation_Qz(Code<Ray::ELocation>(l, 7, "loc")));
          },
          py::arg("loc"), "0..6 map to the same numbers, any other value to 7.");

  // --- Segment ----------------------------------------------------------------------------
  py::class_<SegmentPoint>(m, "SegmentPoint",
                           "Where a nearest or intersection point falls on a segment or line.")
      .def(py::init<>())
      .def("Reset", &SegmentPoint::Reset)
      .def("IsValid", &SegmentPoint::IsValid,
           "False for an inner point whose parameter lies within 1e-10 of an end.")
      .def_property(
          "m_eLocn", [](SegmentPoint const& s) { return int(s.m_eLocn); },
          [](SegmentPoint& s, int v) { s.m_eLocn = Code<Segment::ELocn>(v, 8, "m_eLocn"); })
      .def_readwrite("m_dParam", &SegmentPoint::m_dParam)
      .def_readwrite("m_dLength", &SegmentPoint::m_dLength)
      .def_property(
          "m_ePosn", [](SegmentPoint const& s) { return int(s.m_ePosn); },
          [](SegmentPoint& s, int v) { s.m_ePosn = Code<Ray::ELinePosn>(v, 5, "m_ePosn"); })
      .def_readwrite("m_bParallel", &SegmentPoint::m_bParallel);

  // SegmentPoint is registered just above because the members added here take it by reference:
  // pybind11 writes argument types into the docstrings at definition time, and a class registered
  // later would appear there under its C++ name.
  auto seg = py::reinterpret_borrow<py::class_<Segment, Ray>>(m.attr("Segment"));
  // A name defined on Segment hides the overloads that Ray has under the same name, because
  // pybind11 does not continue a parent's overload chain. That is why Translate with three
  // numbers, a member of Ray, is bound again next to the one-argument form: without it a segment
  // could no longer be moved by (dx, dy, dz) once Translate(s) exists here.
  seg.def(py::init<double>(), py::arg("len"), "P (0,0,0), direction (1,0,0), the given length.")
      .def("Copy", py::overload_cast<Segment const&>(&Segment::Copy), py::arg("s"),
           "Copies P, direction, kind tag and length.")
      .def("CopyBase", &Segment::CopyBase, py::arg("r"), "Copies the Ray part; the length stays.")
      .def("Construct", &Segment::Construct, "Length 1 and direction x 1; nothing else.")
      .def("SetQ", py::overload_cast<double, double, double>(&Segment::SetQ), py::arg("x"),
           py::arg("y"), py::arg("z"),
           "direction := q - P, length := |q - P|; the direction is divided by the length unless "
           "that is below 1e-10, when the result is false.")
      .def(
          "GetPointAtRatio",
          [](Segment const& s, double r) {
            // The ratio is a fraction of the length, whereas other members take a parameter in
            // length units. For a segment of length 4 the ratio 0.25 lies 1 unit from P, 0 gives P
            // and 1 gives the end Q.
            SMat out;
            s.GetPointAtRatio(r, out);
            return out;
          },
          py::arg("r"), "P + (r length) direction.")
      .def("IsInRangeParam", &Segment::IsInRangeParam, py::arg("t"),
           "t >= -1e-10 and t < length + 1e-10.")
      .def(
          "GetProjection",
          [](Segment const& s, int axis) {
            Range r;
            s.GetProjection(static_cast<unsigned char>(Axis3(axis)), r);
            return ToPair(r);
          },
          py::arg("axis"), "(P[axis], Q[axis]).")
      .def(
          "GetPointLocation",
          [](Segment const& s, double t, double tol) { return int(s.GetPointLocation(t, tol)); },
          py::arg("t"), py::arg("tol") = kTol, "The code of a parameter.")
      .def(
          "GetPointLocation",
          [](Segment const& s, SMat const& p, double tol) {
            // The qualified call is needed because Segment's own GetPointLocation hides the one of
            // Ray in C++. The code belongs to the infinite line and not to the segment, so it must
            // not be compared with the codes returned by the overload that takes a parameter.
            return int(s.Ray::GetPointLocation(p, tol));
          },
          py::arg("p"), py::arg("tol") = kTol, "The carrier line's location code of p.")
      .def_static(
          "LocnMLineToSegm",
          [](int l) { return int(Segment::LocnMLineToSegm(Code<Line::ELocn>(l, 8, "loc"))); },
          py::arg("loc"))
      .def_static(
          "LocSegmToMLine",
          [](int l) { return int(Segment::LocSegmToMLine(Code<Segment::ELocn>(l, 8, "loc"))); },
          py::arg("loc"))
      .def("ContainsSegm", &Segment::ContainsSegm, py::arg("other"),
           "Both ends of the other segment lie on this one.")
      .def(
          "IsNormal", [](Segment const& s, SMat p1, SMat p2) { return s.IsNormal(&p1, &p2); },
          py::arg("p1"), py::arg("p2"),
          "p1 is the point of this segment nearest to p2 (within 1e-10).")
      .def(
          "Dist",
          [](Segment const& s, SMat const& p, SegmentPoint& rec) {
            // The record is an argument and not part of the result, so the caller can reuse one
            // object over many queries. Being a reference it cannot be None: such a call does not
            // match this overload. The nearest point is returned separately from the record.
            SMat n;
            const double d = s.Dist(p, &n, &rec);
            return py::make_tuple(d, n);
          },
          py::arg("p"), py::arg("rec"), "(distance, nearest point); rec is filled in place.")
      .def(
          "SquareDist",
          [](Segment const& s, Ray const& line) {
            // The other object is read as an infinite line. A Segment is also a Ray for pybind11,
            // so one that reaches this overload is measured by its carrier, without regard to its
            // ends; DistSegm and SquareDistSegment are the forms that respect both lengths. The
            // null argument asks for no further record.
            SMat a, b;
            const double d = s.SquareDist(line, &a, &b, nullptr);
            return py::make_tuple(d, a, b);
          },
          py::arg("line"), "(squared distance to the infinite line, point on this, on the line).")
      .def(
          "Dist",
          [](Segment const& s, Ray const& line) {
            // The unsquared counterpart of the overload above, with the points in the same order:
            // first on this segment, then on the line. The first one may be an end of the segment
            // when the closest approach of the carriers lies outside it.
            SMat a, b;
            const double d = s.Dist(line, &a, &b, nullptr);
            return py::make_tuple(d, a, b);
          },
          py::arg("line"), "(distance to the infinite line, point on this, on the line).")
      .def(
          "DistSegm",
          [](Segment const& s, Segment const& o, SegmentPoint& r0, SegmentPoint& r1) {
            SMat a, b;
            // The library fills an array of two adjacent records, which two separate Python
            // objects cannot provide, so local copies stand in for the call.
            SegmentPoint rec[2];
            // Only the second record enters with the caller's values, and whatever the library
            // leaves unwritten in it is preserved. The first starts from its default state, so old
            // contents of rec0 do not survive the call.
            rec[1] = r1;
            const double d = s.DistSegm(o, &a, &b, rec);
            // Both results are copied back to the caller's objects, first this segment's and then
            // the other's. If the same object is passed twice it ends up with the record of the
            // other segment.
            r0 = rec[0], r1 = rec[1];
            return py::make_tuple(d, a, b);
          },
          py::arg("other"), py::arg("rec0"), py::arg("rec1"),
          "DistSegm with the two records filled in place.")
      .def(
          "SquareDistSegment",
          [](Segment const& s, Segment const& o) {
            // The result has squared units and no records, which suits a search for the closest
            // pair; the root can be taken once at the end. Both points respect the ends of their
            // segments.
            SMat a, b;
            const double d = s.SquareDistSegment(o, &a, &b);
            return py::make_tuple(d, a, b);
          },
          py::arg("other"), "(squared distance, point on this, point on other).")
      .def(
          "GetIntesection",
          [](Segment const& s, Ray const& line) {
            // For a segment from (0, 0, 0) to (4, 0, 0) and a line through (1, -2, 0) along (0, 1,
            // 0) the result is 1, the point (1, 0, 0), the parameters 1 and 2 and the position.
            // The parameters start at 1e307, so a case in which the library computes none can be
            // recognised.
            SMat x;
            double t[2] = {kNoValue, kNoValue};
            Ray::ELinePosn posn = Ray::ePosnNotSet;
            const int r = int(s.GetIntesection(line, x, t, &posn));
            return py::make_tuple(r, x, t[0], t[1], int(posn));
          },
          py::arg("line"),
          "Against an infinite line: (1 yes, 0 no, -1 parallel; point; t on this; t on the "
          "line; position).")
      .def(
          "GetCollinearIntersSet",
          [](Segment const& s, Segment const& o) {
            // The segment itself is not changed here. On a segment of length 10, another one on
            // the same line covering the parameters 6 to 14 is clipped to (6, 10). The flag says
            // that the two are collinear, so the range is meaningful only when it is true.
            Range r;
            const bool ok = s.GetCollinearIntersSet(o, &r);
            return py::make_tuple(ok, ToPair(r));
          },
          py::arg("other"), "(collinear, the other's parameters on this line within [0, length]).")
      .def(
          "IntersectCollinear",
          [](Segment& s, Segment const& o) {
            // Unlike GetCollinearIntersSet this modifies the segment: one of length 10 overlapped
            // from 6 onwards keeps the part from 6 to 10. A caller that still needs the full
            // segment has to copy it first.
            Range r;
            const bool ok = s.IntersectCollinear(o, &r);
            return py::make_tuple(ok, ToPair(r));
          },
          py::arg("other"), "Cuts this segment to its overlap with other: (overlap, range).")
      .def(
          "BreakAtPoint",
          [](Segment& s, SMat const& p) {
            // The segment is shortened in place and the remainder is returned as a new one.
            // Splitting a segment of length 10 at the point 3 units from its start leaves lengths
            // 3 and 7 and returns 3 as the parameter.
            Segment second;
            const double t = s.BreakAtPoint(p, second);
            return py::make_tuple(t, second);
          },
          py::arg("p"), "(split parameter, the second part); this segment ends at the split.")
      .def("Translate", py::overload_cast<double>(&Segment::Translate), py::arg("s"),
           "Slides the whole segment by s along its direction.")
      .def("Translate", py::overload_cast<double, double, double>(&Ray::Translate), py::arg("dx"),
           py::arg("dy"), py::arg("dz"))
      .def("TranslateP", &Segment::TranslateP, py::arg("s"),
           "Moves the start by s along the direction, keeping the end.")
      .def("ProjectToPlane", py::overload_cast<SMat const&>(&Segment::ProjectToPlane), py::arg("n"),
           "Projects both ends along n onto the plane through the coordinate origin normal to n.")
      .def(
          "GetIntersectionPlane",
          [](Segment const& s, Plane const& pl, double tol) {
            // The code tells where on the segment the meeting point falls, so an end touching the
            // plane can be told from a crossing. With code 8 there is no meeting point and the
            // second value should not be used.
            SMat x;
            const int r = int(s.GetIntersectionPlane(pl, x, tol));
            return py::make_tuple(r, x);
          },
          py::arg("plane"), py::arg("tol") = kTol,
          "(the code of the meeting point on the segment, the point); 8 when they do not meet.")
      .def(
          "GetLocation", [](Segment const& s, Plane const& pl) { return int(s.GetLocation(pl)); },
          py::arg("plane"),
          "The side of the plane the segment is on (Plane codes); 0 for opposite sides.");

  // --- Plane ------------------------------------------------------------------------------
  auto plane = py::reinterpret_borrow<py::class_<Plane, Ray>>(m.attr("Plane"));
  // A Plane is a Ray whose direction is the normal, so it inherits the members of Ray in Python.
  // As with Segment, a name defined on Plane starts or extends Plane's own overloads and hides
  // those of Ray, so a form known from Ray is available only if it is bound on this class as well.
  plane
      .def(py::init<double, double, double>(), py::arg("a"), py::arg("b"), py::arg("c"),
           "Origin (0,0,0), normal (a, b, c) normalised.")
      .def(py::init<Plane const&>(), py::arg("p"))
      .def("PassPlane", py::overload_cast<Ray const&, SMat const&>(&Plane::PassPlane),
           py::arg("line"), py::arg("p"), "The plane holding the line and p.")
      .def(
          "GetPlaneIntersection",
          [](Plane const& p, Plane const& o) {
            // The line is meaningful only when the flag is true; parallel planes, coincident ones
            // included, have no single line in common. The result is a new ray and neither plane
            // is changed.
            Ray line;
            const bool ok = p.GetPlaneIntersection(o, line);
            return py::make_tuple(ok, line);
          },
          py::arg("other"), "(met, the line where the planes meet).")
      .def(
          "GetFrame",
          [](Plane const& p) {
            // The normal fixes axis 2 only, and the turn of the other two axes about it is the
            // library's choice. Code that needs a certain direction for axis 0 should follow up
            // with Frame.Align.
            Frame f;
            p.GetFrame(f);
            return f;
          },
          "A frame at the origin whose axis 2 is the normal.")
      .def_static(
          "IsCoplanar",
          py::overload_cast<SMat const&, SMat const&, SMat const&, SMat const&>(&Plane::IsCoplanar),
          py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("p4"),
          "Whether four points lie in one plane (the fixed band).")
      .def("ProjectVector", &Plane::ProjectVector, py::arg("v"),
           "Removes v's normal component in place; false when v is along the normal.")
      .def("MirrorVector", &Plane::MirrorVector, py::arg("v"), "v - 2 (v . n) n, in place.")
      .def("MirrorRay", &Plane::MirrorRay, py::arg("r"), "Reflects a ray in place.")
      .def(
          "GetVal",
          [](Plane& p, int i, int j, double a, double b) {
            // The two given coordinates must be different so that exactly one is left to solve
            // for: i = 0 and j = 2 leave k = 1. Axis3 raises IndexError for a number outside 0..2
            // and returns it otherwise, so the comparison also validates both and the casts below
            // cannot change them.
            if (Axis3(i) == Axis3(j)) throw py::value_error("GetVal: i and j must differ");
            return p.GetVal(static_cast<unsigned char>(i), static_cast<unsigned char>(j), a, b);
          },
          py::arg("i"), py::arg("j"), py::arg("a"), py::arg("b"),
          "Coordinate k (neither i nor j) of the plane point with coordinates a, b.")
      .def(
          "GetLocation", [](Plane const& p, Ray const& line) { return int(p.GetLocation(line)); },
          py::arg("line"), "4 crossing, else the side of a parallel line (1 below, 2 in, 3 above).")
      .def(
          "GetInfLineIntersection",
          [](Plane const& p, Ray const& line, double tol) {
            // The line extends both ways, so a negative parameter is a regular result. The
            // parameter begins at kNoValue to make a line without a meeting point recognisable
            // beside the false flag.
            SMat x;
            double t = kNoValue;
            const bool ok = p.GetInfLineIntersection(line, x, &t, tol);
            return py::make_tuple(ok, x, t);
          },
          py::arg("line"), py::arg("tol") = kTol, "(met, point, parameter on the line).")
      .def(
          "GetSegmentIntersection",
          [](Plane const& p, Segment const& s, double tol) {
            // The flag here refers to the segment's extent and not merely to the carrier line, so
            // false covers two cases: the segment is parallel to the plane, or its line meets the
            // plane beyond an end. The parameter is preset for the first case.
            SMat x;
            double t = kNoValue;
            const bool ok = p.GetSegmentIntersection(s, x, &t, tol);
            return py::make_tuple(ok, x, t);
          },
          py::arg("s"), py::arg("tol") = kTol,
          "(the parameter lies on the segment, point, parameter); false when parallel.")
      .def_static(
          "ToLineLocation",
          [](int l) { return int(Plane::ToLineLocation(Code<Plane::ELocn>(l, 3, "loc"))); },
          py::arg("loc"))
      .def_static(
          "ToSegmLocn",
          [](int l) { return int(Plane::ToSegmLocn(Code<Plane::ELocn>(l, 3, "loc"))); },
          py::arg("loc"))
      .def_static(
          "ToObjectLocn",
          [](int l) { return int(Plane::ToObjectLocn(Code<Plane::ELocn>(l, 3, "loc"))); },
          py::arg("loc"))
      .def_static(
          "ToPlaneLocation",
          [](int l) {
            // This conversion starts from the corner codes of a 2D corner, with values up to 5,
            // whereas its neighbours start from the plane's own codes up to 3. The limit in each
            // call to Code belongs to the enumeration named there.
            return int(Plane::ToPlaneLocation(Code<Corner2D::ECornerLocn>(l, 5, "loc")));
          },
          py::arg("loc"))
      .def_static(
          "GetSegmLocn",
          [](int a, int b) {
            // Both ends are given as sides of the plane, each in 0..3, and are combined into one
            // code for the segment. The error text names a or b, so a caller can see which end was
            // wrong.
            return int(
                Plane::GetSegmLocn(Code<Plane::ELocn>(a, 3, "a"), Code<Plane::ELocn>(b, 3, "b")));
          },
          py::arg("a"), py::arg("b"), "The segment code of two end sides.")
      .def(
          "GetOppositeLocation",
          [](Plane& p, int l) {
            // The argument is a segment code, 0..7, as GetSegmLocn returns it, and not a plane
            // side, which ends at 3. Applying the member twice restores the codes it exchanges: 1
            // becomes 5 and 5 becomes 1.
            return int(p.GetOppositeLocation(Code<Plane::ESegmLocn>(l, 7, "loc")));
          },
          py::arg("loc"), "Below and above exchanged (1 and 5, 2 and 4).");

  // --- the records of the triangle queries ------------------------------------------------
  py::class_<SimplPoint>(m, "SimplPoint",
                         "Where a point lies on a triangle (location, side or vertex index), "
                         "with the parameters of the classification and what it leaves.")
      .def(py::init<>())
      .def(py::init<SMat const&>(), py::arg("p"))
      .def_readwrite("m_pt", &SimplPoint::m_pt, "The point.")
      .def_readwrite("m_nLocn", &SimplPoint::m_nLocn, "Its location (0 inside ... 7 undefined).")
      .def_readwrite("m_nIndex", &SimplPoint::m_nIndex,
                     "Side for a side location, vertex for a corner, -1 otherwise.")
      .def_readwrite("m_bSidePosn", &SimplPoint::m_bSidePosn,
                     "Also report the position along the side.")
      .def_readwrite("m_bInsideTest", &SimplPoint::m_bInsideTest,
                     "The prism test tells inside from boundary only.")
      .def_readwrite("m_bInPlane", &SimplPoint::m_bInPlane,
                     "The point is taken to lie in the triangle's plane.")
      .def_readwrite("m_dSidePosn", &SimplPoint::m_dSidePosn,
                     "Distance from the start vertex of its side.")
      .def_readwrite("m_dTol", &SimplPoint::m_dTol, "Tolerance of the classifications.")
      .def_readwrite("m_dCapture", &SimplPoint::m_dCapture,
                     "Radius within which a point snaps to a side or corner.")
      .def_readwrite("m_bBarValid", &SimplPoint::m_bBarValid, "The weights are current.")
      .def_property_readonly(
          "m_bar",
          [](SimplPoint const& r) {
            // The weights are copied into a tuple and cannot be assigned from Python;
            // GetBaricentrCoords is the member that fills them. They should be read only while
            // m_bBarValid is true, since a record reused for another point may still hold older
            // numbers.
            return py::make_tuple(r.m_bar.b[0], r.m_bar.b[1], r.m_bar.b[2]);
          },
          "Barycentric weights of vertices 0, 1, 2.")
      .def_property_readonly(
          "m_aSideDist",
          [](SimplPoint const& r) {
            // The value -1 marks a side whose distance has not been computed, so a search for the
            // smallest entry has to skip negative ones or it would pick an unset slot.
            return py::make_tuple(r.m_aSideDist[0], r.m_aSideDist[1], r.m_aSideDist[2]);
          },
          "Distance to side i (-1: not computed).")
      .def_property_readonly(
          "m_aCornerDist",
          [](SimplPoint const& r) {
            // The entries belong to vertices and not to sides, with the same mark of -1 for a
            // distance that was not computed.
            return py::make_tuple(r.m_aCornerDist[0], r.m_aCornerDist[1], r.m_aCornerDist[2]);
          },
          "Distance to vertex i (-1: not computed).")
      .def("Reset", &SimplPoint::Reset)
      .def("IsOnEdge", &SimplPoint::IsOnEdge, py::arg("excludeCorners") = false,
           "On a side, or at a corner unless excludeCorners.")
      .def("IsCornerHit", &SimplPoint::IsCornerHit)
      .def("IsValidSidePosn", &SimplPoint::IsValidSidePosn);

  // The record works in both directions. The caller sets the tolerance and the flags such as
  // m_bSegment or m_bSkipCoplanar, passes it to one of the CalcIntersection members of Triangle3D,
  // and then reads m_nStatus, m_nCount and the first m_nCount entries of m_pt and m_lp. These two
  // properties return copies, so changing a field of m_pt[0] does not alter the record.
  py::class_<SimplIntersInfo>(m, "SimplIntersInfo",
                              "The record of an intersection of a triangle with a line or a "
                              "segment: up to two points, each on the triangle (m_pt) and on "
                              "the line (m_lp).")
      .def(py::init<>())
      .def(py::init<double>(), py::arg("tol"))
      .def_readwrite("m_nSegPlaneLocn", &SimplIntersInfo::m_nSegPlaneLocn)
      .def_readwrite("m_dTol", &SimplIntersInfo::m_dTol)
      .def_readwrite("m_dHorizon", &SimplIntersInfo::m_dHorizon)
      .def_readwrite("m_nStatus", &SimplIntersInfo::m_nStatus,
                     "0 normal, 3 degenerate, 4 parallel off the plane, 5 in the plane.")
      .def_readwrite("m_bAlongSide", &SimplIntersInfo::m_bAlongSide)
      .def_readwrite("m_bSegment", &SimplIntersInfo::m_bSegment,
                     "Restrict the intersection to the segment's extent.")
      .def_readwrite("m_bSkipCoplanar", &SimplIntersInfo::m_bSkipCoplanar)
      .def_readwrite("m_bPlaneCheck", &SimplIntersInfo::m_bPlaneCheck)
      .def_readwrite("m_b2DOption", &SimplIntersInfo::m_b2DOption)
      .def_readwrite("m_nCount", &SimplIntersInfo::m_nCount, "0, 1 or 2.")
      .def_property_readonly(
          "m_pt", [](SimplIntersInfo const& r) { return py::make_tuple(r.m_pt[0], r.m_pt[1]); },
          "The intersection points on the triangle (copies).")
      .def_property_readonly(
          "m_lp", [](SimplIntersInfo const& r) { return py::make_tuple(r.m_lp[0], r.m_lp[1]); },
          "The same points on the line or segment (copies).")
      .def("Construct", &SimplIntersInfo::Construct)
      .def("Reset", &SimplIntersInfo::Reset)
      .def("ResetAll", &SimplIntersInfo::ResetAll)
      .def("SetTolerance", &SimplIntersInfo::SetTolerance, py::arg("tol"))
      .def("IsValid", &SimplIntersInfo::IsValid)
      .def(
          "IsEdgeHit",
          [](SimplIntersInfo const& r, int k, bool ex) {
            // The record has two slots, so k is limited before the library uses it as an index,
            // and the && chain stops ahead of the call for any other value. Such a k answers False
            // and raises nothing. The cast comes last, when k is known to be 0 or 1.
            return k >= 0 && k < 2 && r.IsEdgeHit(static_cast<unsigned char>(k), ex);
          },
          py::arg("k") = 0, py::arg("excludeCorners") = false)
      .def(
          "GetSideAlong", [](SimplIntersInfo const& r) { return int(r.GetSideAlong()); },
          "255 unless the line runs along a side; then that side.");

  // --- Triangle3D -------------------------------------------------------------------------
  auto tri = py::reinterpret_borrow<py::class_<Triangle3D>>(m.attr("Triangle3D"));
  // The stored normal is exposed through a getter that returns a copy, so it has to be assigned as
  // a whole: editing a component of t.m_normal changes the copy only. The setter stores the vector
  // as given, while SetNormal normalises it and refuses one that is too short. Neither the copy
  // constructor nor Copy carries the normal over, so it has to be set again on the copy.
  tri.def(py::init<Triangle3D const&>(), py::arg("t"), "The vertices; no stored normal.")
      .def_property(
          "m_normal", [](Triangle3D const& t) { return t.m_normal; },
          [](Triangle3D& t, SMat const& n) { t.m_normal = n; },
          "The stored normal; (0,0,0) when none.")
      .def("Copy", &Triangle3D::Copy, py::arg("t"), "The vertices; the stored normal cleared.")
      .def(
          "GetNextPoint", [](Triangle3D& t, int i) { return t.GetNextPoint(i); }, py::arg("i"),
          "Vertex (i + 1) mod 3 (a copy).")
      .def(
          "GetPrevPoint", [](Triangle3D& t, int i) { return t.GetPrevPoint(i); }, py::arg("i"),
          "Vertex (i - 1) mod 3 (a copy).")
      .def("IsSame", py::overload_cast<Triangle3D const&, double>(&Triangle3D::IsSame, py::const_),
           py::arg("t"), py::arg("tol") = kTol, "Every coordinate within 1e-8, in order.")
      .def("Rotate", &Triangle3D::Rotate, py::arg("k"),
           "Renumbers: new vertex i = old vertex (k + i) mod 3.")
      .def(
          "Divide",
          [](Triangle3D& t, int s, SMat p) {
            Triangle3D second;
            // A side number that unsigned char cannot hold is answered with false and an untouched
            // second triangle, before the cast can wrap it to a valid side. Numbers from 3 to 255
            // are passed on, and the library decides about them.
            if (s < 0 || s > 255) return py::make_tuple(false, second);
            const bool ok = t.Divide(static_cast<unsigned char>(s), p, second);
            return py::make_tuple(ok, second);
          },
          py::arg("s"), py::arg("p"), "Splits at p on side s: (ok, the second triangle).")
      .def(
          "Divide",
          [](Triangle3D& t, int s, double x, int k) {
            Triangle3D second;
            // Side and coordinate number are both narrowed below, so both are tested first. As in
            // the overload with a point, a bad number is reported by the flag and not by an
            // exception, and the triangle is left as it was.
            if (s < 0 || s > 255 || k < 0 || k > 255) return py::make_tuple(false, second);
            const bool ok =
                t.Divide(static_cast<unsigned char>(s), x, static_cast<unsigned char>(k), second);
            return py::make_tuple(ok, second);
          },
          py::arg("s"), py::arg("x"), py::arg("k"),
          "Divide at the point of side s's line whose coordinate k is x: (ok, second).")
      .def(
          "GetSides",
          [](Triangle3D const& t) {
            // Both vectors start at vertex 0, so their cross product is normal to the triangle and
            // its length is twice the area. For (0, 0, 0), (4, 0, 0) and (0, 3, 0) they are (4, 0,
            // 0) and (0, 3, 0).
            SMat a, b;
            t.GetSides(a, b);
            return py::make_tuple(a, b);
          },
          "(P1 - P0, P2 - P0).")
      .def(
          "GetSides",
          [](Triangle3D const& t, int i) {
            // The neighbours are taken cyclically, so the two vectors leave vertex i towards the
            // next and the previous one. For the triangle (0, 0, 0), (4, 0, 0), (0, 3, 0) and i =
            // 1 they are (-4, 3, 0) and (-4, 0, 0).
            SMat a, b;
            t.GetSides(Axis3(i), a, b);
            return py::make_tuple(a, b);
          },
          py::arg("i"), "(P(i+1) - P(i), P(i-1) - P(i)).")
      .def(
          "GetSide",
          [](Triangle3D const& t, int i) {
            // GetSide has several forms with different kinds of result, chosen by the arguments: a
            // side number alone gives a vector, a number with reverse gives a flag and a segment,
            // two vertices with reverse likewise, and a point gives a side number. Two arguments
            // are read here as side and reverse, so joining two vertices needs all three.
            SMat v;
            t.GetSide(static_cast<unsigned char>(Axis3(i)), v);
            return v;
          },
          py::arg("i"), "P(i+1) - P(i).")
      .def(
          "GetEdge",
          [](Triangle3D const& t, int i) {
            // The segment is normalised into origin, unit direction and length, unlike the plain
            // difference vector that GetSide(i) returns. No flag is passed on here; the form of
            // GetSide with reverse reports a side that is too short.
            Segment s;
            t.GetEdge(static_cast<unsigned char>(Axis3(i)), s);
            return s;
          },
          py::arg("i"), "The segment of side i.")
      .def(
          "GetEdgeSegment",
          [](Triangle3D const& t, int i) {
            Segment s;
            t.GetEdgeSegment(static_cast<unsigned char>(Axis3(i)), s);
            return s;
          },
          py::arg("i"), "The segment of side i (GetEdge).")
      .def(
          "GetSide",
          [](Triangle3D const& t, int i, bool reverse) {
            // The flag is false for a degenerate side, whose direction could not be normalised.
            // Reversing exchanges start and end: side 0 runs from vertex 0 to vertex 1, and
            // reversed from 1 to 0.
            Segment s;
            const bool ok = t.GetSide(static_cast<unsigned char>(Axis3(i)), s, reverse);
            return py::make_tuple(ok, s);
          },
          py::arg("i"), py::arg("reverse"),
          "(ok, side i as a segment, reversed when reverse); false for a side below 1e-10.")
      .def(
          "GetSide",
          [](Triangle3D const& t, int a, int b, bool reverse) {
            Segment s;
            // Vertex numbers outside unsigned char return false with an untouched segment, because
            // the casts below would wrap them: 256 would become vertex 0 and name a side the
            // caller did not ask for.
            if (a < 0 || a > 255 || b < 0 || b > 255) return py::make_tuple(false, s);
            const bool ok =
                t.GetSide(static_cast<unsigned char>(a), static_cast<unsigned char>(b), s, reverse);
            return py::make_tuple(ok, s);
          },
          py::arg("a"), py::arg("b"), py::arg("reverse"),
          "(ok, the side joining vertices a and b).")
      .def(
          "GetSide",
          [](Triangle3D const& t, SMat p) {
            // The library reports a second value through this reference, which the Python form
            // does not return. The point is taken by value, so the caller's vector cannot be
            // changed by the call.
            bool unused = false;
            return t.GetSide(p, unused);
          },
          py::arg("p"), "The side on which p lies; -1 when none.")
      .def("GetSize", &Triangle3D::GetSize, "The longest side's length.")
      .def("GetShortestSide", &Triangle3D::GetShortestSide, "The shortest side's length.")
      .def(
          "FindLongestSide", [](Triangle3D const& t) { return int(t.FindLongestSide()); },
          "The longest side (the first on ties).")
      .def("GetCornerAngle", &Triangle3D::GetCornerAngle, py::arg("i"),
           "The angle at vertex i; -3 pi for a bad i or a side below 1e-10.")
      .def("GetAngle", &Triangle3D::GetAngle, py::arg("p"),
           "The angle at vertex 0 seen towards p (2 pi - theta outside the wedge).")
      .def(
          "GetAxisProjections",
          [](Triangle3D const& t, int axis) {
            // The order is that of the vertices and is not sorted: for x coordinates 1, 5 and 3
            // the result is (1, 5, 3), so an entry can be traced back to its vertex.
            double out[3] = {0, 0, 0};
            t.GetAxisProjections(static_cast<unsigned char>(Axis3(axis)), out);
            return py::make_tuple(out[0], out[1], out[2]);
          },
          py::arg("axis"), "Coordinate axis of the three vertices.")
      .def(
          "GetAxisProjection",
          [](Triangle3D const& t, int axis) {
            // The extent along one axis, useful as a bounding interval: for x coordinates 1, 5 and
            // 3 it is (1, 5). Which vertex is responsible for an end has to be found through
            // GetAxisProjections.
            Range r;
            t.GetAxisProjection(static_cast<unsigned char>(Axis3(axis)), r);
            return ToPair(r);
          },
          py::arg("axis"), "(smallest, largest) coordinate axis of the vertices.")
      .def("GetNormal", py::overload_cast<Ray&>(&Triangle3D::GetNormal, py::const_), py::arg("r"),
           "r := origin P0, direction the unit normal (in place); false for collinear vertices.")
      .def(
          "GetNormalMin",
          [](Triangle3D const& t, double tol) {
            // The tolerance is compared with the length of the cross product, which is twice the
            // triangle's area, so small triangles may need a smaller value than the default. When
            // the flag is false the vector is not a unit normal.
            SMat n;
            const bool ok = t.GetNormalMin(n, tol);
            return py::make_tuple(ok, n);
          },
          py::arg("tol") = kTol, "(found, the cross product normalised at tol, no fallback).")
      .def(
          "GetPlane",
          [](Triangle3D const& t, SMat const& normal) {
            // The normal is handed over as a pointer to its components. It points into the vector
            // owned by the Python argument, which lives for the duration of this call, so the
            // library must not be expected to keep it.
            Plane pl;
            const bool ok = t.GetPlane(pl, normal.GetBuffer());
            return py::make_tuple(ok, pl);
          },
          py::arg("normal"), "(found, the plane through P0 with the given normal, else computed).")
      .def(
          "GetFrame",
          [](Triangle3D const& t, bool useCallerNormal, Frame& f) {
            // The frame is input and output at once: with useCallerNormal its axis 2 is read
            // before the frame is rewritten, so it has to be set beforehand. The argument order
            // differs from the library's, where the frame comes first.
            return t.GetFrame(f, useCallerNormal);
          },
          py::arg("useCallerNormal"), py::arg("f"),
          "The triangle's frame written into f (in place; with useCallerNormal the normal in "
          "f's axis 2 is completed).")
      .def(
          "To2D",
          [](Triangle3D const& t) {
            // The triangle is laid into its own plane with vertex 0 at the origin and side 0 along
            // the first axis. The vertices (1, 1, 0), (5, 1, 0) and (1, 4, 0) become (0, 0), (4,
            // 0) and (0, 3). Lengths and angles are kept, while the orientation in space is not
            // part of the result.
            Triangle2D t2;
            const bool ok = t.To2D(t2);
            return py::make_tuple(ok, ToPair(t2.m_pt[0]), ToPair(t2.m_pt[1]), ToPair(t2.m_pt[2]));
          },
          "(ok, the three vertices in the triangle's own plane coordinates: (0,0), (|P1 - P0|, "
          "0), (h, d) with d >= 0); false when |P1 - P0| < 1e-10.")
      .def(
          "To2D",
          [](Triangle3D const& t, Frame const& f) {
            // There is no flag in this form since the frame is given and nothing has to be derived
            // from the triangle's sides. Heights above the frame's plane are dropped, so a
            // triangle that is tilted against the frame appears distorted.
            Triangle2D t2;
            t.To2D(f, t2);
            return py::make_tuple(ToPair(t2.m_pt[0]), ToPair(t2.m_pt[1]), ToPair(t2.m_pt[2]));
          },
          py::arg("f"), "The vertices projected into the frame's plane, as three (x, y).")
      .def("SetNormal", &Triangle3D::SetNormal, py::arg("n"),
           "Stores n normalised; false, nothing stored, when too short.")
      .def("ClearNormal", &Triangle3D::ClearNormal, "Forgets the stored normal.")
      .def("HasNormal", &Triangle3D::HasNormal, "Whether a normal is stored.")
      .def(
          "GetPointBaricentr",
          [](Triangle3D const& t, double b0, double b1, double b2) {
            // The weights need not sum to 1: (1, 1, 2) is used as (0.25, 0.25, 0.5). On the
            // triangle (0, 0, 0), (4, 0, 0), (0, 4, 0) this gives the point (1, 2, 0). Weights
            // that sum to 0 cannot be normalised, so the caller should not pass them.
            SMat out;
            t.GetPointBaricentr(b0, b1, b2, out);
            return out;
          },
          py::arg("b0"), py::arg("b1"), py::arg("b2"),
          "The weighted sum of the vertices, the weights normalised to sum 1.")
      .def(
          "GetPointLocation",
          [](Triangle3D const& t, SMat const& p, SMat normal, double tol) {
            // The normal arrives by value, so the pointer given to the library refers to a copy
            // that belongs to this call, and the caller's vector stays as it is.
            return int(t.GetPointLocation(p, normal.GetBuffer(), tol));
          },
          py::arg("p"), py::arg("normal"), py::arg("tol"), "GetPointLocation with a given normal.")
      .def(
          "GetPointLocation3",
          [](Triangle3D const& t, SMat const& p, std::optional<SMat> normal, double tol2D,
             double tol) {
            // None becomes a null pointer, which makes the library use the triangle's own normal.
            // The optional is a parameter of the lambda and so outlives the call that uses the
            // pointer. The two tolerances are adjacent numbers of the same type, so their order,
            // tol2D first, is easily confused.
            return int(t.GetPointLocation3(p, normal ? normal->GetBuffer() : nullptr, tol2D, tol));
          },
          py::arg("p"), py::arg("normal"), py::arg("tol2D"), py::arg("tol"),
          "The location of p with the two tolerances; normal None for the triangle's own.")
      .def(
          "GetPrizmSide",
          [](Triangle3D const& t, int i, std::optional<SMat> normal) {
            Ray r;
            // This member wants a pointer to the vector object and not to its components, hence
            // &*normal in place of GetBuffer. The resulting plane contains side i, and its
            // direction is to be read as a normal.
            const bool ok = t.GetPrizmSide(i, r, normal ? &*normal : nullptr);
            return py::make_tuple(ok, r);
          },
          py::arg("i"), py::arg("normal") = py::none(),
          "(ok, the side plane of side i as a ray read as a plane).")
      .def(
          "GetPtLocation3D",
          [](Triangle3D const& t, SMat const& p, std::optional<SMat> normal, double tol) {
            // The result is a side of the triangle's plane and says nothing about whether the
            // point lies above the triangle itself. A code of 0 means that no normal could be had,
            // so it must not be mistaken for a side.
            return int(t.GetPtLocation3D(p, normal ? normal->GetBuffer() : nullptr, tol));
          },
          py::arg("p"), py::arg("normal") = py::none(), py::arg("tol") = kTol,
          "The side of the plane p lies on (Plane codes; 0 without a normal).")
      .def_static(
          "IsOnEdge",
          [](int l) { return Triangle3D::IsOnEdge(Code<Triangle3D::ELocn>(l, 7, "loc")); },
          py::arg("loc"), "Side, corner or boundary.")
      .def_static(
          "ToLocn3D",
          [](int l) { return int(Triangle3D::ToLocn3D(Code<Plane::ESegmLocn>(l, 7, "loc"))); },
          py::arg("loc"))
      .def_static(
          "To3DLocn",
          [](int l) { return int(Triangle3D::To3DLocn(Code<Corner2D::ELocn>(l, 6, "loc"))); },
          py::arg("loc"))
      .def(
          "CalcIntersection",
          [](Triangle3D const& t, Ray line) {
            // This form needs no record: the two points and parameters have fixed places in the
            // tuple and the count says how many of them are valid. The parameters begin at 1e307,
            // so an unused one stands out. The line is taken by value. The overload with a
            // SimplIntersInfo is selected by its second argument.
            SMat pts[2];
            int coplanar = 0;
            double params[2] = {kNoValue, kNoValue};
            const int n = t.CalcIntersection(line, pts, coplanar, params);
            return py::make_tuple(n, pts[0], pts[1], coplanar, params[0], params[1]);
          },
          py::arg("line"),
          "Where an infinite line meets the triangle: (count, point 0, point 1, coplanar, "
          "parameter 0, parameter 1).")
      .def(
          "GetEdgePointIndirection",
          [](Triangle3D& t, Ray line, std::optional<SMat> normal) {
            // The line must lie in the triangle's plane and the search looks ahead of its origin
            // only, so the origin acts as the start of a ray here. With -1 no side was found and
            // the point has no meaning.
            SMat out;
            const int i =
                t.GetEdgePointIndirection(line, out, normal ? normal->GetBuffer() : nullptr);
            return py::make_tuple(i, out);
          },
          py::arg("line"), py::arg("normal") = py::none(),
          "(the first side the in-plane line leaves through ahead of its origin, the point); "
          "-1 when none.")
      .def(
          "GetRayLocation",
          [](Triangle3D const& t, Ray const& line) {
            bool flag = false;
            const int l = int(t.GetRayLocation(line, &flag));
            return py::make_tuple(l, flag);
          },
          py::arg("line"), "(the line's location in the triangle's frame, the flag).")
      .def(
          "Dist",
          [](Triangle3D const& t, SMat const& p, SMat normal) {
            // The normal is a copy owned by this call and is passed as a pointer to its
            // components. The null pointer stands for the record, which the overload taking a
            // SimplPoint supplies.
            SMat n;
            const double d = t.Dist(p, &n, nullptr, normal.GetBuffer());
            return py::make_tuple(d, n);
          },
          py::arg("p"), py::arg("normal"), "Dist(p) with a given normal.")
      .def(
          "GetBaricentrCoords",
          [](Triangle3D const& t, SMat const& p, SimplPoint& rec) { t.GetBaricentrCoords(p, rec); },
          py::arg("p"), py::arg("rec"), "The weights into the record (in place), marked current.")
      .def(
          "GetPointLocation2",
          [](Triangle3D const& t, SimplPoint& rec, std::optional<SMat> normal) {
            // The point to classify is the record's own m_pt, so it has to be set before the call
            // together with the flags and the tolerance. The normal is optional and a null pointer
            // stands for None.
            return int(t.GetPointLocation2(rec, normal ? normal->GetBuffer() : nullptr));
          },
          py::arg("rec"), py::arg("normal") = py::none(),
          "The record's point classified in the triangle's plane; the record is filled in "
          "place and the location comes back.")
      .def("GetPrizmPointLocation", &Triangle3D::GetPrizmPointLocation, py::arg("rec"),
           py::arg("tol"),
           "The record's point against the infinite prism over the triangle (in place); false "
           "without a normal.")
      .def(
          "Dist",
          [](Triangle3D const& t, SMat const& p, SimplPoint& rec, std::optional<SMat> normal) {
            // The query point is the argument p, in contrast to GetPointLocation2, which reads it
            // from the record. The nearest point is returned in the tuple and the details of where
            // it lies are left in rec.
            SMat n;
            const double d = t.Dist(p, &n, &rec, normal ? normal->GetBuffer() : nullptr);
            return py::make_tuple(d, n);
          },
          py::arg("p"), py::arg("rec"), py::arg("normal") = py::none(),
          "(distance, nearest point); rec, whose flags the caller sets, is filled in place.")
      .def(
          "GetDistSides",
          [](Triangle3D const& t, SMat const& p, SimplPoint& rec) {
            // With a record the result is the distance itself. The form without one returns the
            // number of the nearest side followed by the three distances, so the two results
            // cannot be exchanged.
            return t.GetDistSides(p, &rec);
          },
          py::arg("p"), py::arg("rec"), "Distance to the nearest side; rec filled in place.")
      .def(
          "CalcIntersection",
          [](Triangle3D const& t, Ray const& line, SimplIntersInfo& info,
             std::optional<SMat> normal) {
            // The flags in the record decide how the line is treated, and with m_bSegment set the
            // extent of a segment counts. A record that is used again still carries the flags of
            // its last use, so they should be set or reset on purpose before the call.
            return t.CalcIntersection(line, info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("line"), py::arg("info"), py::arg("normal") = py::none(),
          "The count of points where the line meets the triangle; info filled in place.")
      .def(
          "CalcIntersectionCoplanar",
          [](Triangle3D const& t, Ray const& line, SimplIntersInfo& info,
             std::optional<SMat> normal) {
            // The caller vouches that the line lies in the plane; this member compares it with the
            // sides only. A line that crosses the plane belongs to CalcIntersection.
            return t.CalcIntersectionCoplanar(line, info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("line"), py::arg("info"), py::arg("normal") = py::none(),
          "A line in the triangle's plane against the sides; info filled in place.")
      .def(
          "CalcIntersectionCoplanarSegm",
          [](Triangle3D const& t, Segment const& s, SimplIntersInfo& info,
             std::optional<SMat> normal) {
            // The segment must lie in the triangle's plane as well. Its length takes part in the
            // result, so a segment that ends inside the triangle does not report the side its
            // carrier would reach further on.
            return t.CalcIntersectionCoplanarSegm(s, info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("s"), py::arg("info"), py::arg("normal") = py::none(),
          "The same restricted to the segment.")
      .def(
          "CalcIntersectionSegment",
          [](Triangle3D const& t, Segment const& s, SimplIntersInfo& info,
             std::optional<SMat> normal) {
            // This is the general entry for a segment that may cross the plane or lie in it.
            // Whether its extent limits the result is governed by the record's flags, m_bSegment
            // among them, which the caller sets beforehand.
            return t.CalcIntersectionSegment(s, info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("s"), py::arg("info"), py::arg("normal") = py::none(),
          "A segment against the triangle under the record's flags; info filled in place.")
      .def(
          "CalcIntersectionSeg",
          [](Triangle3D const& t, Segment s, SimplIntersInfo* info, std::optional<SMat> normal) {
            // The record is taken by pointer and not by reference, which is what allows None in
            // Python and gives the library a null pointer. Without a record only the count comes
            // back; the points themselves need a record that the caller keeps.
            return t.CalcIntersectionSeg(s, info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("s"), py::arg("info") = py::none(), py::arg("normal") = py::none(),
          "With a record CalcIntersectionSegment; with None the same on a local record with the "
          "segment flag set.")
      .def(
          "Update",
          [](Triangle3D const& t, SimplIntersInfo& info, std::optional<SMat> normal) {
            // Meant for a record that already holds an intersection: its first point is read and
            // its classification rewritten, while the second point is not examined. There is no
            // result, so the outcome is read from info.
            t.Update(info, normal ? normal->GetBuffer() : nullptr);
          },
          py::arg("info"), py::arg("normal") = py::none(),
          "Classifies the record's first point again in 2D.")
      .def(
          "GetDistSides",
          [](Triangle3D const& t, SMat p) {
            // The array receives one distance per side, in side order, and the returned number is
            // the index of the smallest. The point is a copy, so this query cannot move it as
            // SnapToSides does.
            double d[3] = {0, 0, 0};
            const int side = t.GetDistSides(p, d);
            return py::make_tuple(side, d[0], d[1], d[2]);
          },
          py::arg("p"), "(nearest side, distance to side 0, 1, 2).")
      .def(
          "SnapToSides",
          [](Triangle3D const& t, SMat& p, double tol) { return t.SnapToSides(p, tol); },
          py::arg("p"), py::arg("tol"),
          "The distance to the nearest side; below tol p is moved onto it (in place).")
      .def(
          "GetDistTo",
          [](Triangle3D const& t, int i, SMat const& p) {
            // A side number outside unsigned char gets the value 1e307, the same answer the
            // library gives for a bad side, and no exception. Testing before the cast keeps 256
            // from being taken for side 0. Callers looking for a minimum can use the result as it
            // is, since 1e307 does not win against a real distance.
            if (i < 0 || i > 255) return kNoValue;
            return t.GetDistTo(static_cast<unsigned char>(i), p);
          },
          py::arg("i"), py::arg("p"), "Distance from p to side i; 1e307 for a bad i.");

  // --- DistContext ------------------------------------------------------------------------
  auto ctx = py::reinterpret_borrow<py::class_<DistContext>>(m.attr("DistContext"));
  // The context keeps two selectable point pointers and four points of its own, and a wanted point
  // is aimed at one of those local slots. Copying therefore cannot just duplicate the pointers:
  // one that refers to a local slot has to refer to the same slot of the copy, or it would go on
  // pointing into the source. Update compares strictly, so of two equal distances the one found
  // first is kept.
  ctx.def("Copy", &DistContext::Copy, py::arg("src"),
          "Every field but the local storage; local pointers become the same slots here.")
      .def(
          "Update",
          [](DistContext& c, SMat first, SMat second, double d) { c.Update(first, second, d); },
          py::arg("first"), py::arg("second"), py::arg("d"),
          "Records d with its two points when strictly below the distance found so far.")
      .def("__eq__", [](DistContext const& a, DistContext const& b) { return a == b; })
      .def("SetNeed", py::overload_cast<bool>(&DistContext::SetNeed), py::arg("first"),
           "Makes the selected point wanted (aimed at a local slot).")
      .def(
          "GetInd", [](DistContext const& c, bool first) { return int(c.GetInd(first)); },
          py::arg("first"), "0 when the selected pointer is local slot 0, otherwise 2.")
      .def("IsLocal", &DistContext::IsLocal, py::arg("first"),
           "Whether the selected pointer is local slot 0 or 2 of this context.")
      .def("IsValid", &DistContext::IsValid, "Whether the two pointers differ.")
      .def_property_readonly(
          "m_aLocal",
          [](DistContext const& c) {
            // The four slots are returned by value, and changing one in Python does not affect the
            // context. Slots 0 and 2 are the ones that IsLocal and GetInd refer to.
            return py::make_tuple(c.m_aLocal[0], c.m_aLocal[1], c.m_aLocal[2], c.m_aLocal[3]);
          },
          "The context's own point storage (copies).");
}

}  // namespace zumbra_py
