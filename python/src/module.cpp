// The Python module zumbra._zumbra: the library's value classes and its batch queries on
// numpy arrays. The package zumbra re-exports everything.
#include <cstring>
#include <string>

#include <pybind11/pybind11.h>

#include <zumbra/module/constants.h>
#include <zumbra/module/exception.h>
#include <zumbra/module/version.h>
#include <zumbra/platform/exception.h>

#include "bind.h"

namespace py = pybind11;

PYBIND11_MODULE(_zumbra, m) {
  m.doc() =
      "The numerical and geometric kernel Zumbra: vectors, matrices, quaternions, frames, "
      "lines, segments, planes, triangles, the distance context, and batch queries over "
      "numpy arrays.\n\n"
      "Members keep the library's names. A member that writes into a bound object passed "
      "to it (a point converted by a frame) writes it in place; optional output pointers "
      "of the library come back as a tuple after the member's result.";
  m.attr("__version__") = Qz::GetVersionString();
  m.attr("kNoValue") = Qz::kNoValue;
  m.attr("kTol") = Qz::kTol;
  m.attr("kPi") = Qz::kPi;

  // MatrExeption* becomes zumbra.MatrExeption with its code and message; the library's
  // other exceptions (an index out of range, an archive failure) become IndexError or
  // RuntimeError. Each is freed with Delete() as the library asks.
  static py::handle exc(PyErr_NewExceptionWithDoc(
      "zumbra.MatrExeption",
      "The library's recoverable failure: `message` (at most 49 characters) and `code` (0 "
      "when it carries a message).",
      PyExc_RuntimeError, nullptr));
  m.attr("MatrExeption") = exc;
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (Qz::MatrExeption* e) {
      const std::string msg = e->GetMessage();
      const unsigned code = e->GetCode();
      e->Delete();
      py::object inst = py::reinterpret_borrow<py::object>(exc)(
          msg.empty() ? "MatrExeption code " + std::to_string(code) : msg);
      inst.attr("message") = msg;
      inst.attr("code") = code;
      PyErr_SetObject(exc.ptr(), inst.ptr());
    } catch (Qz::CException* e) {
      char buf[256] = "";
      if (!e->GetErrorMessage(buf, sizeof buf)) std::strcpy(buf, "zumbra: exception");
      const bool index = e->IsKindOf(&Qz::CInvalidArgException::classCInvalidArgException);
      e->Delete();
      PyErr_SetString(index ? PyExc_IndexError : PyExc_RuntimeError, buf);
    }
  });

  zumbra_py::BindValues(m);
  zumbra_py::BindGeometry(m);
  zumbra_py::BindMembers(m);
  zumbra_py::BindBatch(m);
}
