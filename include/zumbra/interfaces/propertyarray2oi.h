#pragma once
// PropertyArray2OI: an adapter that hands a suite property array (IPropertyArrayStd) to
// scripts as IPropertyArray2, its items as automation values and its names as counted
// strings. It keeps a count of its own (from 0) and forwards every reference to the adapted
// object, so that the adapted object lives as long as the adapter is held. Nothing throws.
#include <zumbra/export.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/base/propertyarray.h>

namespace Qz {

class ZUMBRA_API PropertyArray2OI : public OIIdentity {
 public:
  class XPropertyArray2 : public IPropertyArray2 {
   public:
    explicit XPropertyArray2(PropertyArray2OI& oi) noexcept : m_pOI(&oi) {}
    XPropertyArray2(XPropertyArray2 const&) = delete;
    XPropertyArray2& operator=(XPropertyArray2 const&) = delete;
    // Without an adapted object every method gives E_UNEXPECTED, and AddRef and Release 1.
    // 0: null out: 0x8002000F; IPropertyArray2: this object, with a reference; any other
    // identifier: the adapted object's answer.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    // 1: the own count + 1, then the adapted object's AddRef, whose result comes back.
    ULONG AddRef() noexcept override;
    // 2: the adapted object's Release, then the own count - 1 (at 0 the adapter deletes
    // itself); the adapted object's result comes back.
    ULONG Release() noexcept override;
    // 3: the adapted object's GetCount.
    HRESULT GetCount(LONG* count) noexcept override;
    // 4: out null: 0x8002000F. *out := empty; the adapted object's item interface for
    // (a, b): none (a failure, or no interface): E_NOINTERFACE; else *out := VT_UNKNOWN
    // holding it (the reference passes to *out).
    HRESULT GetItemObject(LONG a, VARIANT* item, LONG b) noexcept override;
    // 5: out null: 0x8002000F. *out := null; the adapted object writes the name into a
    // buffer of IPropertyArrayStd::kMaxNameBytes (its failure code comes back); the UTF-8
    // text (cut at the buffer's end) becomes a counted string (E_OUTOFMEMORY when it cannot
    // be made).
    HRESULT GetItemName(LONG a, BSTR* name, LONG b) noexcept override;

   private:
    PropertyArray2OI* const m_pOI;
  };

  // No adapted object.
  PropertyArray2OI() noexcept;
  // Adapts `array` (null: none); count 0. No reference is taken here: each reference to the
  // adapter is one to the adapted object.
  explicit PropertyArray2OI(IPropertyArrayStd* array) noexcept;
  // The adapted pointer and the count.
  PropertyArray2OI(PropertyArray2OI const& other) noexcept;
  PropertyArray2OI& operator=(PropertyArray2OI const& other) noexcept;
  ~PropertyArray2OI() override;

  // array null or out null: 0x8002000F. A new adapter asked for IPropertyArray2 into *out
  // (that query's result; the adapter is gone again when it fails); E_OUTOFMEMORY when it
  // cannot be made.
  static HRESULT Create(IPropertyArrayStd* array, void** out) noexcept;

  // The adapter's interface, without a reference (for a creator that takes the first one
  // itself: its AddRef is the first).
  IPropertyArray2* GetInterface() noexcept { return &m_xPropertyArray2; }
  IPropertyArrayStd* GetAdapted() const noexcept { return m_pArray; }
  LONG GetRefCount() const noexcept { return m_nRef; }

 private:
  XPropertyArray2 m_xPropertyArray2{*this};
  IPropertyArrayStd* m_pArray = nullptr;
  LONG m_nRef = 0;
};

}  // namespace Qz
