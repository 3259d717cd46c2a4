#pragma once
// The library's exception and its fatal numeric error.
//
// Recoverable failures throw a MatrExeption* allocated with new; the catcher reads the
// message or the code and calls Delete() on it:
//
//   try { a.Angle(b); } catch (MatrExeption* e) { use(e->GetMessage()); e->Delete(); }
#include <zumbra/export.h>
#include <zumbra/platform/exception.h>

namespace Qz {

// The codes and messages the library's MatrExeption carries, named once: the throw sites
// raise these and callers may compare against them. The message texts are the library's own,
// spelling included, since callers match them as they stand.
namespace MatrErr {
// A plane handed to a triangle's section whose normal is not of unit length, or a triangle
// with no normal to meet it with.
inline constexpr unsigned int kPlaneSection = 4;
// A sign change of a root scan that Brent's method could not close on its sub-interval.
inline constexpr unsigned int kRootBracketFailed = 3;
// Thrown as a plain string (not a MatrExeption): the two conditions of a unit vector are
// parallel.
inline constexpr char const kUnitaryDegenerate[] =
    "SolveLinearSystemUnitary(): \n degenerated system of equations ";
inline constexpr char const kMatAddDims[] = "Mat::operator+(): different matrix dimentions";
inline constexpr char const kMatSubDims[] = "Mat::operator-(): different matrix dimentions";
inline constexpr char const kAngleZeroLength[] = "SMat::Angle(): One of vectors has zero length";
}  // namespace MatrErr

class ZUMBRA_API MatrExeption : public CException {
 public:
  // The message (when not null) cut to 49 characters; code 0.
  explicit MatrExeption(char const* message);
  // The code, with an empty message.
  explicit MatrExeption(unsigned int code);
  ~MatrExeption() override;

  char const* GetMessage() const { return m_szMessage; }
  unsigned int GetCode() const { return m_nCode; }

  // Zero-terminated, at most 49 characters.
  char m_szMessage[50];
  // 0 when the exception carries a message.
  unsigned int m_nCode;
};

// Ends the process when the work vectors of the linear solvers cannot be allocated: writes
// "Numerical Recipes run-time error...", `text` and "...now exiting to system..." as three
// lines to the standard error stream, then exit(1).
[[noreturn]] ZUMBRA_API void FatalNumericError(char const* text);

}  // namespace Qz
