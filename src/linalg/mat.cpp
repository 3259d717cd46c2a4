/*
 * Stores a matrix as one row-major block of doubles, so element (i, j), counted from 0, sits at i
 * * m_nCols + j, and builds arithmetic, comparisons, block copies and rigid-motion helpers on that
 * layout. Dimensions, element count and buffer are kept together by the constructors,
 * SetDimensions and Replicate, which the other methods use when a target needs room. The matrix
 * products go through Product, which picks a fixed-size, AVX or plain loop and needs an output
 * that overlaps neither operand; the in-place forms therefore compute into a temporary first.
 * Mismatched sizes are mostly cut to the common part instead of refused, while operator+ and
 * operator- throw. Row and column arguments are 1-based in some methods and 0-based in others, so
 * check the index arithmetic before calling one.
 */
#include <zumbra/linalg/mat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Compiles the AVX routines in without asking for AVX in the whole build: the target attribute
// enables it function by function, and HasAvx decides at run time whether they are called.
#define ZUMBRA_PRODUCT_AVX 1
#endif

#include <zumbra/module/exception.h>
#include <zumbra/platform/exception.h>
#include <zumbra/suite/base/double.h>

namespace Qz {

namespace {

// Number of elements of an r x c matrix; 0 for a negative dimension. A product that does
// not fit an int cannot be allocated anyway.
int ElementsOf(int r, int c) {
  if (r <= 0 || c <= 0) return 0;
  // Widened before multiplying: 50000 x 50000 is 2500000000, which overflows an int but is caught
  // here by the comparison with INT_MAX.
  long long const n = static_cast<long long>(r) * c;
  if (n > INT_MAX) AfxThrowMemoryException();
  return static_cast<int>(n);
}

// The trailing () zeroes the elements. An empty matrix gets a null buffer, which is why the
// methods test m_pData before using it.
double* NewZeros(int n) {
  return n > 0 ? new double[static_cast<size_t>(n)]() : nullptr;
}

// Scratch storage for the in-place products: small results stay on the stack.
class Scratch {
 public:
  // The storage is not initialized, so the user has to write each element before reading it back.
  explicit Scratch(int n) : m_p(n <= kLocal ? m_local : new double[static_cast<size_t>(n)]) {}
  ~Scratch() {
    if (m_p != m_local) delete[] m_p;
  }
  // m_p may point into the object's own m_local; a copied pointer would refer to the other
  // object's array, or free the same heap block twice.
  Scratch(Scratch const&) = delete;
  Scratch& operator=(Scratch const&) = delete;
  double* Get() { return m_p; }

