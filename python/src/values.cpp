// SMat, Mat (with its 3 x 3 form Mat3) and the quaternion H, with their numpy conversions.
#include <cstring>
#include <string>

#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include <zumbra/frames/quaternion.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/smat.h>

#include "bind.h"

namespace zumbra_py {

using Qz::H;
using Qz::Mat;
using Qz::Mat3;
using Qz::SMat;

namespace {

// A vector from anything numpy reads as three numbers.
SMat SMatFrom(py::array_t<double, py::array::forcecast> a) {
  // Numpy converts first, so a list, a tuple or an array of integers arrives here as doubles and
  // the shape is all that remains to check. The dimension count has to be tested before shape(0),
  // because pybind11 throws an index error when asked for an axis that does not exist, as with a
  // bare number of 0 dimensions. An array of shape (3, 1) is refused too, with the message "got 3
  // in 2 dimensions".
  if (a.ndim() != 1 || a.shape(0) != 3)
    throw py::value_error("SMat: expected 3 numbers (shape (3,)), got " + std::to_string(a.size()) +
                          " in " + std::to_string(a.ndim()) + " dimensions");
  // Elements are read through at(), which follows the strides. The array type does not ask for
  // contiguous storage, so a reversed slice or a column of a larger array may arrive with gaps
  // between its elements, and copying from its data pointer would take the wrong numbers.
  return SMat(a.at(0), a.at(1), a.at(2));
}

// Copies the components into an array that owns its memory, so writing to the result leaves the
// vector alone. Mat differs here: its arrays share the matrix's storage.
py::array_t<double> ToNumpy(SMat const& v) {
  py::array_t<double> a(3);
  // Relies on x, y and z lying one after the other as doubles behind GetBuffer().
  std::memcpy(a.mutable_data(), v.GetBuffer(), 3 * sizeof(double));
  return a;
}

// Maps a Python index to 0..2, counting negative ones from the end: -1 gives 2 and -3 gives 0,
// while 3 and -4 are refused.
int Index3(int i) {
  // The IndexError does more than report a mistake. SMat binds __getitem__ but no __iter__, so
  // Python iterates by asking for 0, 1, 2, 3 and stops at the first IndexError; list(v) and
  // unpacking a vector depend on the refusal of 3.
  if (i < -3 || i > 2) throw py::index_error("SMat index out of range");
  return i < 0 ? i + 3 : i;
}

std::string Repr(SMat const& v) {
  // Large enough for the longest text: a double takes at most 24 characters with %.17g, so three
  // of them with the name, the separators and the final zero need 83.
  char buf[128];
  // Seventeen significant digits are enough to read the same double back, at the price of output
  // such as 0.10000000000000001 for 0.1.
  std::snprintf(buf, sizeof buf, "SMat(%.17g, %.17g, %.17g)", v.x, v.y, v.z);
  return buf;
}

// A matrix with rows x cols elements copied from a 2D array of doubles.
Mat MatFrom(py::array_t<double, py::array::forcecast | py::array::c_style> a) {
  // Must precede the reads of shape(1), which throws for an array of one dimension.
  if (a.ndim() != 2) throw py::value_error("Mat: expected a 2D array (shape (rows, cols))");
  // Each side is bounded before the product is formed, so the product is at most 1e12 and cannot
  // overflow a 64-bit size. The limits also keep both sides and the element count within int,
  // which the constructor below takes: 1000000 x 1000 is just accepted, 1000000 x 1001 is refused.
  if (a.shape(0) > 1000000 || a.shape(1) > 1000000 || a.shape(0) * a.shape(1) > 1000000000)
    throw py::value_error("Mat: too many elements");
  Mat m(static_cast<int>(a.shape(0)), static_cast<int>(a.shape(1)));
  // One block copy is enough because the c_style flag makes numpy hand over contiguous row-major
  // data, rearranging a transposed or sliced array first. An empty array, of shape (0, 5) for
  // instance, has nothing to copy and skips the call.
  if (m.GetCount() > 0) std::memcpy(m.m_pData, a.data(), sizeof(double) * m.GetCount());
  return m;
}

// Guards element access from Python with an IndexError. Unlike SMat, negative indices are refused,
// not counted from the end.
void CheckIndex(Mat const& m, int i, int j) {
  // Row and column are tested separately because the offset alone would let a wrong column
  // through: in a 2 x 3 matrix (0, 3) has offset 3, which is element (1, 0). The last two tests
  // cover a matrix whose dimensions are set while its buffer is absent or holds fewer elements
  // than they promise.
  if (i < 0 || j < 0 || i >= m.m_nRows || j >= m.m_nCols || !m.m_pData ||
      i * m.m_nCols + j >= m.GetCount())
    throw py::index_error("Mat index out of range");
}

}  // namespace

// Registration order matters. Mat has to be known to pybind11 before Mat3 names it as its base,
// and SMat comes before H so that the signatures of H's members show the Python name.
void BindValues(py::module_& m) {
  py::class_<SMat>(m, "SMat",
                   "A point or a direction in space: three doubles x, y, z. Converts from any "
                   "length-3 sequence or array and to numpy with numpy.asarray(v) (a copy).")
      .def(py::init<>(), "(0, 0, 0).")
      .def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"))
      .def(py::init(&SMatFrom), py::arg("a"), "From three numbers (a sequence or an array).")
      .def_readwrite("x", &SMat::x)
      .def_readwrite("y", &SMat::y)
      .def_readwrite("z", &SMat::z)
      .def("__getitem__", [](SMat const& v, int i) { return v[Index3(i)]; })
      .def("__setitem__", [](SMat& v, int i, double d) { v[Index3(i)] = d; })
      .def("__len__", [](SMat const&) { return 3; })
      .def("__repr__", &Repr)
      .def(
          "__array__", [](SMat const& v, py::object) { return ToNumpy(v); },
          py::arg("dtype") = py::none())
      .def("to_numpy", &ToNumpy, "The three components as a new numpy array.")
      .def(py::pickle([](SMat const& v) { return py::make_tuple(v.x, v.y, v.z); },
                      [](py::tuple t) {
                        // Reads the state in the order x, y, z in which the function above packs
                        // it. The two must change together, and a new layout would no longer match
                        // pickles already saved.
                        return SMat(t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>());
                      }))
      .def("Set", &SMat::Set, py::arg("x"), py::arg("y"), py::arg("z"))
      .def("SetAll", &SMat::SetAll, py::arg("v"))
      .def("Prod", &SMat::Prod, py::arg("v"), "The dot product.")
      .def("CrossProd", py::overload_cast<SMat const&, SMat const&>(&SMat::CrossProd), py::arg("a"),
           py::arg("b"), "this = a x b.")
      .def("CrossProd", py::overload_cast<SMat const&, SMat const&, SMat const&>(&SMat::CrossProd),
           py::arg("p0"), py::arg("p1"), py::arg("p2"),
           "this = (p1 - p0) x (p2 - p0): the normal of the triangle p0 p1 p2.")
      .def("MixProd", &SMat::MixProd, py::arg("a"), py::arg("b"), "this . (a x b).")
      .def("Norm", &SMat::Norm)
      .def("SquareNorm", &SMat::SquareNorm)
      .def("Dist", &SMat::Dist, py::arg("v"))
      .def("DistSquare", &SMat::DistSquare, py::arg("v"))
      .def("DistMax", &SMat::DistMax, py::arg("v"), "Largest absolute component difference.")
      .def("Normalize", &SMat::Normalize, py::arg("tol") = Qz::kTol,
           "False and no change when the norm is at most tol; otherwise divides by it.")
      .def("SetLength", &SMat::SetLength, py::arg("len"),
           "Scales to length len; false (unchanged) when the vector is not longer than 1e-10.")
      .def(
          "GetMaxAbsCoord",
          [](SMat const& v) {
            unsigned char k = 0;
            // Called in a statement of its own so that k is written before the tuple is built; C++
            // does not fix the order in which arguments are evaluated. For (1, -5, 5) the result
            // is (5.0, 1).
            const double d = v.GetMaxAbsCoord(&k);
            return py::make_tuple(d, int(k));
          },
          "(largest absolute component, its index; ties to the lower index).")
      .def("Angle", py::overload_cast<SMat const&, double>(&SMat::Angle, py::const_), py::arg("v"),
           py::arg("tol") = Qz::kTol,
           "Angle in [0, pi]; raises MatrExeption for a vector shorter than tol.")
      .def("GetAngleOriented", &SMat::GetAngleOriented, py::arg("v"), py::arg("axis"),
           "Signed angle from this to v about axis; 3 pi when the axis lies in their plane.")
      .def("IsSame", &SMat::IsSame, py::arg("v"), py::arg("tol") = Qz::kTol,
           py::arg("orOpposite") = false,
           "Every component within tol of v's; with orOpposite, also when within tol of -v's.")
      .def("IsZero", &SMat::IsZero, py::arg("tol") = Qz::kTol, "Every component within tol of 0.")
      .def("IsUnitary", &SMat::IsUnitary, py::arg("tol") = Qz::kTol, "| |this| - 1 | <= tol.")
      .def("IsValid", &SMat::IsValid, "Every |component| <= 1e306 (false for NaN).")
      .def(
          "IsCollinear",
          [](SMat const& v, SMat const& w, double tol) { return v.IsCollinear(w, tol); },
          py::arg("v"), py::arg("tol") = Qz::kTol,
          "Collinearity with an absolute tolerance: while |this x v| >= 1e-4 the answer is |this x "
          "v| <= tol; below that the components are compared through the ratio of the largest "
          "components; a vector whose largest component is within tol of 0 is collinear with "
          "anything. A negative or NaN tol gives false. (IsCollinearDev also gives the deviation.)")
      .def("Rotate", py::overload_cast<SMat const&, double>(&SMat::Rotate), py::arg("axis"),
           py::arg("phi"), "Rotation by phi about axis (right-hand rule); false for a zero axis.")
      .def("MakeOrtho", &SMat::MakeOrtho, py::arg("v"), py::arg("tol") = Qz::kTol,
           "Makes this vector orthogonal to v: a zero vector, or one collinear with v (tol), "
           "becomes a unit vector orthogonal to v; otherwise one Gram-Schmidt step (length not "
           "restored). False only when v is zero while this is neither zero nor collinear with it.")
      .def(
          "ToString", &SMat::ToStdString, py::arg("precision") = 3, py::arg("newLine") = false,
          "\" %.<precision>f\" for x, y and z in turn, then \"\\n\" when newLine, else two blanks; "
          "trimmed of white space at both ends (ToStdString).")
      .def(py::self + py::self)
      .def(py::self - py::self)
      .def("__iadd__", [](SMat& a, SMat const& b) -> SMat& { return a += b; })
      .def("__isub__", [](SMat& a, SMat const& b) -> SMat& { return a -= b; })
      .def(py::self * double())
      .def(double() * py::self)
      .def(-py::self)
      .def("__truediv__", [](SMat const& v, double d) { return v / d; })
      .def(
          "__eq__", [](SMat const& a, SMat const& b) { return a == b; },
          "Every component within 1e-10.");
  // Lets a member that takes an SMat accept a plain tuple, list or array by calling the
  // constructor from three numbers. When that constructor refuses the value, pybind11 drops its
  // ValueError and reports a TypeError for the call. The conversion makes a new SMat, so a member
  // that writes into its argument, such as H.Rotate, shows its effect only on an actual SMat.
  py::implicitly_convertible<py::tuple, SMat>();
  py::implicitly_convertible<py::list, SMat>();
  py::implicitly_convertible<py::array, SMat>();

  // The buffer_protocol tag is what allows def_buffer below.
  py::class_<Mat>(m, "Mat", py::buffer_protocol(),
                  "Dense matrix of doubles, row-major. numpy.asarray(m) is a view of its "
                  "buffer without a copy (valid while the matrix keeps its dimensions); "
                  "Mat(array) copies a 2D array.")
      .def(py::init<>())
      .def(py::init<int, int>(), py::arg("rows"), py::arg("cols"), "rows x cols zeros.")
      .def(py::init(&MatFrom), py::arg("a"))
      .def_buffer([](Mat& mt) -> py::buffer_info {
        // A matrix without elements is presented as 0 x 0 whatever its stored dimensions say, so
        // that numpy does not read through a missing buffer.
        const py::ssize_t r = mt.GetCount() ? mt.m_nRows : 0, c = mt.GetCount() ? mt.m_nCols : 0;
        // The strides are in bytes and describe row-major storage: for 2 x 3 they are 24 and 8, so
        // element (1, 2) lies 24 + 16 = 40 bytes in, the sixth double.
        return py::buffer_info(mt.m_pData, sizeof(double), py::format_descriptor<double>::format(),
                               2, {r, c},
                               {static_cast<py::ssize_t>(sizeof(double) * c),
                                static_cast<py::ssize_t>(sizeof(double))});
      })
      .def(
          "to_numpy",
          [](py::object self) {
            // The lambda takes the Python object instead of a Mat reference because the array made
            // below needs that object as its owner.
            Mat& mt = self.cast<Mat&>();
            const py::ssize_t r = mt.GetCount() ? mt.m_nRows : 0,
                              c = mt.GetCount() ? mt.m_nCols : 0;
            // Passing self as the base makes pybind11 wrap the existing memory; without a base it
            // would copy the elements. Writing to the array therefore changes the matrix.
            return py::array_t<double>({r, c}, mt.m_pData, self);
          },
          "A numpy view of the elements (no copy); it keeps the matrix alive.")
      .def("NRows", &Mat::NRows)
      .def("NCols", &Mat::NCols)
      .def("GetCount", &Mat::GetCount, "Element count: what the buffer holds (0 without a buffer).")
      .def(
          "GetElem",
          [](Mat const& mt, int i, int j) {
            CheckIndex(mt, i, j);
            return mt.GetElem(i, j);
          },
          py::arg("i"), py::arg("j"), "Element (i, j), 0-based.")
      .def(
          "Set",
          [](Mat& mt, int i, int j, double v) {
            // Checked before the write, so a refused index leaves the matrix as it was.
            CheckIndex(mt, i, j);
            mt.Set(i, j, v);
          },
          py::arg("i"), py::arg("j"), py::arg("v"), "Element (i, j) := v, 0-based.")
      .def("SetAll", &Mat::SetAll, py::arg("v"))
      .def("SetToIdentity", &Mat::SetToIdentity,
           "Zeros, then 1 at (k, k) for k below min(rows, columns).")
      .def("Det", &Mat::Det, "Determinant (0 for a zero row or a non-square matrix).")
      .def("Solve", &Mat::Solve, py::arg("b"),
           "Solves this x = b, writing x over b; false (both unchanged) for a zero row.")
      .def(
          "GetInverse",
          [](Mat& mt) {
            Mat out;
            const bool ok = mt.GetInverse(out);
            // The tuple receives its own copy of out. The matrix is returned on failure as well,
            // so callers have to look at ok before using it.
            return py::make_tuple(ok, out);
          },
          "(ok, inverse); ok is false for a zero row or a non-square matrix.")
      .def("Invert", &Mat::Invert, "In place; false (unchanged) when GetInverse fails.")
      .def("Transpose", &Mat::Transpose,
           "In place; a matrix without a buffer is left entirely unchanged.")
      .def("Norm", &Mat::Norm, "Frobenius norm, over the element count.")
      .def("IsIdentity", py::overload_cast<double>(&Mat::IsIdentity, py::const_),
           py::arg("tol") = Qz::kTol, "Square and within tol of the identity element by element.")
      .def("__add__", [](Mat const& a, Mat const& b) { return a + b; })
      .def("__sub__", [](Mat const& a, Mat const& b) { return a - b; })
      .def("__matmul__",
           [](Mat const& a, Mat const& b) {
             // Raises a ValueError before the product is attempted: 2 x 3 by 3 x 4 passes, 2 x 3
             // by 2 x 3 does not.
             if (a.m_nCols != b.m_nRows)
               throw py::value_error(
                   "Mat @ Mat: the columns of the first must be the rows "
                   "of the second");
             return a * b;
           })
      .def("__mul__", [](Mat const& a, double d) { return d * a; })
      .def("__rmul__", [](Mat const& a, double d) { return d * a; })
      .def("__eq__", [](Mat const& a, Mat const& b) { return a == b; });

  // Inherits the members of Mat and can be passed wherever a Mat is expected. Constructors are not
  // inherited: pybind11 hides those of the base, so Mat3(array) is not accepted and the elements
  // are filled through Set or a numpy view.
  py::class_<Mat3, Mat>(m, "Mat3", "A 3 x 3 matrix.").def(py::init<>());

  py::class_<H>(m, "H",
                "Quaternion w, x, y, z (scalar part first). H() is zero; H(1.0) the identity "
                "rotation.")
      .def(py::init<>())
      .def(py::init<double, double, double, double>(), py::arg("w"), py::arg("x"), py::arg("y"),
           py::arg("z"))
      .def(py::init<double const&, SMat const&>(), py::arg("angle"), py::arg("axis"),
           "FromAngleAxis(angle, axis); the axis must be unit.")
      .def(py::init([](double w) { return H(w); }), py::arg("r"),
           "The real quaternion (r, 0, 0, 0).")
      .def(py::init([](py::array_t<double, py::array::forcecast> a) {
             // This constructor has to stay registered after the one from a single number. An
             // integer, as in H(1), could also be converted to an array of 0 dimensions, and the
             // error thrown here would end the call instead of letting pybind11 try the next
             // constructor.
             if (a.ndim() != 1 || a.shape(0) != 4)
               throw py::value_error("H: expected 4 numbers (shape (4,))");
             return H(a.at(0), a.at(1), a.at(2), a.at(3));
           }),
           py::arg("a"), "From w, x, y, z.")
      .def_readwrite("w", &H::w)
      .def_readwrite("x", &H::x)
      .def_readwrite("y", &H::y)
      .def_readwrite("z", &H::z)
      .def(
          "__array__",
          [](H const& q, py::object) {
            py::array_t<double> a(4);
            // Relies on ptr() leading to four consecutive doubles. The array is a copy, so
            // changing it does not touch the quaternion.
            std::memcpy(a.mutable_data(), q.ptr(), 4 * sizeof(double));
            return a;
          },
          py::arg("dtype") = py::none())
      .def("__repr__",
           [](H const& q) {
             // Four numbers of at most 24 characters, with the name, separators and final zero,
             // need 105.
             char buf[160];
             std::snprintf(buf, sizeof buf, "H(%.17g, %.17g, %.17g, %.17g)", q.w, q.x, q.y, q.z);
             return std::string(buf);
           })
      .def("Norm", &H::Norm)
      .def("NormSquare", &H::NormSquare)
      .def("Normalise", &H::Normalise, "Divides by the norm and returns it (0 for zero).")
      .def("Inverse", &H::Inverse,
           "Conjugate over NormSquare(); the zero quaternion when that is not positive.")
      .def("UnitInverse", &H::UnitInverse,
           "The conjugate (w, -x, -y, -z): the inverse of a unit quaternion.")
      .def("Dot", &H::Dot, py::arg("q"))
      .def("Dist", &H::Dist, py::arg("q"), "The rotation angle between the orientations.")
      .def("equals", &H::equals, py::arg("q"), py::arg("tol"),
           "The rotation angle between the two orientations, |acos(2 d^2 - 1)| with d the dot "
           "product, is at most tol (so q equals -q). Unit input is expected; truly non-unit input "
           "can give NaN (false).")
      .def("FromAngleAxis", &H::FromAngleAxis, py::arg("angle"), py::arg("axis"),
           "w = cos(angle / 2), vector = sin(angle / 2) axis; the axis must be unit.")
      .def(
          "ToAngleAxis",
          [](H const& q) {
            double angle = 0;
            SMat axis;
            // Fills both locals through references; Python gets them as a tuple because a float
            // cannot be written in place there.
            q.ToAngleAxis(angle, axis);
            return py::make_tuple(angle, axis);
          },
          "(angle, axis).")
      .def("Rotate", &H::Rotate, py::arg("v"), "Rotates the SMat v in place.")
      .def(
          "ToRotationMatrix",
          [](H const& q) {
            Mat3 m3;
            q.ToRotationMatrix(m3);
            return m3;
          },
          "The 3 x 3 matrix with the images of the axes as columns.")
      .def(
          "FromRotationMatrix",
          [](H& q, Mat3 const& m3) {
            // A Mat3 resized through the members of Mat no longer holds the nine elements read.
            if (m3.NRows() != 3 || m3.NCols() != 3 || m3.GetCount() < 9)
              throw py::value_error("FromRotationMatrix: expected a 3 x 3 matrix");
            // Overwrites q in place and returns nothing. The parameter type admits Mat3 objects
            // only: a 3 x 3 Mat is turned away by pybind11 with a TypeError before the size check
            // runs.
            q.FromRotationMatrix(m3);
          },
          py::arg("m"), "The standard trace method; m has the axes as columns.")
      .def("xAxis", &H::xAxis, "Column 0 of ToRotationMatrix.")
      .def("yAxis", &H::yAxis, "Column 1 of ToRotationMatrix.")
      .def("zAxis", &H::zAxis, "Column 2 of ToRotationMatrix.")
      .def("GetRoll", &H::GetRoll, py::arg("reprojectAxis") = true,
           "Euler angle. With reprojectAxis: atan2(2xy + 2wz, 1 - 2(y2 + z2)); without: atan2(2(wz "
           "+ xy), w2 + x2 - y2 - z2).")
      .def("GetPitch", &H::GetPitch, py::arg("reprojectAxis") = true,
           "Euler angle. With reprojectAxis: atan2(2yz + 2wx, 1 - 2(x2 + z2)); without: atan2(2(wx "
           "+ yz), w2 - x2 - y2 + z2).")
      .def("GetYaw", &H::GetYaw, py::arg("reprojectAxis") = true,
           "Euler angle. With reprojectAxis: atan2(2xz + 2wy, 1 - 2(x2 + y2)); without: asin(-2(xz "
           "- wy)), its argument a hair beyond +-1 taken as +-1.")
      .def("__mul__", [](H const& a, H const& b) { return a * b; })
      .def("__mul__", [](H const& a, SMat const& v) { return a * v; })
      .def("__mul__", [](H const& a, double s) { return a * s; })
      .def("__add__", [](H const& a, H const& b) { return a + b; })
      .def("__sub__", [](H const& a, H const& b) { return a - b; })
      .def("__neg__", [](H const& a) { return -a; })
      .def(
          "__eq__", [](H const& a, H const& b) { return a == b; }, "Exact, bit for bit.");
}

}  // namespace zumbra_py
