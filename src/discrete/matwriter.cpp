#include <zumbra/discrete/matwriter.h>

#include <algorithm>

#include <zumbra/linalg/smat.h>
#include <zumbra/platform/archive.h>
#include <zumbra/platform/exception.h>

namespace Qz {

namespace {
// The longest record: a frame's origin and two axes.
constexpr int kMaxRecord = 9;
}  // namespace

bool MatWriter::Exchange(double* v, int n) const {
  if (m_pArchive == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  CArchive& ar = *m_pArchive;
  n = std::clamp(n, 0, kMaxRecord);
  if (ar.IsStoring()) {
    for (int i = 0; i < n; ++i) ar << v[i];
    return false;
  }
  // The whole record first: an end of file inside it leaves the caller's object alone.
  double in[kMaxRecord];
  for (int i = 0; i < n; ++i) ar >> in[i];
  std::copy(in, in + n, v);
  return true;
}

void MatWriter::Serialize(SMat& v) {
  double r[3] = {v.x, v.y, v.z};
  if (Exchange(r, 3)) v.Set(r[0], r[1], r[2]);
}

}  // namespace Qz
