#include <zumbra/discrete/blobm.h>

#include <cstdint>
#include <cstring>

#include <zumbra/discrete/matrz2.h>

namespace Qz {

BlobM::~BlobM() = default;

HvBitArray BlobM::GetBits(Blob& b) {
  return b.GetBits();
}

void BlobM::CopyData(Blob& b, MatrZ2 const& m) {
  b.SetSize(m.GetByteCount());
  if (b.GetSize() > 0) m.CopyTo(b.GetData());
}

void BlobM::InjectUpperMatr(MatrZ2& m) const {
  if (!m_pBlob) return;
  int const u = m.GetUpperSize();
  if (u < 0) return;
  Blob bits((static_cast<std::int64_t>(u) + 7) / 8);
  bits.Inject(*m_pBlob);
  m.SetIdentity();
  if (u > 0) m.InjectUpper(bits.GetData());
}

void BlobM::Inject(Blob const& src) {
  if (!m_pBlob) return;
  const std::int64_t S = src.GetSize(), D = m_pBlob->GetSize();
  if (S <= 0 || D < S) return;
  if (&src == m_pBlob) return;  // equal sizes: the bits already are where they would go
  unsigned char const* in = src.GetData();
  unsigned char* out = m_pBlob->GetData();
  if (D == S) {
    std::memcpy(out, in, static_cast<size_t>(S));
    return;
  }
  // t_k = floor(k D / S) stepped exactly: t grows by D / S a bit, plus one more each time the
  // remainder k (D mod S) passes a multiple of S. Since D >= S the targets strictly increase.
  const std::int64_t q = D / S, rem = D % S, bits = 8 * S;
  std::int64_t t = 0, acc = 0, prev = -1;
  for (std::int64_t k = 0; k < bits; ++k) {
    std::int64_t pos = t <= prev ? prev + 1 : t;
    unsigned char const mask = static_cast<unsigned char>(1u << (pos & 7));
    if ((in[k >> 3] >> (k & 7)) & 1u)
      out[pos >> 3] |= mask;
    else
      out[pos >> 3] &= static_cast<unsigned char>(~mask);
    prev = pos;
    t += q;
    acc += rem;
    if (acc >= S) acc -= S, ++t;
  }
}

}  // namespace Qz