 private:
  // 64 doubles hold a result of up to 8 x 8 without a heap allocation.
  static constexpr int kLocal = 64;
  double m_local[kLocal];
  double* m_p;
};

// Largest element count (and dimension) a matrix is expected to have.
constexpr unsigned kMaxMemoryObject = 1000000;

}  // namespace

// --- construction, dimensions, storage ---------------------------------------------------

Mat::Mat(int r, int c) : m_nRows(r), m_nCols(c), m_nCount(ElementsOf(r, c)) {
  m_pData = NewZeros(m_nCount);
}

// Without fill the dimensions and the count are recorded but no buffer is allocated; SetDimensions
// supplies one later, even for unchanged dimensions.
Mat::Mat(int r, int c, bool fill) : m_nRows(r), m_nCols(c), m_nCount(ElementsOf(r, c)) {
  if (fill) m_pData = NewZeros(m_nCount);
}

Mat::Mat(Mat const& m) : CObject(), m_nRows(m.m_nRows), m_nCols(m.m_nCols), m_nCount(m.m_nCount) {
  if (m.m_pData) {
    m_pData = NewZeros(m.m_nCount);
    std::copy(m.m_pData, m.m_pData + m.m_nCount, m_pData);
  }
}

Mat::Mat(Mat&& m) noexcept
    : CObject(), m_nRows(m.m_nRows), m_nCols(m.m_nCols), m_nCount(m.m_nCount), m_pData(m.m_pData) {
  // The buffer now belongs to the new matrix; left in place, the pointer would be deleted by both
  // destructors. The source keeps its row and column numbers but holds no elements.
  m.m_pData = nullptr;
  m.m_nCount = 0;
}

Mat::~Mat() {
  delete[] m_pData;
}

void Mat::SetDimensions(int r, int c) {
  // A matrix built without a buffer gets one even when its dimensions stay: it is about to
  // be written through.
  if (r == m_nRows && c == m_nCols && m_pData) return;
  // The buffer is reused when the present count covers the new one, and its old values then stay
  // at their linear positions; a new buffer starts at zero. The count, not the allocated size, is
  // compared: going from 4 x 4 to 2 x 3 keeps the buffer with count 6, and a later 3 x 3 needs 9
  // and allocates again.
  int const n = ElementsOf(r, c);
  if (!m_pData || m_nCount < n) {
    // Allocated before the old buffer is released, so that a failed allocation leaves the matrix
    // as it was.
    double* p = NewZeros(n);
    delete[] m_pData;
    m_pData = p;
  }
  m_nRows = r;
  m_nCols = c;
  m_nCount = n;
}

// Makes this matrix an exact copy, shape included, whatever it held before. Compare operator=,
// which keeps the dimensions of a target that already has elements.
void Mat::Replicate(Mat const& m) {
  if (&m == this) return;
  int const n = m.GetCount();
  if (!m_pData || GetCount() != n) {
    double* p = NewZeros(n);
    delete[] m_pData;
    m_pData = p;
  }
  m_nRows = m.m_nRows;
  m_nCols = m.m_nCols;
  m_nCount = m.m_pData ? n : m.m_nCount;
  if (n) std::copy(m.m_pData, m.m_pData + n, m_pData);
}

void Mat::Serialize(CArchive&) {}
void Mat::AssertValid() const {}
void Mat::Dump(CDumpContext&) const {}

// Takes over the shape of m, then as many elements as both sides hold. Positions past those keep
// what SetDimensions left there; operator= would zero them.
void Mat::Copy(Mat const& m) {
  if (&m == this) return;
  SetDimensions(m.m_nRows, m.m_nCols);
  int const n = std::min({m.GetStorage(), m.GetCount(), GetCount()});
  if (n > 0) std::copy(m.m_pData, m.m_pData + n, m_pData);
}

// A target that already has a buffer and nonzero dimensions keeps its own shape and is filled in
// linear order. A 3 x 3 target assigned a 2 x 2 source gets the four values in positions 0 to 3,
// the fourth thus landing in its second row, and zeros in the other five. Use Replicate or Copy to
// take over the shape as well.
Mat& Mat::operator=(Mat const& m) {
  if (&m == this) return *this;
  if (!m_pData || m_nRows == 0 || m_nCols == 0) {
    int const n = m.m_pData ? m.m_nCount : ElementsOf(m.m_nRows, m.m_nCols);
    double* p = NewZeros(n);
    delete[] m_pData;
    m_pData = p;
    m_nRows = m.m_nRows;
    m_nCols = m.m_nCols;
    m_nCount = n;
  }
  // Only what the source holds is read; a shorter source leaves zeros behind it.
  int const own = GetCount();
  int const n = std::min(own, m.GetCount());
  if (n > 0) std::copy(m.m_pData, m.m_pData + n, m_pData);
  if (own > n) std::fill(m_pData + n, m_pData + own, 0.0);
  return *this;
}

// Copies the common upper left block by row and column, each side with its own stride, so elements
// keep their (i, j) place even when the column counts differ. Elements outside the block are left
// alone.
void Mat::CopyOld(Mat const& m) {
  if (!m_pData || !m.m_pData) return;
  int const rr = std::min(m_nRows, m.m_nRows), cc = std::min(m_nCols, m.m_nCols);
  if (&m == this) return;
  for (int i = 0; i < rr; ++i)
    for (int j = 0; j < cc; ++j) m_pData[i * m_nCols + j] = m.m_pData[i * m.m_nCols + j];
}

void Mat::Embed(Mat const& m) {
  // Must come before the reset below, which would otherwise wipe the source.
  if (&m == this) return;
  if (IsSquare())
    SetToIdentity();
  else
    SetAll(0);
  // What the smaller source does not cover keeps the reset values: a 3 x 3 rotation put into a 4 x
  // 4 matrix leaves the last row and column of the identity.
  CopyOld(m);
}

// p must hold GetCount() values in row-major order; a null p leaves the matrix unchanged.
void Mat::Initze(double const* p) {
  if (p && m_pData) std::copy(p, p + GetCount(), m_pData);
}

void Mat::GetDataCopy(double* out) const {
  if (out && m_pData) std::copy(m_pData, m_pData + GetCount(), out);
}

void Mat::SetAll(double v) {
  if (m_pData) std::fill(m_pData, m_pData + GetCount(), v);
}

void Mat::SetToIdentity() {
  SetAll(0);
  if (!m_pData) return;
  // A matrix that is not square gets ones along its leading diagonal, as far as the shorter side
  // reaches.
  int const n = std::min(m_nRows, m_nCols);
  for (int k = 0; k < n; ++k) m_pData[k * m_nCols + k] = 1;
}

// The arguments are 0-based linear positions, not a row and a column: with 3 columns, position 5
// is row 1, column 2. Neither is checked.
void Mat::Swap(short a, short b) {
  std::swap(m_pData[a], m_pData[b]);
}

// The count is derived from the present dimensions, so these have to be set before the storage is
// attached, and p must hold that many doubles.
void Mat::AttachStorage(double* p) {
  m_pData = p;
  m_nCount = p ? ElementsOf(m_nRows, m_nCols) : 0;
}

void Mat::Attach(Mat& m) {
  // The element count travels with the buffer: a count that disagrees with the buffer would
  // make every loop over the elements run past it.
  m_nRows = m.m_nRows;
  m_nCols = m.m_nCols;
  m_nCount = m.m_nCount;
  m_pData = m.m_pData;
}

bool Mat::IsValidMemoryObject() const {
  // The cast turns a negative value into a huge one (-1 becomes 4294967295), so one comparison
  // rejects both negative and oversized numbers.
  return static_cast<unsigned>(m_nCount) <= kMaxMemoryObject &&
         static_cast<unsigned>(m_nRows) <= kMaxMemoryObject &&
         static_cast<unsigned>(m_nCols) <= kMaxMemoryObject;
}

bool Mat::IsValid() const {
  if (!IsValidMemoryObject()) return false;
  int const n = GetCount();
  // The test is written as a negated <= so that a NaN element, for which each comparison is false,
  // makes the matrix invalid.
  for (int k = 0; k < n; ++k)
    if (!(std::fabs(m_pData[k]) <= kMaxCoord)) return false;
  return true;
}

// --- arithmetic ----------------------------------------------------------------------------

Mat Mat::operator+(Mat const& m) const {
  // The exception is thrown as a heap pointer; whoever catches it has to release it with Delete().
  if (m_nRows != m.m_nRows || m_nCols != m.m_nCols) throw new MatrExeption(MatrErr::kMatAddDims);
  Mat r(*this);
  r += m;
  return r;
}

Mat Mat::operator-(Mat const& m) const {
  if (m_nRows != m.m_nRows || m_nCols != m.m_nCols) throw new MatrExeption(MatrErr::kMatSubDims);
  Mat r(*this);
  r -= m;
  return r;
}

// Adds by linear position over the count both matrices hold, without comparing dimensions;
// operator+ makes that check before it calls this.
Mat& Mat::operator+=(Mat const& m) {
  int const n = std::min(GetCount(), m.GetCount());
  for (int k = 0; k < n; ++k) m_pData[k] += m.m_pData[k];
  return *this;
}

Mat& Mat::operator-=(Mat const& m) {
  int const n = std::min(GetCount(), m.GetCount());
  for (int k = 0; k < n; ++k) m_pData[k] -= m.m_pData[k];
  return *this;
}

Mat& Mat::operator*=(double d) {
  int const n = GetCount();
  for (int k = 0; k < n; ++k) m_pData[k] *= d;
  return *this;
}

Mat& Mat::operator+=(double d) {
  int const n = GetCount();
  for (int k = 0; k < n; ++k) m_pData[k] += d;
  return *this;
}

Mat operator*(double d, Mat const& m) {
  Mat r(m);
  r *= d;
  return r;
}

Mat operator-(Mat const& m) {
  Mat r(m);
  r *= -1.0;
  return r;
}

namespace {

// out (rows x cols, row-major, zeroed here) = a (rows x inner, stride sa) x b (inner x cols,
// stride sb); out shares no storage with a or b. The i-k-j order runs the innermost loop
// along contiguous rows, four rows of out at a time so that each row of b is loaded once for
// all four. Every element is summed in the order of k, as the plain triple loop would.
template <int N>
void ProductSquare(double const* __restrict a, double const* __restrict b, double* __restrict out) {
  // N serves as the row stride of a, b and out, so the operands must be packed without gaps;
  // Product checks this before calling.
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double s = a[i * N] * b[j];
      for (int k = 1; k < N; ++k) s += a[i * N + k] * b[k * N + j];
      out[i * N + j] = s;
    }
}

#if ZUMBRA_PRODUCT_AVX
// A block of R rows of out and P x 4 columns, from column j: its sums stay in registers over
// the whole of k, each a broadcast element of a times four elements of b's row k. Every
// element is summed from 0 in the order of k, multiplications and additions apart (no fused
// step), as the plain triple loop sums it, so that the product is the same to the last bit.
template <int R, int P>
[[gnu::target("avx"), gnu::always_inline]] inline void BlockAvx(double const* __restrict a, int sa,
                                                                double const* __restrict b, int sb,
                                                                int inner, int cols, int j,
                                                                double* __restrict out) {
  // With R = 4 and P = 2 there are eight running sums, two loaded pieces of b's row and one
  // broadcast factor: eleven values, which fit the sixteen AVX registers. Enlarging the block
  // would soon force sums out to memory.
  __m256d c[R][P];
  for (int r = 0; r < R; ++r)
    for (int q = 0; q < P; ++q) c[r][q] = _mm256_setzero_pd();
  for (int k = 0; k < inner; ++k) {
    double const* bk = b + static_cast<size_t>(k) * sb + j;
    __m256d v[P];
    // Unaligned loads, because neither the column offset nor the stride guarantees a 32-byte
    // boundary.
    for (int q = 0; q < P; ++q) v[q] = _mm256_loadu_pd(bk + 4 * q);
    for (int r = 0; r < R; ++r) {
      __m256d const f = _mm256_broadcast_sd(a + static_cast<size_t>(r) * sa + k);
      for (int q = 0; q < P; ++q) c[r][q] = _mm256_add_pd(c[r][q], _mm256_mul_pd(f, v[q]));
    }
  }
  // The sums overwrite out instead of being added to it, so this path needs no zeroing beforehand;
  // with inner = 0 it stores zeros.
  for (int r = 0; r < R; ++r)
    for (int q = 0; q < P; ++q)
      _mm256_storeu_pd(out + static_cast<size_t>(r) * cols + j + 4 * q, c[r][q]);
}

// R rows of out, every column: blocks of eight and four columns, then single sums.
template <int R>
[[gnu::target("avx")]] void RowsAvx(double const* __restrict a, int sa, double const* __restrict b,
                                    int sb, int inner, int cols, double* __restrict out) {
  // For 15 columns the eight-wide block covers 0 to 7, the four-wide one 8 to 11, and the single
  // sums 12 to 14. At most seven columns are left after the first loop, so one four-wide step is
  // enough.
  int j = 0;
  for (; j + 8 <= cols; j += 8) BlockAvx<R, 2>(a, sa, b, sb, inner, cols, j, out);
  if (j + 4 <= cols) {
    BlockAvx<R, 1>(a, sa, b, sb, inner, cols, j, out);
    j += 4;
  }
  for (; j < cols; ++j)
    for (int r = 0; r < R; ++r) {
      double s = 0;
      for (int k = 0; k < inner; ++k)
        s += a[static_cast<size_t>(r) * sa + k] * b[static_cast<size_t>(k) * sb + j];
      out[static_cast<size_t>(r) * cols + j] = s;
    }
}

[[gnu::target("avx")]] void ProductAvx(double const* __restrict a, int sa,
                                       double const* __restrict b, int sb, int rows, int inner,
                                       int cols, double* __restrict out) {
  // Ten rows are handled as 4 + 4 + 1 + 1.
  int i = 0;
  for (; i + 4 <= rows; i += 4)
    RowsAvx<4>(a + static_cast<size_t>(i) * sa, sa, b, sb, inner, cols,
               out + static_cast<size_t>(i) * cols);
  for (; i < rows; ++i)
    RowsAvx<1>(a + static_cast<size_t>(i) * sa, sa, b, sb, inner, cols,
               out + static_cast<size_t>(i) * cols);
}

// Whether the processor and the system run AVX, asked once.
bool HasAvx() {
  // The static local is initialized once, even when several threads arrive together.
  static bool const has = __builtin_cpu_supports("avx");
  return has;
}
#endif

// The strides sa and sb are given apart from inner and cols because a caller may multiply just the
// leading part of wider rows. out is packed with a stride of cols.
void Product(double const* __restrict a, int sa, double const* __restrict b, int sb, int rows,
             int inner, int cols, double* __restrict out) {
  // The frames' 3 x 3 and 4 x 4 products, unrolled (same sums in the same order).
  if (rows == inner && inner == cols && sa == inner && sb == inner) {
    if (rows == 3) return ProductSquare<3>(a, b, out);
    if (rows == 4) return ProductSquare<4>(a, b, out);
  }
#if ZUMBRA_PRODUCT_AVX
  // With fewer than four columns no full vector could be formed, so the plain loops below do the
  // work.
  if (cols >= 4 && HasAvx()) return ProductAvx(a, sa, b, sb, rows, inner, cols, out);
#endif
  // The loops below accumulate into out, which therefore has to start at zero.
  std::fill(out, out + static_cast<size_t>(rows) * cols, 0.0);
  int i = 0;
  for (; i + 4 <= rows; i += 4) {
    double* __restrict o0 = out + static_cast<size_t>(i) * cols;
    double* __restrict o1 = o0 + cols;
    double* __restrict o2 = o1 + cols;
    double* __restrict o3 = o2 + cols;
    double const* a0 = a + static_cast<size_t>(i) * sa;
    for (int k = 0; k < inner; ++k) {
      double const f0 = a0[k], f1 = a0[sa + k], f2 = a0[2 * sa + k], f3 = a0[3 * sa + k];
      double const* __restrict bk = b + static_cast<size_t>(k) * sb;
      for (int j = 0; j < cols; ++j) {
        double const v = bk[j];
        o0[j] += f0 * v;
        o1[j] += f1 * v;
        o2[j] += f2 * v;
        o3[j] += f3 * v;
      }
    }
  }
  for (; i < rows; ++i) {
    double* __restrict o = out + static_cast<size_t>(i) * cols;
    double const* ai = a + static_cast<size_t>(i) * sa;
    for (int k = 0; k < inner; ++k) {
      double const f = ai[k];
      double const* __restrict bk = b + static_cast<size_t>(k) * sb;
      for (int j = 0; j < cols; ++j) o[j] += f * bk[j];
    }
  }
}

}  // namespace

