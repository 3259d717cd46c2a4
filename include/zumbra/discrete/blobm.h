#pragma once
// BlobM: the bridge between bit matrices and the base library's blobs. It refers to a blob
// that it never owns or releases (null when unattached).
#include <zumbra/export.h>
#include <zumbra/suite/base/bitarray.h>
#include <zumbra/suite/base/blob.h>

namespace Qz {

class MatrZ2;

class ZUMBRA_API BlobM {
 public:
  // Unattached; attached to b; a copy of the pointer. The blob is never released here.
  BlobM() = default;
  explicit BlobM(Blob* b) : m_pBlob(b) {}
  BlobM(BlobM const&) = default;
  BlobM& operator=(BlobM const&) = default;
  virtual ~BlobM();

  Blob* GetBlob() const { return m_pBlob; }

  // A bit array over b's bytes, 8 bits a byte, borrowing them (valid while b keeps its size).
  static HvBitArray GetBits(Blob& b);
  // b resized to m's GetByteCount() bytes, then m's buffer copied into it.
  static void CopyData(Blob& b, MatrZ2 const& m);

  // For a square m and an attached blob: m becomes the unit upper-triangular matrix whose
  // strict upper triangle the blob stores (MatrZ2::InjectUpper order), read from the blob's
  // first ceil(u / 8) bytes, u = m.GetUpperSize(); bits the blob lacks read 0. Nothing when
  // unattached or when m is not square.
  void InjectUpperMatr(MatrZ2& m) const;
  // Spreads src's bits evenly over the attached blob: bit k of src goes to bit floor(k D / S)
  // (S and D the byte counts of src and of the attached blob), computed exactly in integers;
  // other bits of the blob are unchanged. Equal sizes copy bit for bit. Nothing when
  // unattached, when src is empty, or when the attached blob has fewer bytes than src.
  void Inject(Blob const& src);

 private:
  Blob* m_pBlob = nullptr;
};

}  // namespace Qz
