// PropertyArray2OI: the adapter from IPropertyArrayStd to IPropertyArray2.
#include <zumbra/interfaces/propertyarray2oi.h>

#include <new>

#include <zumbra/platform/cstring.h>
#include <zumbra/suite/base/hvstring.h>

namespace Qz {

// Lets an object that offers IPropertyArrayStd be used through IPropertyArray2. Create makes the
// adapter and hands out its nested interface, whose methods go through m_pOI to the adapted
// object. A reference taken on the nested interface is counted in m_nRef and passed on to the
// adapted object as well, and the adapter deletes itself when m_nRef comes back to zero. The item
// calls also change the form of the result: an object pointer becomes a VARIANT, and a character
// buffer becomes a BSTR.
PropertyArray2OI::PropertyArray2OI() noexcept = default;

PropertyArray2OI::PropertyArray2OI(IPropertyArrayStd* array) noexcept : m_pArray(array) {}

PropertyArray2OI::PropertyArray2OI(PropertyArray2OI const& other) noexcept
    : OIIdentity(other), m_pArray(other.m_pArray), m_nRef(other.m_nRef) {}

PropertyArray2OI& PropertyArray2OI::operator=(PropertyArray2OI const& other) noexcept {
  m_pArray = other.m_pArray;
  m_nRef = other.m_nRef;
  return *this;
}

// Nothing is released here: the references passed on to the adapted object are given back one at a
// time in Release.
PropertyArray2OI::~PropertyArray2OI() = default;

HRESULT PropertyArray2OI::Create(IPropertyArrayStd* array, void** out) noexcept {
  if (!array || !out) return kHrParamNotOptional;
  *out = nullptr;
  auto* oi = new (std::nothrow) PropertyArray2OI(array);
  if (!oi) return E_OUTOFMEMORY;
  // This query takes the caller's first reference, on the adapter and on the adapted object alike.
  const HRESULT hr = oi->m_xPropertyArray2.QueryInterface(IID_IPropertyArray2, out);
  if (FAILED(hr) || !*out) {
    delete oi;
    *out = nullptr;
    // A success code that comes with a null pointer is turned into a failure, so that S_OK from
    // Create means a usable interface.
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  return hr;
}

HRESULT PropertyArray2OI::XPropertyArray2::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return kHrParamNotOptional;
  *out = nullptr;
  IPropertyArrayStd* a = m_pOI->m_pArray;
  if (!a) return E_UNEXPECTED;
  if (iid == IID_IPropertyArray2) {
    *out = static_cast<IPropertyArray2*>(this);
    AddRef();
    return S_OK;
  }
  // Other interfaces, IUnknown included, come from the adapted object itself; references taken
  // that way do not count in m_nRef.
  return internal::Guard([&] { return a->QueryInterface(iid, out); });
}

ULONG PropertyArray2OI::XPropertyArray2::AddRef() noexcept {
  IPropertyArrayStd* a = m_pOI->m_pArray;
  if (!a) return 1;
  ++m_pOI->m_nRef;
  // The number returned is the adapted object's count, not m_nRef.
  return internal::GuardOr<ULONG>(1, [&] { return a->AddRef(); });
}

ULONG PropertyArray2OI::XPropertyArray2::Release() noexcept {
  IPropertyArrayStd* a = m_pOI->m_pArray;
  if (!a) return 1;
  const ULONG r = internal::GuardOr<ULONG>(1, [&] { return a->Release(); });
  // A stray Release on a count of 0 only reaches the adapted object.
  if (m_pOI->m_nRef > 0 && --m_pOI->m_nRef == 0) delete m_pOI;
  // r is a local, so it can still be returned after the delete has destroyed the adapter and this
  // nested object with it.
  return r;
}

HRESULT PropertyArray2OI::XPropertyArray2::GetCount(LONG* count) noexcept {
  IPropertyArrayStd* a = m_pOI->m_pArray;
  if (!a) return E_UNEXPECTED;
  return internal::Guard([&] { return a->GetCount(count); });
}

HRESULT PropertyArray2OI::XPropertyArray2::GetItemObject(LONG a, VARIANT* item, LONG b) noexcept {
  IPropertyArrayStd* std = m_pOI->m_pArray;
  if (!std) return E_UNEXPECTED;
  if (!item) return kHrParamNotOptional;
  // VariantInit only marks the item as empty and frees nothing, so a caller must clear an old
  // value beforehand.
  VariantInit(item);
  IUnknown* object = nullptr;
  const HRESULT hr = internal::Guard([&] { return std->GetItemObject(a, &object, b); });
  // Whatever the failure code was, the caller sees E_NOINTERFACE, with the item left empty.
  if (FAILED(hr) || !object) return E_NOINTERFACE;
  item->vt = VT_UNKNOWN;
  // No AddRef: the reference that came with the pointer passes to the VARIANT.
  item->punkVal = object;
  return S_OK;
}

HRESULT PropertyArray2OI::XPropertyArray2::GetItemName(LONG a, BSTR* name, LONG b) noexcept {
  IPropertyArrayStd* std = m_pOI->m_pArray;
  if (!std) return E_UNEXPECTED;
  if (!name) return kHrParamNotOptional;
  *name = nullptr;
  // The buffer the contract fixes, and a zero at its end whatever the adapted object wrote.
  char buffer[IPropertyArrayStd::kMaxNameBytes] = {};
  const HRESULT hr = internal::Guard([&] { return std->GetItemName(a, buffer, b); });
  if (FAILED(hr)) return hr;
  buffer[sizeof buffer - 1] = 0;
  return internal::Guard([&]() -> HRESULT {
    BSTR text = HvString::CStringToBSTR(CString(buffer));
    if (!text) return E_OUTOFMEMORY;
    *name = text;
    return S_OK;
  });
}

}  // namespace Qz