Mat Mat::operator*(Mat const& m) const {
  // The result starts out zeroed, so an operand without a buffer yields a zero matrix of the
  // product's shape.
  Mat r(m_nRows, m.m_nCols);
  // The sum runs over m's rows; it stops at this matrix's columns so that a mismatched pair
  // never reads past a row.
  if (r.m_pData && m_pData && m.m_pData)
    Product(m_pData, m_nCols, m.m_pData, m.m_nCols, m_nRows, std::min(m.m_nRows, m_nCols),
            m.m_nCols, r.m_pData);
  return r;
}

Mat Mat::operator*(SMat const& v) const {
  Mat r(m_nRows, 1);
  if (!m_pData || !r.m_pData) return r;
  // The vector has three components, so with a 4 x 4 matrix the fourth column, a translation for
  // instance, is not added in; the result is still 4 x 1.
  int const inner = std::min(3, m_nCols);
  for (int i = 0; i < m_nRows; ++i) {
    double s = 0;
    for (int k = 0; k < inner; ++k) s += m_pData[i * m_nCols + k] * v[k];
    r.m_pData[i] = s;
  }
  return r;
}

Mat& Mat::operator*=(Mat const& m) {
  // The product is complete in a temporary before this matrix changes, and Replicate takes over
  // its shape. MultLeft and MultRight keep the shape instead.
  Replicate(*this * m);
  return *this;
}

