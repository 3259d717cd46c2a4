#pragma once
// The suite's property arrays: the plain interface that the suite's objects implement
// (IPropertyArrayStd) and the richer one handed to scripts (IPropertyArray2), whose items
// come back as automation values and counted strings. The arguments a and b of the item
// methods (which item, which variant of it) belong to the implementer of IPropertyArrayStd
// and are passed through unchanged. Nothing here throws.
#include <zumbra/platform/com.h>

namespace Qz {

struct IPropertyArrayStd : public IUnknown {
  // The largest name GetItemName writes, in bytes, its terminating zero included. A caller
  // hands a buffer of this size; an implementation writes no more and cuts a longer name.
  static constexpr int kMaxNameBytes = 256;

  // 3: *count := the number of items.
  virtual HRESULT GetCount(LONG* count) = 0;
  // 4: *item := the item's interface, with a reference for the caller.
  virtual HRESULT GetItemObject(LONG a, IUnknown** item, LONG b) = 0;
  // 5: the item's name, UTF-8 with its terminating zero, into buffer (kMaxNameBytes bytes).
  virtual HRESULT GetItemName(LONG a, char* buffer, LONG b) = 0;

 protected:
  ~IPropertyArrayStd() = default;
};

struct IPropertyArray2 : public IUnknown {
  // 3: as IPropertyArrayStd.
  virtual HRESULT GetCount(LONG* count) = 0;
  // 4: *item := an interface value (VT_UNKNOWN) holding the item's interface; the caller
  // frees it with VariantClear.
  virtual HRESULT GetItemObject(LONG a, VARIANT* item, LONG b) = 0;
  // 5: *name := the item's name as a counted string the caller frees with SysFreeString.
  virtual HRESULT GetItemName(LONG a, BSTR* name, LONG b) = 0;

 protected:
  ~IPropertyArray2() = default;
};

inline constexpr GUID IID_IPropertyArrayStd = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x01, 0x01}};
inline constexpr GUID IID_IPropertyArray2 = {
    0x5a2b0001, 0x4c3d, 0x4e5f, {0x8a, 0x61, 0x2e, 0x0b, 0x19, 0x70, 0x01, 0x02}};

}  // namespace Qz
