#pragma once
// The parts of the Python module, each binding a group of the library's public classes.
//
// Conventions of the whole module: members keep the library's names and arguments; an
// argument that the library writes through a reference to a bound object (a point turned
// by a frame, say) is written in place as in C++; an optional output pointer becomes part
// of a returned tuple instead, after the member's own result.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace zumbra_py {

namespace py = pybind11;

void BindValues(py::module_& m);
void BindGeometry(py::module_& m);
void BindBatch(py::module_& m);
// The rest of the documented members of the classes above (after BindValues and BindGeometry).
void BindMembers(py::module_& m);

// The array of doubles `obj` as rows of `k` doubles, for the argument named `name`: a
// C-contiguous float64 array of shape (n, k) or, for k = 3 r, (n, r, 3) (and (k,) or (r, 3)
// for a single row when `single` is true). Raises TypeError or ValueError naming the
// argument and the shapes expected.
py::array RowsOf(py::handle obj, char const* name, std::size_t k, char const* shapes,
                 bool single = false);

}  // namespace zumbra_py