void Mat::Mult(Mat const& a, Mat const& b) {
  // Product must not write into its own operands, and SetDimensions could free an operand's
  // buffer. The copies are distinct objects, so the nested call does not come back here.
  if (&a == this || &b == this) {
    const Mat ca(a), cb(b);
    Mult(ca, cb);
    return;
  }
  // A buffer too small for the product is replaced rather than written past its end.
  SetDimensions(a.m_nRows, b.m_nCols);
  if (!m_pData) return;
  if (!a.m_pData || !b.m_pData) {
    // A reused buffer may still hold old values, so the zero result is written out.
    SetAll(0);
    return;
  }
  Product(a.m_pData, a.m_nCols, b.m_pData, b.m_nCols, a.m_nRows, std::min(b.m_nRows, a.m_nCols),
          b.m_nCols, m_pData);
}

// Replaces this matrix by m times itself while keeping its shape. Rows that m does not produce
// keep their old values: a 3 x 3 m applied to a 4 x 2 matrix computes three rows, copies six
// elements back and leaves the last row as it was.
void Mat::MultLeft(Mat const& m) {
  if (!m_pData || !m.m_pData) return;
  int const n = GetCount();
  Scratch t(n);
  Product(m.m_pData, m.m_nCols, m_pData, m_nCols, std::min(m.m_nRows, m_nRows),
          std::min({m.m_nCols, m_nRows}), m_nCols, t.Get());
  std::copy(t.Get(), t.Get() + std::min(m.m_nRows, m_nRows) * m_nCols, m_pData);
}

