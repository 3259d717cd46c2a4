#pragma once
// Blob: a buffer of bytes of its own, as the base library stores binary values. The bytes
// can be read as a bit string (HvBitArray's bit order).
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/suite/base/bitarray.h>

namespace Qz {

class ZUMBRA_API Blob {
 public:
  Blob() = default;
  // `size` zero bytes; a negative size gives an empty blob.
  explicit Blob(std::int64_t size);
  Blob(Blob const& src);
  Blob& operator=(Blob const& src);
  virtual ~Blob();

  // Resizes to `size` bytes: the leading bytes are kept, new ones are 0. size <= 0 empties.
  void SetSize(std::int64_t size);
  // Releases the bytes; the size becomes 0.
  void Delete();
  // Copies src's leading bytes over this blob's, as many as both hold; the rest of this
  // blob is unchanged and its size stays. A blob injected into itself is unchanged.
  void Inject(Blob const& src);

  std::int64_t GetSize() const { return m_nSize; }
  std::int64_t GetByteCount() const { return m_nSize; }
  unsigned char* GetData() { return m_pData; }
  unsigned char const* GetData() const { return m_pData; }
  // A bit array over these bytes (8 bits a byte), borrowing them: it must not outlive the
  // blob or a change of its size.
  HvBitArray GetBits();

 private:
  unsigned char* m_pData = nullptr;
  std::int64_t m_nSize = 0;
};

}  // namespace Qz
