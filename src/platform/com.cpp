/*
 * Implements length-prefixed strings and the variant that can own one. A BSTR points at its
 * characters, just past a 32-bit byte count, so freeing or measuring it must first step back over
 * that header. VariantClear relies on the type tag to choose how to release the payload.
 */
#include <zumbra/platform/com.h>

#include <cstdlib>

namespace Qz {

namespace {
UINT Length(const OLECHAR* text) {
  UINT n = 0;
  if (text) {
    while (text[n] != 0) ++n;
  }
  return n;
}
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // The byte length sits in the four bytes before the characters.
  void* block =
      std::malloc(sizeof(std::uint32_t) + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  auto* header = static_cast<std::uint32_t*>(block);
  *header = length * static_cast<std::uint32_t>(sizeof(OLECHAR));
  auto* chars = reinterpret_cast<OLECHAR*>(header + 1);
  // A null text gives length zero characters for the caller to fill; embedded zeros are copied
  // like other characters.
  for (UINT i = 0; i < length; ++i) chars[i] = text ? text[i] : 0;
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, Length(text));
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  return *(reinterpret_cast<std::uint32_t*>(text) - 1) / static_cast<UINT>(sizeof(OLECHAR));
}

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  v->vt = VT_EMPTY;
  v->dblVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_POINTER;
  if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (v->vt == VT_UNKNOWN && v->punkVal != nullptr) {
    v->punkVal->Release();
  }
  // Resetting the tag means a second clear releases nothing.
  VariantInit(v);
  return S_OK;
}

}  // namespace Qz