void Mat::MultRight(Mat const& m) {
  if (!m_pData || !m.m_pData) return;
  int const n = GetCount();
  Scratch t(n);
  // Columns past those of m keep their old values, since the shape of this matrix does not change.
  int const cols = std::min(m.m_nCols, m_nCols);
  Product(m_pData, m_nCols, m.m_pData, m.m_nCols, m_nRows, std::min(m.m_nRows, m_nCols), cols,
          t.Get());
  // The scratch rows are packed cols apart while the matrix rows are m_nCols apart, so one
  // straight copy would misplace them whenever the two differ.
  for (int i = 0; i < m_nRows; ++i)
    std::copy(t.Get() + i * cols, t.Get() + (i + 1) * cols, m_pData + i * m_nCols);
}

void Mat::Transpose() {
  if (!m_pData) return;
  if (m_nRows == m_nCols) {
    // Only pairs above the diagonal are visited; running j over the whole row would swap each pair
    // twice and undo the work.
    for (int i = 0; i < m_nRows; ++i)
      for (int j = i + 1; j < m_nCols; ++j)
        std::swap(m_pData[i * m_nCols + j], m_pData[j * m_nCols + i]);
  } else {
    int const n = GetStorage();
    Scratch t(n);
    // The target stride is m_nRows, the column count after transposing. In a 2 x 3 matrix, element
    // (0, 2) moves from position 2 to 2 * 2 + 0 = 4.
    for (int i = 0; i < m_nRows; ++i)
      for (int j = 0; j < m_nCols; ++j) t.Get()[j * m_nRows + i] = m_pData[i * m_nCols + j];
    std::copy(t.Get(), t.Get() + n, m_pData);
  }
  // Done last, as the loops above index with the old dimensions.
  std::swap(m_nRows, m_nCols);
}

// Treats both matrices as flat vectors and returns their dot product over the common count.
double Mat::Prod(Mat const& m) const {
  int const n = std::min(GetCount(), m.GetCount());
  double s = 0;
  for (int k = 0; k < n; ++k) s += m_pData[k] * m.m_pData[k];
  return s;
}

// --- norms, tests, comparisons -------------------------------------------------------------

double Mat::SquareNorm() const {
  int const n = GetCount();
  double s = 0;
  for (int k = 0; k < n; ++k) s += m_pData[k] * m_pData[k];
  return s;
}

double Mat::Norm() const {
  return std::sqrt(SquareNorm());
}

