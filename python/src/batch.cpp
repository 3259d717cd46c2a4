// The batch queries on numpy arrays, and the mesh they search. Every array is checked
// before the library sees it (dtype, shape, contiguity, matching lengths), so that a bad
// argument raises TypeError or ValueError naming it, never reads past a buffer. The work
// itself runs without the GIL.
#include <cstdint>
#include <string>

#include <zumbra/batch.h>

#include "bind.h"

namespace zumbra_py {

using namespace Qz;

namespace {

// Writes the shape as numpy prints it, for the error messages: a lone dimension keeps its trailing
// comma, so 5 values give "(5,)", a 5 by 3 array gives "(5, 3)" and a 0-d array gives "()".
std::string ShapeOf(py::array const& a) {
  std::string s = "(";
  for (py::ssize_t i = 0; i < a.ndim(); ++i) {
    if (i) s += ", ";
    s += std::to_string(a.shape(i));
  }
  return s + (a.ndim() == 1 ? ",)" : ")");
}

// Counts rows of k values from the total size, so the row count is the same for the flat and the
// nested layout: (n, 6) and (n, 2, 3) both hold 6n values and give n for k = 6, and a single frame
// of shape (12,) or (4, 3) gives 1 for k = 12. The division is exact only for an array whose shape
// RowsOf has accepted. A 0-d array has size 1, hence its own case.
std::size_t Rows(py::array const& a, std::size_t k) {
  return a.ndim() == 0 ? 0 : static_cast<std::size_t>(a.size()) / k;
}

// The batch calls receive one count n for both arrays and only raw pointers, so a shorter second
// array has to be refused here. Row counts are compared, not shapes: segments of shape (5, 2, 3)
// go with triangles of shape (5, 9). `a` is the array the message blames; `b` sets the expected
// count.
void SameRows(py::array const& a, std::size_t k, py::array const& b, std::size_t kb,
              char const* name, char const* other) {
  if (Rows(a, k) != Rows(b, kb))
    throw py::value_error(std::string(name) + ": expected " + std::to_string(Rows(b, kb)) +
                          " rows (as " + other + "), got " + std::to_string(Rows(a, k)));
}

// A new result array whose values are not initialised; the batch call has to fill it. One value
// per row gives shape (n,), not (n, 1), which is also the shape TakeOut demands of a caller's
// array.
py::array_t<double> Out(std::size_t n, std::size_t k) {
  if (k == 1) return py::array_t<double>(static_cast<py::ssize_t>(n));
  return py::array_t<double>({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(k)});
}

// Turns the Python arguments into the library's options and raises on a bad thread count or bound.
// closerThan is passed on unchecked; the queries that do not offer it pass -1.
BatchOptions Options(int threads, double closerThan, double maxDist, bool useTree) {
  if (threads < 0) throw py::value_error("threads: expected 0 (all) or a positive count");
  // Written as a negated comparison so that NaN is refused too: `maxDist < 0` would be false for
  // NaN and let it through.
  if (!(maxDist >= 0)) throw py::value_error("maxDist: expected a bound of at least 0");
  BatchOptions o;
  o.m_nThreads = threads;
  o.m_dCloserThan = closerThan;
  o.m_dMaxDist = maxDist;
  o.m_bUseTree = useTree;
  return o;
}

// The cast checks nothing: the array must have passed RowsOf, which establishes float64 and C
// order. The pointer is borrowed, so the array object has to outlive its use.
double const* In(py::array const& a) {
  return static_cast<double const*>(a.data());
}

// The output in slot `slot` of `out`: a new array when `out` is None, otherwise the caller's
// array there, checked: float64 (int64 for an index), C-contiguous, writeable, of shape (n,)
// or (n, k), sharing no memory with the inputs.
py::array TakeOut(py::object const& out, std::size_t slot, std::size_t slots, std::size_t n,
                  std::size_t k, bool index, std::initializer_list<py::array const*> inputs) {
  // Without `out`, each slot gets its own new array: int64 of shape (n,) for an index, where k
  // plays no part, and float64 otherwise.
  if (out.is_none()) {
    if (index) return py::array_t<std::int64_t>(static_cast<py::ssize_t>(n));
    return Out(n, k);
  }
  // Only a real tuple of exactly `slots` items passes; a list is refused. The length is asked for
  // only once the type is known, so an object without a length still gets this message.
  if (!py::isinstance<py::tuple>(out) || py::len(out) != slots)
    throw py::type_error("out: expected a tuple of " + std::to_string(slots) + " arrays");
  const std::string name = "out[" + std::to_string(slot) + "]";
  // The handle owns no reference; the tuple, which `out` keeps alive, holds the element until `a`
  // takes a reference of its own below.
  py::handle h = py::reinterpret_borrow<py::tuple>(out)[slot];
  if (!py::isinstance<py::array>(h)) throw py::type_error(name + ": expected a numpy array");
  py::array a = py::reinterpret_borrow<py::array>(h);
  // check_ tests the dtype without converting. A conversion would produce a copy, and the results
  // would then land in that copy instead of the caller's array.
  bool const dtypeOk =
      index ? py::array_t<std::int64_t>::check_(a) : py::array_t<double>::check_(a);
  if (!dtypeOk)
    throw py::type_error(name + (index ? ": expected dtype int64" : ": expected dtype float64"));
  const std::string want = k == 1 ? "(" + std::to_string(n) + ",)"
                                  : "(" + std::to_string(n) + ", " + std::to_string(k) + ")";
  // The shape must match exactly, even where the number of values would do: for n = 5 and k = 3
  // only (5, 3) passes, not (15,), and for k = 1 only (5,), not (5, 1).
  bool const shapeOk = k == 1 ? a.ndim() == 1 && static_cast<std::size_t>(a.shape(0)) == n
                              : a.ndim() == 2 && static_cast<std::size_t>(a.shape(0)) == n &&
                                    static_cast<std::size_t>(a.shape(1)) == k;
  if (!shapeOk) throw py::value_error(name + ": expected shape " + want + ", got " + ShapeOf(a));
  // Results are written through a plain pointer with the rows packed one after another, so a
  // strided or transposed view would be filled in the wrong places, and a read-only array must not
  // be written at all.
  if (!(a.flags() & py::array::c_style) || !a.writeable())
    throw py::value_error(name + ": expected a writeable C-contiguous array");
  // may_share_memory compares only the address ranges of the two arrays. That suffices here, since
  // the output and the inputs are all contiguous by now and have no gaps in which another array
  // could lie. An overlap would let a result overwrite rows that are still to be read.
  py::object share = py::module_::import("numpy").attr("may_share_memory");
  for (py::array const* in : inputs)
    if (share(a, *in).cast<bool>()) throw py::value_error(name + ": shares memory with an input");
  return a;
}
// For float64 arrays that come from Out or from TakeOut with `index` false; the cast does not
// check the dtype. mutable_data throws for an array that is not writeable.
double* Ptr(py::array& a) {
  return static_cast<double*>(a.mutable_data());
}
// The counterpart of Ptr for the slot taken with `index` true, the only one that holds int64.
std::int64_t* IPtr(py::array& a) {
  return static_cast<std::int64_t*>(a.mutable_data());
}

}  // namespace

// Checks an input and returns a new reference to the same array, never a converted copy: lists,
// float32 data and strided views raise instead. k is the number of doubles per row and `shapes`
// the accepted shapes as the message words them. With `single`, one row without its leading
// dimension is accepted as well.
py::array RowsOf(py::handle obj, char const* name, std::size_t k, char const* shapes, bool single) {
  if (!py::isinstance<py::array>(obj))
    throw py::type_error(std::string(name) + ": expected a numpy array of float64 of shape " +
                         shapes + ", got " + std::string(py::str(py::type::of(obj))));
  py::array a = py::reinterpret_borrow<py::array>(obj);
  if (!py::array_t<double>::check_(a))
    throw py::type_error(std::string(name) + ": expected dtype float64, got " +
                         std::string(py::str(a.dtype())));
  bool ok = false;
  if (a.ndim() == 2 && static_cast<std::size_t>(a.shape(1)) == k) ok = true;
  // The nested layout, a row being k / 3 points of three coordinates: (n, 2, 3) for k = 6, (n, 3,
  // 3) for k = 9, (n, 4, 3) for k = 12. Points themselves (k = 3) have no such form, hence k > 3.
  if (k % 3 == 0 && k > 3 && a.ndim() == 3 && static_cast<std::size_t>(a.shape(1)) == k / 3 &&
      a.shape(2) == 3)
    ok = true;
  if (single && a.ndim() == 1 && static_cast<std::size_t>(a.shape(0)) == k) ok = true;
  // One nested row, such as a frame given as (4, 3). It cannot be confused with the (n, k) form,
  // whose second dimension would be 12 there and not 3.
  if (single && k > 3 && a.ndim() == 2 && static_cast<std::size_t>(a.shape(0)) == k / 3 &&
      a.shape(1) == 3)
    ok = true;
  if (!ok)
    throw py::value_error(std::string(name) + ": expected shape " + shapes + ", got " + ShapeOf(a));
  // Tested last, so that an array with several faults is reported for its dtype or shape first.
  // The library reads rows by pointer arithmetic, which only a C-contiguous buffer supports.
  if (!(a.flags() & py::array::c_style))
    throw py::value_error(std::string(name) +
                          ": expected a C-contiguous array (numpy.ascontiguousarray makes one)");
  return a;
}

// Registers the mesh class and the batch functions on the module. The queries share one path:
// check the inputs, build the options, obtain the output arrays, release the GIL around the
// library call, return the arrays. The local py::array objects hold references throughout, so the
// buffers stay alive while other Python threads run.
void BindBatch(py::module_& m) {
  py::class_<TriMesh>(m, "TriMesh",
                      "A triangle mesh (vertices and three vertex indices per triangle) with its "
                      "bounding box and a box tree, for the nearest-triangle queries. Built once, "
                      "then only read: one mesh may serve many threads.")
      .def(py::init<>())
      .def(py::init([](py::handle vertices, py::handle indices) {
             py::array v = RowsOf(vertices, "vertices", 3, "(n, 3)");
             // Checked by hand and not through RowsOf, because an integer type of any width is
             // accepted here, while RowsOf insists on float64.
             if (!py::isinstance<py::array>(indices))
               throw py::type_error("indices: expected a numpy array of integers of shape (m, 3)");
             py::array ia = py::reinterpret_borrow<py::array>(indices);
             // Has to come before the conversion below: forcecast would also accept floating-point
             // indices and cut 1.7 down to 1 without a word. Booleans (kind 'b') are refused as
             // well.
             if (ia.dtype().kind() != 'i' && ia.dtype().kind() != 'u')
               throw py::type_error("indices: expected an integer dtype, got " +
                                    std::string(py::str(ia.dtype())));
             if (ia.ndim() != 2 || ia.shape(1) != 3)
               throw py::value_error("indices: expected shape (m, 3), got " + ShapeOf(ia));
             // Any integer type, taken as int64 (a copy when it is another type).
             auto idx =
                 py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(ia);
             // ensure reports a failed conversion by an empty object and not by an exception, so
             // it has to be tested before idx is used.
             if (!idx) throw py::type_error("indices: cannot be read as int64");
             auto mesh = std::make_unique<TriMesh>();
             const std::size_t nv = Rows(v, 3), nt = static_cast<std::size_t>(idx.shape(0));
             if (nt == 0) throw py::value_error("indices: expected at least one triangle");
             bool ok;
             {
               // The GIL is held again at the closing brace, before the code below creates Python
               // exceptions or returns the mesh.
               py::gil_scoped_release release;
               ok = mesh->Set(nv, In(v), nt, idx.data());
             }
             if (!ok) {
               // Which argument is at fault, found only on this path.
               const std::int64_t* ix = idx.data();
               // The sign is tested before the cast, since a negative index turned unsigned would
               // become a huge number. With 8 vertices the valid values are 0..7, and a bad value
               // at k = 7 is reported in row 7 / 3 = 2.
               for (std::size_t k = 0; k < 3 * nt; ++k)
                 if (ix[k] < 0 || static_cast<std::uint64_t>(ix[k]) >= nv)
                   throw py::value_error("indices: expected values in 0.." + std::to_string(nv) +
                                         " - 1 (the vertex count), got " + std::to_string(ix[k]) +
                                         " in row " + std::to_string(k / 3));
               // Reached when all indices are in range, which leaves the coordinates as the cause
               // to report. The throw also destroys the half-built mesh through its unique_ptr.
               throw py::value_error("vertices: expected finite coordinates");
             }
             return mesh;
           }),
           py::arg("vertices"), py::arg("indices"))
      .def_static(
          "FromTriangles",
          [](py::handle triangles) {
            // Both layouts hold the same nine consecutive doubles per triangle, so SetTriangles
            // gets one pointer whichever the caller used.
            py::array t = RowsOf(triangles, "triangles", 9, "(m, 9) or (m, 3, 3)");
            const std::size_t n = Rows(t, 9);
            if (n == 0) throw py::value_error("triangles: expected at least one triangle");
            auto mesh = std::make_unique<TriMesh>();
            bool ok;
            {
              py::gil_scoped_release release;
              ok = mesh->SetTriangles(n, In(t));
            }
            if (!ok) throw py::value_error("triangles: a vertex that is not finite");
            return mesh;
          },
          py::arg("triangles"), "A mesh of separate triangles (nine doubles each).")
      .def("GetVertexCount", &TriMesh::GetVertexCount)
      .def("GetTriangleCount", &TriMesh::GetTriangleCount)
      .def("__len__", &TriMesh::GetTriangleCount)
      .def(
          "GetTriangle",
          [](TriMesh const& mt, std::int64_t i) {
            // The index is taken signed so that -1 reaches this test and raises IndexError.
            // Negative values do not count from the end as they do in a Python list.
            if (i < 0 || static_cast<std::size_t>(i) >= mt.GetTriangleCount())
              throw py::index_error("triangle index out of range");
            return mt.GetTriangle(static_cast<std::size_t>(i));
          },
          py::arg("i"))
      .def(
          "GetBox",
          [](TriMesh const& mt) {
            SMat lo, hi;
            mt.GetBox(lo, hi);
            return py::make_tuple(lo, hi);
          },
          "(lowest corner, highest corner).");

  // Appended to the docstrings of the functions that take `out`. pybind11 keeps its own copy of a
  // docstring, so the temporary strings built for it below may die after each m.def call.
  char const* threadsDoc =
      " threads: 0 all of oneTBB's, 1 the calling thread (the same answers). out: a tuple of "
      "arrays of the result's shapes to write into instead of new ones (and returned).";

  m.def(
      "BatchDistSegmentTriangle",
      [](py::handle segments, py::handle triangles, double closerThan, int threads,
         py::object out) {
        py::array s = RowsOf(segments, "segments", 6, "(n, 6) or (n, 2, 3)");
        py::array t = RowsOf(triangles, "triangles", 9, "(n, 9) or (n, 3, 3)");
        // The segments set the row count and the triangles are blamed for a mismatch, so n below
        // holds for both arrays.
        SameRows(t, 9, s, 6, "triangles", "segments");
        const BatchOptions o = Options(threads, closerThan, kNoValue, true);
        const std::size_t n = Rows(s, 6);
        // All three slots are checked before the query starts, so a bad array in the last slot
        // raises while the earlier ones are still unwritten.
        py::array d = TakeOut(out, 0, 3, n, 1, false, {&s, &t});
        py::array pt = TakeOut(out, 1, 3, n, 3, false, {&s, &t});
        py::array ps = TakeOut(out, 2, 3, n, 3, false, {&s, &t});
        {
          py::gil_scoped_release release;
          BatchDistSegmentTriangle(n, In(s), In(t), Ptr(d), Ptr(pt), Ptr(ps), o);
        }
        // When the caller gave `out`, these are the caller's own arrays, put into a new tuple.
        return py::make_tuple(d, pt, ps);
      },
      py::arg("segments"), py::arg("triangles"), py::arg("closerThan") = -1.0,
      py::arg("threads") = 0, py::arg("out") = py::none(),
      (std::string("Segment i against triangle i (Triangle3D.Dist under a fresh DistContext): "
                   "(dist (n,), on_triangle (n, 3), on_segment (n, 3)). A closer-than query "
                   "(closerThan > 1e-10) gives 1e307 for a pair closer than it. A row with a NaN "
                   "or infinite coordinate gives NaN.") +
       threadsDoc)
          .c_str());

  m.def(
      "BatchDistPointTriangle",
      [](py::handle points, py::handle triangles, int threads, py::object out) {
        py::array p = RowsOf(points, "points", 3, "(n, 3)");
        py::array t = RowsOf(triangles, "triangles", 9, "(n, 9) or (n, 3, 3)");
        SameRows(t, 9, p, 3, "triangles", "points");
        // -1 is the same value as the closerThan default of BatchDistSegmentTriangle and asks for
        // plain distances; kNoValue (1e307) leaves the distance unbounded.
        const BatchOptions o = Options(threads, -1, kNoValue, true);
        const std::size_t n = Rows(p, 3);
        py::array d = TakeOut(out, 0, 2, n, 1, false, {&p, &t});
        py::array q = TakeOut(out, 1, 2, n, 3, false, {&p, &t});
        {
          py::gil_scoped_release release;
          BatchDistPointTriangle(n, In(p), In(t), Ptr(d), Ptr(q), o);
        }
        return py::make_tuple(d, q);
      },
      py::arg("points"), py::arg("triangles"), py::arg("threads") = 0, py::arg("out") = py::none(),
      (std::string("Point i against triangle i: (dist (n,), nearest (n, 3)).") + threadsDoc)
          .c_str());

  m.def(
      "BatchDistSegmentSegment",
      [](py::handle a, py::handle b, int threads, py::object out) {
        py::array sa = RowsOf(a, "a", 6, "(n, 6) or (n, 2, 3)");
        py::array sb = RowsOf(b, "b", 6, "(n, 6) or (n, 2, 3)");
        // Here `a` sets the row count, so a mismatch is reported against `b`.
        SameRows(sb, 6, sa, 6, "b", "a");
        const BatchOptions o = Options(threads, -1, kNoValue, true);
        const std::size_t n = Rows(sa, 6);
        py::array d = TakeOut(out, 0, 3, n, 1, false, {&sa, &sb});
        py::array pa = TakeOut(out, 1, 3, n, 3, false, {&sa, &sb});
        py::array pb = TakeOut(out, 2, 3, n, 3, false, {&sa, &sb});
        {
          py::gil_scoped_release release;
          BatchDistSegmentSegment(n, In(sa), In(sb), Ptr(d), Ptr(pa), Ptr(pb), o);
        }
        return py::make_tuple(d, pa, pb);
      },
      py::arg("a"), py::arg("b"), py::arg("threads") = 0, py::arg("out") = py::none(),
      (std::string("Segment a[i] against segment b[i] (Segment.DistSegm): (dist, on_a, on_b).") +
       threadsDoc)
          .c_str());

  // Makes the body of both conversions, so that their checks cannot drift apart. The returned
  // lambda holds toLocal by value, because it is called long after this function has returned.
  auto convert = [](bool toLocal) {
    return [toLocal](py::handle points, py::handle frames, int threads) {
      py::array p = RowsOf(points, "points", 3, "(n, 3)");
      // The only input read with `single` set: one frame may come as (12,) or (4, 3), and Rows
      // gives 1 for either.
      py::array f = RowsOf(frames, "frames", 12, "(12,), (4, 3), (n, 12) or (n, 4, 3)", true);
      const std::size_t n = Rows(p, 3), nf = Rows(f, 12);
      // With 100 points, 1 frame serves all of them and 100 frames go one to each; 50 frames
      // raise. nf goes on to the library, which needs it to tell the two cases apart.
      if (nf != 1 && nf != n)
        throw py::value_error("frames: expected 1 or " + std::to_string(n) + " frames, got " +
                              std::to_string(nf));
      const BatchOptions o = Options(threads, -1, kNoValue, true);
      auto out = Out(n, 3);
      // With no points the library is not called and the empty (0, 3) array goes back. This also
      // covers an empty frames array, which the test above lets through when n is 0.
      if (n > 0) {
        py::gil_scoped_release release;
        if (toLocal)
          BatchToLocal(n, In(p), In(f), nf, Ptr(out), o);
        else
          BatchToGlobal(n, In(p), In(f), nf, Ptr(out), o);
      }
      return out;
    };
  };
  m.def("BatchToLocal", convert(true), py::arg("points"), py::arg("frames"), py::arg("threads") = 0,
        "Points from global coordinates to the frames' (Frame.ToLocal): a frame is twelve "
        "doubles, its origin then axes 0, 1, 2; one frame for all points or one per point.");
  m.def("BatchToGlobal", convert(false), py::arg("points"), py::arg("frames"),
        py::arg("threads") = 0, "The inverse of BatchToLocal (Frame.ToGlobal).");

  m.def(
      "BatchNearestSegment",
      [](TriMesh const& mesh, py::handle segments, double maxDist, int threads, bool useTree,
         py::object out) {
        // Python can create a TriMesh() with no triangles, so an empty mesh can arrive here; it is
        // refused before the arrays are looked at.
        if (mesh.IsEmpty()) throw py::value_error("mesh: expected at least one triangle");
        py::array s = RowsOf(segments, "segments", 6, "(n, 6) or (n, 2, 3)");
        // A negative or NaN maxDist raises here; the default, kNoValue, sets no practical bound.
        const BatchOptions o = Options(threads, -1, maxDist, useTree);
        const std::size_t n = Rows(s, 6);
        py::array d = TakeOut(out, 0, 4, n, 1, false, {&s});
        // The one int64 slot. It has to be signed, because a segment without a triangle in reach
        // gets -1.
        py::array idx = TakeOut(out, 1, 4, n, 1, true, {&s});
        py::array pt = TakeOut(out, 2, 4, n, 3, false, {&s});
        py::array ps = TakeOut(out, 3, 4, n, 3, false, {&s});
        {
          // Other Python threads may query the same mesh meanwhile, since it is only read here;
          // the call's own arguments keep the mesh object alive.
          py::gil_scoped_release release;
          BatchNearestSegment(mesh, n, In(s), Ptr(d), IPtr(idx), Ptr(pt), Ptr(ps), o);
        }
        return py::make_tuple(d, idx, pt, ps);
      },
      py::arg("mesh"), py::arg("segments"), py::arg("maxDist") = kNoValue, py::arg("threads") = 0,
      py::arg("useTree") = true, py::arg("out") = py::none(),
      (std::string("For each segment the nearest triangle of the mesh: (dist (n,), index (n,) "
                   "int64, on_triangle (n, 3), on_segment (n, 3)); the lower index on ties. A "
                   "segment with no triangle within maxDist gets index -1 and 1e307.") +
       threadsDoc)
          .c_str());

  m.def(
      "BatchNearestPoint",
      [](TriMesh const& mesh, py::handle points, double maxDist, int threads, bool useTree,
         py::object out) {
        if (mesh.IsEmpty()) throw py::value_error("mesh: expected at least one triangle");
        py::array p = RowsOf(points, "points", 3, "(n, 3)");
        const BatchOptions o = Options(threads, -1, maxDist, useTree);
        const std::size_t n = Rows(p, 3);
        // Three slots and not the four of BatchNearestSegment: the nearest place on the query side
        // is the given point itself, so only the point on the mesh is returned.
        py::array d = TakeOut(out, 0, 3, n, 1, false, {&p});
        py::array idx = TakeOut(out, 1, 3, n, 1, true, {&p});
        py::array q = TakeOut(out, 2, 3, n, 3, false, {&p});
        {
          py::gil_scoped_release release;
          BatchNearestPoint(mesh, n, In(p), Ptr(d), IPtr(idx), Ptr(q), o);
        }
        return py::make_tuple(d, idx, q);
      },
      py::arg("mesh"), py::arg("points"), py::arg("maxDist") = kNoValue, py::arg("threads") = 0,
      py::arg("useTree") = true, py::arg("out") = py::none(),
      (std::string("For each point the nearest triangle of the mesh: (dist, index, nearest).") +
       threadsDoc)
          .c_str());
}

}  // namespace zumbra_py
