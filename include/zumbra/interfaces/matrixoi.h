#pragma once
// MatrixOI: the object-interface wrapper of a dense matrix (an embedded Mat), reached through
// IMatrix_Qz. It follows the rules of wrapperrule.h (count from 0, the private identifier,
// the reading rule, noexcept methods returning codes). Every element index is checked: an
// index that resolves outside the matrix's rows x columns elements gives 0x8002000B.
#include <zumbra/export.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/objectqz.h>
#include <zumbra/interfaces/vectorinterfaces.h>

namespace Qz {

class ZUMBRA_API MatrixOI : public ObjectQz, public OIIdentity {
 public:
  // The reading rule: a matrix object is one of ours (its object-pointer answer is the
  // wrapper, which no foreign object is).
  using OIValue = Mat;
  static constexpr bool kForeignValue = false;

  class XMatrix_Qz : public internal::NestedOI<IMatrix_Qz, MatrixOI> {
   public:
    explicit XMatrix_Qz(MatrixOI& oi) noexcept : NestedOI(oi) {}
    // Every identifier goes to the wrapper (the NestedOI default).
    // 3: either null: 0x8002000F; the dimensions.
    HRESULT GetSize(LONG* rows, LONG* cols) noexcept override;
    // 4: either below 1: 0x8002000F. Mat::SetDimensions(rows, cols); an element count beyond
    // the int range or the machine's memory: E_OUTOFMEMORY, the matrix unchanged.
    HRESULT SetSize(LONG rows, LONG cols) noexcept override;
    // 5: out null: S_OK and nothing; *out := storage element i * cols + j, or i for j = -1;
    // that index outside 0 .. rows x cols - 1: 0x8002000B.
    HRESULT GetElement(LONG i, LONG j, double* out) noexcept override;
    // 6: storage element i * cols + j, or i for j = -2, := value; outside as above.
    HRESULT SetElement(LONG i, LONG j, double value) noexcept override;
    // 7: null: 0x8002000F; not a matrix object (by the reading rule): E_UNEXPECTED; this
    // matrix := the other's dimensions and rows x cols elements (itself: nothing changes);
    // memory as SetSize.
    HRESULT CopyFrom(IUnknown* other) noexcept override;
    // 8, 9: *out (when given) := the rows, the columns.
    HRESULT GetRows(LONG* rows) noexcept override;
    HRESULT GetCols(LONG* cols) noexcept override;
  };

  // An empty matrix (0 x 0, no storage).
  MatrixOI() noexcept;
  // A copy of the matrix; count 0.
  MatrixOI(MatrixOI const& other);
  // The matrix := the other's (Mat::operator=); each keeps its count.
  MatrixOI& operator=(MatrixOI const& other);
  ~MatrixOI() override;

  // Null out: 0x8002000F. The private identifier first (no reference); IMatrix_Qz or
  // IUnknown: the nested object, with a reference; the object-pointer identifier: the
  // wrapper itself, no reference; anything else: null, E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) noexcept override;

  // The reading rule's value, and the matrix itself.
  Mat* GetOIValue() noexcept { return &m_mat; }
  Mat& GetMatrix() noexcept { return m_mat; }

 private:
  XMatrix_Qz m_xMatrix_Qz{*this};
  Mat m_mat;
};

}  // namespace Qz