// The largest absolute element, not a row sum. std::max(r, x) keeps r when x is NaN, so a NaN
// element is passed over.
double Mat::NormInf() const {
  int const n = GetCount();
  double r = 0;
  for (int k = 0; k < n; ++k) r = std::max(r, std::fabs(m_pData[k]));
  return r;
}

// Not symmetric when the counts differ: elements that m has beyond the count of this matrix are
// not considered.
double Mat::SquareDist(Mat const& m) const {
  int const n = GetCount(), nm = m.GetCount();
  double s = 0;
  for (int k = 0; k < n; ++k) {
    // Elements m does not hold count as 0.
    double const d = m_pData[k] - (k < nm ? m.m_pData[k] : 0.0);
    s += d * d;
  }
  return s;
}

double Mat::Dist(Mat const& m) const {
  return std::sqrt(SquareDist(m));
}

bool Mat::Normalize(double tol) {
  double const n = Norm();
  // A matrix too short to have a direction is left unchanged, which also avoids dividing by zero
  // when tol is not negative.
  if (n <= tol) return false;
  int const count = GetCount();
  for (int k = 0; k < count; ++k) m_pData[k] /= n;
  return true;
}

// Returns the smallest element when largest is false. An empty matrix gives back the start value,
// -kNoValue or kNoValue.
double Mat::GetMax(bool largest) const {
  int const n = GetCount();
  double r = largest ? -kNoValue : kNoValue;
  for (int k = 0; k < n; ++k) r = largest ? std::max(r, m_pData[k]) : std::min(r, m_pData[k]);
  return r;
}

double Mat::Tr() const {
  // Three diagonal terms; a matrix smaller than 3 x 3 contributes the ones it has.
  double s = 0;
  if (!m_pData) return s;
  for (int k = 0; k < 3 && k < m_nRows && k < m_nCols; ++k) s += m_pData[k * m_nCols + k];
  return s;
}

// Looks at no more than the first three elements in linear order, as fits a 3-vector; later
// elements do not affect the answer.
bool Mat::IsZero(double tol) const {
  int const n = std::min(3, GetCount());
  for (int k = 0; k < n; ++k)
    if (!(std::fabs(m_pData[k]) <= tol)) return false;
  return true;
}

bool Mat::IsIdentity(double tol) const {
  if (!IsSquare() || GetCount() < GetStorage()) return false;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j)
      if (!(std::fabs(m_pData[i * m_nCols + j] - (i == j ? 1.0 : 0.0)) <= tol)) return false;
  return true;
}

bool Mat::IsUnitary(double tol) const {
  return std::fabs(Prod(*this) - 1) <= tol || std::fabs(Norm() - 1) <= tol;
}

bool Mat::IsOrtho(Mat const& m, double tol) const {
  return std::fabs(Prod(m)) <= tol;
}

bool Mat::IsInteger() const {
  int const n = GetCount();
  for (int k = 0; k < n; ++k)
    if (Double::Modulod(m_pData[k], 1, kTol) != 0) return false;
  return true;
}

bool Mat::EqualsTo(Mat const& m) const {
  if (!m.m_pData) return !m_pData;
  int const n = GetCount();
  // Counts are compared, not dimensions, so a 2 x 3 and a 3 x 2 matrix with the same six elements
  // in order are equal.
  if (n != m.GetCount()) return false;
  for (int k = 0; k < n; ++k)
    if (!(std::fabs(m_pData[k] - m.m_pData[k]) <= kTol)) return false;
  return true;
}

bool Mat::operator==(double x) const {
  // Near zero the squared norm is compared, so here a norm up to about the square root of kTol
  // counts as zero; for other x the norm itself has to lie within kTol.
  if (std::fabs(x) < kTol) return SquareNorm() < kTol;
  return std::fabs(Norm() - x) <= kTol;
}

bool Mat::operator!=(double x) const {
  if (std::fabs(x) < kTol) return SquareNorm() > kTol;
  return Norm() != x;
}

// Returns a 0-based row index, or -1 when no row has a sum of squares above kTol.
int Mat::FindNonZeroRow() const {
  if (!m_pData) return -1;
  for (int i = 0; i < m_nRows; ++i) {
    double s = 0;
    for (int j = 0; j < m_nCols; ++j) s += m_pData[i * m_nCols + j] * m_pData[i * m_nCols + j];
    if (s > kTol) return i;
  }
  return -1;
}

bool Mat::GetAnyNonCollinear(Mat& out) const {
  out.Replicate(*this);
  int const n = out.GetCount();
  int k = 0;
  while (k < n && !(std::fabs(out.m_pData[k]) > kTol)) ++k;
  // Nothing above the tolerance: there is no direction to step away from.
  if (k == n) return false;
  for (int i = k + 1; i < n; ++i)
    if (std::fabs(out.m_pData[i]) > kTol) {
      // With two significant components, flipping the sign of one changes the direction: (1, 2, 0)
      // becomes (-1, 2, 0).
      out.m_pData[k] = -out.m_pData[k];
      return true;
    }
  // A single significant component gets a companion at the far end, or at the front when it is
  // itself the last: (0, 5, 0) becomes (0, 5, 1), and (0, 0, 5) becomes (1, 0, 5).
  out.m_pData[k == n - 1 ? 0 : n - 1] = 1;
  return true;
}

