#pragma once
// The COM conventions the interface wrappers speak: identifiers, result codes, reference
// counting and query by identifier, booleans and counted strings.
#include <cstdint>
#include <cstring>
#include <zumbra/export.h>
#include <zumbra/platform/types.h>

namespace Qz {

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) {
  return !(a == b);
}
inline bool IsEqualGUID(const GUID& a, const GUID& b) {
  return a == b;
}
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFGUID = const GUID&;

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Counted 16-bit strings: the length in bytes is stored before the characters.
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
ZUMBRA_API BSTR SysAllocString(const OLECHAR* text);
ZUMBRA_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
ZUMBRA_API void SysFreeString(BSTR text);
ZUMBRA_API UINT SysStringLen(BSTR text);

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A tagged value of the automation conventions. Only the kinds the library hands out are
// known: nothing, a counted string (owned by the value) and an interface (a reference held
// by the value).
using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_UNKNOWN = 13;
struct VARIANT {
  VARTYPE vt;
  union {
    BSTR bstrVal;
    IUnknown* punkVal;
    LONG lVal;
    double dblVal;
  };
};
// v := empty (whatever it held is not looked at).
ZUMBRA_API void VariantInit(VARIANT* v);
// Frees what v holds (a counted string is freed, an interface released) and leaves it
// empty; S_OK. A null v: E_POINTER.
ZUMBRA_API HRESULT VariantClear(VARIANT* v);

}  // namespace Qz
