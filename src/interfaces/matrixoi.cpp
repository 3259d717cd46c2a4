// MatrixOI and IMatrix_Qz.
#include <zumbra/interfaces/matrixoi.h>

#include <algorithm>
#include <cstdint>

namespace Qz {

namespace {

// Storage index of (i, j), or i itself for the linear marker; -1 when it falls outside the
// rows x columns elements that the matrix holds.
std::int64_t Resolve(Mat const& m, LONG i, LONG j, LONG linear) {
  const std::int64_t k =
      j == linear ? std::int64_t{i} : std::int64_t{i} * m.m_nCols + std::int64_t{j};
  const std::int64_t n = std::min<std::int64_t>(std::int64_t{m.m_nRows} * m.m_nCols, m.GetCount());
  return k >= 0 && k < n ? k : -1;
}

// SetDimensions(r, c), refused with E_OUTOFMEMORY before anything changes when the elements
// could not be held (Mat itself raises for a count beyond int).
HRESULT Resize(Mat& m, int r, int c) {
  double const bytes = static_cast<double>(r) * static_cast<double>(c) * sizeof(double);
  if (!internal::MemoryCouldHold(bytes)) return E_OUTOFMEMORY;
  m.SetDimensions(r, c);
  return S_OK;
}

}  // namespace

MatrixOI::MatrixOI() noexcept = default;

MatrixOI::MatrixOI(MatrixOI const& other)
    : ObjectQz(other), OIIdentity(other), m_mat(other.m_mat) {}

MatrixOI& MatrixOI::operator=(MatrixOI const& other) {
  ObjectQz::operator=(other);
  m_mat = other.m_mat;
  return *this;
}

MatrixOI::~MatrixOI() = default;

HRESULT MatrixOI::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  if (internal::AnswerOIIdentity(iid, out, this)) return S_OK;
  if (iid == IID_IMatrix_Qz || iid == IID_IUnknown)
    return internal::GiveNested(*this, out, static_cast<IMatrix_Qz*>(&m_xMatrix_Qz));
  if (iid == IID_ObjectPointer_Qz) {
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT MatrixOI::XMatrix_Qz::GetSize(LONG* rows, LONG* cols) noexcept {
  if (!rows || !cols) return kHrParamNotOptional;
  *rows = OI().m_mat.m_nRows;
  *cols = OI().m_mat.m_nCols;
  return S_OK;
}

HRESULT MatrixOI::XMatrix_Qz::SetSize(LONG rows, LONG cols) noexcept {
  if (rows < 1 || cols < 1) return kHrParamNotOptional;
  return internal::Guard([&] { return Resize(OI().m_mat, rows, cols); });
}

HRESULT MatrixOI::XMatrix_Qz::GetElement(LONG i, LONG j, double* out) noexcept {
  if (!out) return S_OK;
  Mat const& m = OI().m_mat;
  const std::int64_t k = Resolve(m, i, j, -1);
  if (k < 0) return kHrBadIndex;
  *out = m.m_pData[k];
  return S_OK;
}

HRESULT MatrixOI::XMatrix_Qz::SetElement(LONG i, LONG j, double value) noexcept {
  Mat& m = OI().m_mat;
  const std::int64_t k = Resolve(m, i, j, -2);
  if (k < 0) return kHrBadIndex;
  m.m_pData[k] = value;
  return S_OK;
}

HRESULT MatrixOI::XMatrix_Qz::CopyFrom(IUnknown* other) noexcept {
  if (!other) return kHrParamNotOptional;
  return internal::Guard([&]() -> HRESULT {
    Mat* source = internal::ReadOIValue<MatrixOI>(other);
    if (!source) return E_UNEXPECTED;
    Mat& m = OI().m_mat;
    if (source == &m) return S_OK;
    // The storage is sized (or refused) before an element is copied.
    if (source->m_nRows > 0 && source->m_nCols > 0) {
      const HRESULT hr = Resize(m, source->m_nRows, source->m_nCols);
      if (FAILED(hr)) return hr;
    }
    m.Copy(*source);
    return S_OK;
  });
}

HRESULT MatrixOI::XMatrix_Qz::GetRows(LONG* rows) noexcept {
  if (rows) *rows = OI().m_mat.m_nRows;
  return S_OK;
}

HRESULT MatrixOI::XMatrix_Qz::GetCols(LONG* cols) noexcept {
  if (cols) *cols = OI().m_mat.m_nCols;
  return S_OK;
}

}  // namespace Qz