// --- rows, columns, blocks -----------------------------------------------------------------

void Mat::SetRow(int i, double const* v) {
  // Here i counts from 1, and v must hold m_nCols values. The index is not checked.
  std::copy(v, v + m_nCols, m_pData + (i - 1) * m_nCols);
}

// Unlike the overload taking a pointer, this one counts rows from 0. It takes the leading elements
// of m in linear order, whatever its shape.
void Mat::SetRow(int i, Mat const& m) {
  int const n = std::min(m_nCols, m.GetCount());
  if (n > 0) std::copy(m.m_pData, m.m_pData + n, m_pData + i * m_nCols);
}

// Rows count from 1. out is not resized, so it needs a buffer beforehand and receives no more than
// it can hold.
void Mat::GetRow(int i, Mat& out) const {
  int const n = std::min({m_nCols, out.GetStorage(), out.GetCount()});
  if (n > 0) std::copy(m_pData + (i - 1) * m_nCols, m_pData + (i - 1) * m_nCols + n, out.m_pData);
}

void Mat::SetColumn(int j, double const* v) {
  for (int i = 0; i < m_nRows; ++i) m_pData[i * m_nCols + j - 1] = v[i];
}

// Columns of this matrix count from 1; the values come from the first column of m.
void Mat::SetColumn(int j, Mat const& m) {
  if (!m.m_pData) return;
  int const n = std::min(m_nRows, m.m_nRows);
  for (int i = 0; i < n; ++i) m_pData[i * m_nCols + j - 1] = m.m_pData[i * m.m_nCols];
}

// Here j counts from 0, unlike in SetColumn, and rows past the third stay unchanged.
void Mat::SetCol(int j, SMat const& v) {
  int const n = std::min(3, m_nRows);
  for (int i = 0; i < n; ++i) m_pData[i * m_nCols + j] = v[i];
}

void Mat::GetColumn(int j, Mat& out) const {
  // An empty out becomes a single column; one that has a buffer keeps its shape and gets just its
  // first column overwritten.
  if (!out.m_pData) out.SetDimensions(m_nRows, 1);
  if (!out.m_pData) return;
  int const n = std::min(m_nRows, out.m_nRows);
  for (int i = 0; i < n; ++i) out.m_pData[i * out.m_nCols] = m_pData[i * m_nCols + j - 1];
}

namespace {

// Columns cols[0..count) (1-based) of m into the first count columns of out, row by row; an
// empty out is sized first (m's rows, count columns). The source is read with its own row
// stride, whatever its column count.
void SelectCols(Mat& out, Mat const& m, int const* cols, int count) {
  // A target that already has a buffer keeps its shape, so it must have at least count columns;
  // otherwise the writes run on into the next row.
  if (!out.GetBuffer()) out.SetDimensions(m.NRows(), count);
  if (!out.GetBuffer() || !m.GetBuffer()) return;
  int const n = std::min(out.NRows(), m.NRows());
  for (int k = 0; k < n; ++k) {
    double const* row = m.GetBuffer() + k * m.NCols();
    double* o = out.GetBuffer() + k * out.NCols();
    for (int j = 0; j < count; ++j) o[j] = row[cols[j] - 1];
  }
}

}  // namespace

// j counts from 1, while -1 reads m as a flat list: the k-th row then gets the k-th element of m
// in linear order.
void Mat::SelectCol(Mat const& m, int j) {
  if (!m_pData) SetDimensions(m.m_nRows, 1);
  if (!m_pData || !m.m_pData) return;
  int const n = std::min(m_nRows, m.m_nRows);
  for (int k = 0; k < n; ++k)
    m_pData[k * m_nCols] = j == -1 ? m.m_pData[k] : m.m_pData[k * m.m_nCols + j - 1];
}

void Mat::SelectCol(Mat const& m, int a, int b, int c) {
  int const cols[3] = {a, b, c};
  SelectCols(*this, m, cols, 3);
}

void Mat::SelectCol(Mat const& m, int a, int b, int c, int d) {
  int const cols[4] = {a, b, c, d};
  SelectCols(*this, m, cols, 4);
}

void Mat::Cols(Mat const& m, int from, int to) {
  // Both ends are included, so columns 2 to 4 size an empty target to three columns.
  if (!m_pData) SetDimensions(m.m_nRows, to - from + 1);
  Cols(1, m, from, to);
}

// Puts columns from to to of m at column at, all counted from 1: at = 2 with columns 3 to 4 fills
// columns 2 and 3. The target has to be wide enough for at + to - from. An empty one is given the
// full dimensions of m, not those of the range.
void Mat::Cols(int at, Mat const& m, int from, int to) {
  if (!m_pData) SetDimensions(m.m_nRows, m.m_nCols);
  if (!m_pData || !m.m_pData) return;
  int const n = std::min(m_nRows, m.m_nRows);
  for (int i = 0; i < n; ++i)
    for (int j = from; j <= to; ++j)
      m_pData[i * m_nCols + at - 1 + j - from] = m.m_pData[i * m.m_nCols + j - 1];
}

// Copies rows r0 to r1 and columns c0 to c1 of m so that the block's corner lands at (r, c);
// indices count from 1 and both ends are included. A negative r1 or c1 means up to the last row or
// column. The target is not resized and must have room.
void Mat::Copy(int r, int c, int r0, int r1, int c0, int c1, Mat const& m) {
  if (r1 < 0) r1 = m.m_nRows;
  if (c1 < 0) c1 = m.m_nCols;
  for (int i = r0; i <= r1; ++i)
    for (int j = c0; j <= c1; ++j)
      m_pData[(r - 1 + i - r0) * m_nCols + c - 1 + j - c0] = m.m_pData[(i - 1) * m.m_nCols + j - 1];
}

// Extracts a block, with indices counted from 0 and both ends included: 0, 2, 0, 2 gives the upper
// left 3 x 3 part of a 4 x 4 matrix. A range outside the matrix leaves out untouched. out has to
// be another matrix, since resizing it changes the stride the reads depend on.
void Mat::GetMinor(int r0, int r1, int c0, int c1, Mat& out) const {
  if (r0 < 0 || c0 < 0 || r1 < r0 || c1 < c0 || r1 >= m_nRows || c1 >= m_nCols) return;
  out.SetDimensions(r1 - r0 + 1, c1 - c0 + 1);
  for (int i = r0; i <= r1; ++i)
    for (int j = c0; j <= c1; ++j)
      out.m_pData[(i - r0) * out.m_nCols + j - c0] = m_pData[i * m_nCols + j];
}

// Subtracts the first column of m from each later one, leaving one column fewer: a row 5, 7, 9
// becomes 2, 4. With points stored as columns, these are the vectors from the first point to the
// others.
void Mat::ToZero(Mat const& m) {
  if (!m_pData) SetDimensions(m.m_nRows, m.m_nCols - 1);
  if (!m_pData || !m.m_pData) return;
  int const rows = std::min(m_nRows, m.m_nRows), cols = std::min(m_nCols, m.m_nCols - 1);
  for (int i = 0; i < rows; ++i) {
    double const* row = m.m_pData + i * m.m_nCols;
    for (int j = 0; j < cols; ++j) m_pData[i * m_nCols + j] = row[j + 1] - row[0];
  }
}

// --- geometry ------------------------------------------------------------------------------

void Mat::OrthogonalInverse() {
  // Inverts a rigid motion held as rotation R and translation t with a last row 0 ... 0 1, using
  // the transpose of R and -R^T t instead of elimination. R must be orthonormal, which is not
  // checked. For a quarter turn R = (0 -1; 1 0) and t = (2, 3), the new translation is (-3, 2).
  if (!IsSquare() || !m_pData || m_nRows < 1) return;
  int const n = m_nRows, k = n - 1;
  Scratch t(k * k + k);
  double* r = t.Get();           // R transposed, k x k
  double* tr = t.Get() + k * k;  // -R^T t
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) r[i * k + j] = m_pData[j * n + i];
  // Reads the old translation column, so it has to finish before the loop below overwrites that
  // column.
  for (int i = 0; i < k; ++i) {
    double s = 0;
    for (int j = 0; j < k; ++j) s += r[i * k + j] * m_pData[j * n + k];
    tr[i] = -s;
  }
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) m_pData[i * n + j] = r[i * k + j];
    m_pData[i * n + k] = tr[i];
  }
  for (int j = 0; j < k; ++j) m_pData[k * n + j] = 0;
  m_pData[k * n + k] = 1;
}

// Builds the rotation by phi radians about axis from the axis-angle formula. The axis is used as
// given, so it must have unit length; components it lacks count as 0. For phi of a quarter turn
// about (0, 0, 1), c = 0 and s = 1 give p[1] = -1 and p[3] = 1, which turns the x axis onto the y
// axis.
void Mat::FindRotation(double phi, Mat const& axis) {
  double a[3] = {0, 0, 0};
  int const na = std::min(3, axis.GetCount());
  for (int k = 0; k < na; ++k) a[k] = axis.m_pData[k];
  double const c = std::cos(phi), s = std::sin(phi), u = 1 - c;
  Mat r(3, 3);
  double* p = r.m_pData;
  p[0] = c + u * a[0] * a[0];
  p[1] = u * a[0] * a[1] - s * a[2];
  p[2] = u * a[0] * a[2] + s * a[1];
  p[3] = u * a[1] * a[0] + s * a[2];
  p[4] = c + u * a[1] * a[1];
  p[5] = u * a[1] * a[2] - s * a[0];
  p[6] = u * a[2] * a[0] - s * a[1];
  p[7] = u * a[2] * a[1] + s * a[0];
  p[8] = c + u * a[2] * a[2];
  // This matrix keeps its own size: a 4 x 4 one becomes a homogeneous rotation without
  // translation.
  Embed(r);
}

}  // namespace Qz
