#pragma once
// The debug viewer's contract, as the library's dumps use it.
//
// A dump is a section that the suite's object generator creates for a numeric kind
// (kSectionLines = 9 for frames, circles, triangles, rays; kSectionPoints = 8 for point sets
// and single points). The creator holds one reference and releases it when done. Every
// interface of a section answers QueryInterface for every other one:
//   ISection       name, kind, child sections
//   IGeometry      display attributes: style, colour mode, point style, size
//   IPointSet      the points (three doubles each) and their count
//   IIndexList     integer index list (polylines, -1 ending a strip)
//   IVertexColors  one colour per point (three doubles each)
//   IMaterial      numbered entries of three floats
//   I3DObject, IFrame, IFrame2   the section's placement in space (frameinterfaces.h)
// The debug viewer (IVizdum64) shows a finished section for an owner. All methods return
// result codes and never throw.
#include <cstdint>
#include <zumbra/export.h>
#include <zumbra/platform/com.h>
#include <zumbra/suite/planix/frameinterfaces.h>

namespace Qz {

inline constexpr LONG kSectionPoints = 8;
inline constexpr LONG kSectionLines = 9;

struct ISection : public IUnknown {
  // Buffers handed to GetName hold at least this many bytes; longer names are cut there
  // (the terminating zero included).
  static constexpr LONG kNameBufferSize = 64;

  // 3: copies the name with its terminating zero into buffer (kNameBufferSize bytes).
  virtual HRESULT GetName(char* buffer) = 0;
  // 4: the name (copied); null clears it.
  virtual HRESULT SetName(char const* name) = 0;
  // 5: the numeric kind the section was created for.
  virtual HRESULT GetKind(LONG* kind) = 0;
  // 6: attaches child as a part of this section (the section takes a reference).
  virtual HRESULT AddChild(ISection* child) = 0;
  // 7: the number of children.
  virtual HRESULT GetChildCount(LONG* count) = 0;
  // 8: child i, with a reference for the caller.
  virtual HRESULT GetChild(LONG i, ISection** child) = 0;
  // 9 to 14: the suite's further section slots, which neither the library's dumps nor its
  // wrappers use; every implementation in this library answers E_NOTIMPL. They are declared
  // so that the table has its full fifteen slots and a caller that reaches one by its index
  // gets a code, not a stray call.
  virtual HRESULT Reserved9() = 0;
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT Reserved12() = 0;
  virtual HRESULT Reserved13() = 0;
  virtual HRESULT Reserved14() = 0;

 protected:
  ~ISection() = default;
};

struct IGeometry : public IUnknown {
  // 3: the first style value (a single point's dump sets 1).
  virtual HRESULT SetStyle(LONG style) = 0;
  // 4: the colour argument; -1 colours the points one by one from IVertexColors (frames,
  // triangles).
  virtual HRESULT SetColorMode(LONG mode) = 0;
  // 5: the point display attribute (point arrays set 4).
  virtual HRESULT SetPointStyle(LONG style) = 0;
  // 6: the size value (a single point's dump sets 6).
  virtual HRESULT SetSize(double size) = 0;

 protected:
  ~IGeometry() = default;
};

struct IPointSet : public IUnknown {
  // 3: the number of points; new points are (0, 0, 0). Negative: E_INVALIDARG.
  virtual HRESULT SetPointCount(LONG count) = 0;
  // 4
  virtual HRESULT GetPointCount(LONG* count) = 0;
  // 5: point i := (x, y, z); the count grows to i + 1 when needed. Negative i: E_INVALIDARG.
  virtual HRESULT SetPoint(LONG i, double x, double y, double z) = 0;
  // 6: n points from xyz (3n doubles) starting at point first; the count grows as needed.
  virtual HRESULT SetPoints(LONG first, LONG n, double const* xyz) = 0;
  // 7: point i into xyz (three doubles); i outside the count: E_INVALIDARG.
  virtual HRESULT GetPoint(LONG i, double* xyz) = 0;

 protected:
  ~IPointSet() = default;
};

struct IIndexList : public IUnknown {
  // 3
  virtual HRESULT GetIndexCount(LONG* count) = 0;
  // 4: appends one index value.
  virtual HRESULT Append(LONG value) = 0;
  // 5: entry i := value; i outside the count: E_INVALIDARG.
  virtual HRESULT SetAt(LONG i, LONG value) = 0;
  // 6: entry i; i outside the count: E_INVALIDARG.
  virtual HRESULT GetAt(LONG i, LONG* value) = 0;

 protected:
  ~IIndexList() = default;
};

struct IVertexColors : public IUnknown {
  // 3
  virtual HRESULT GetColorCount(LONG* count) = 0;
  // 4: colour i := (r, g, b); the list grows to i + 1 when needed. Negative i: E_INVALIDARG.
  virtual HRESULT SetColor(LONG i, double r, double g, double b) = 0;
  // 5: appends one colour.
  virtual HRESULT AddColor(double r, double g, double b) = 0;
  // 6: colour i into rgb (three doubles); i outside the count: E_INVALIDARG.
  virtual HRESULT GetColor(LONG i, double* rgb) = 0;

 protected:
  ~IVertexColors() = default;
};

struct IMaterial : public IUnknown {
  // 3: entry i (0 to 15) := (a, b, c); other i: E_INVALIDARG.
  virtual HRESULT SetEntry(LONG i, float a, float b, float c) = 0;
  // 4: entry i into abc (three floats); an entry never set reads as zeros.
  virtual HRESULT GetEntry(LONG i, float* abc) = 0;

 protected:
  ~IMaterial() = default;
};

// The suite's object generator.
struct IHvObjGenerator : public IUnknown {
  // 3: a new section of the given kind, with one reference for the caller; unknown kinds:
  // E_INVALIDARG and *out null.
  virtual HRESULT CreateObject(LONG kind, ISection** out) = 0;

 protected:
  ~IHvObjGenerator() = default;
};

// The suite's debug viewer.
struct IVizdum64 : public IUnknown {
  // 3: shows the section for the owner (usually the dumped object's address) with the
  // caller's flag and mode (16-bit; -1 for true, 0 for false where they are booleans).
  // The viewer takes its own reference when it keeps the section.
  virtual HRESULT Show(ISection* dump, std::uint64_t owner, std::int16_t flag,
                       std::int16_t mode) = 0;

 protected:
  ~IVizdum64() = default;
};

inline constexpr GUID IID_ISection = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x01}};
inline constexpr GUID IID_IGeometry = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x02}};
inline constexpr GUID IID_IPointSet = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x03}};
inline constexpr GUID IID_IIndexList = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x04}};
inline constexpr GUID IID_IVertexColors = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x05}};
inline constexpr GUID IID_IMaterial = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x06}};
inline constexpr GUID IID_IHvObjGenerator = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x07}};
inline constexpr GUID IID_IVizdum64 = {
    0x5a1c0d02, 0x7e21, 0x4b6e, {0x9d, 0x11, 0x3c, 0x52, 0x7a, 0x10, 0x01, 0x08}};

// Holds one reference to a viewer interface and releases it at the end of its scope, so that
// a dump that gives up halfway leaks nothing. `p` is the interface (null: none held).
template <class I>
struct ViewerRef {
  I* p = nullptr;
  ViewerRef() = default;
  ViewerRef(ViewerRef const&) = delete;
  ViewerRef& operator=(ViewerRef const&) = delete;
  ~ViewerRef() {
    if (p) p->Release();
  }
  // Where QueryInterface or CreateObject writes the interface.
  void** Out() { return reinterpret_cast<void**>(&p); }
};

// A new section of `kind` (kSectionPoints, kSectionLines) from the installed object
// generator, with one reference for the caller; null when no generator is installed or it
// makes none. Every dump starts here, so that a missing viewer is told in one place.
ZUMBRA_API ISection* NewDumpSection(LONG kind);

// Asks `from` for the viewer interface `iid` into `ref`: true when it answered with one.
template <class I>
bool QueryViewer(IUnknown* from, REFIID iid, ViewerRef<I>& ref) {
  return SUCCEEDED(from->QueryInterface(iid, ref.Out())) && ref.p;
}

// Shows a finished dump for `owner` in the 3D view: pushes the 3D state of the plane-geometry
// library, hands the section to the debug viewer of the "Dump" stream with the flag and mode,
// and pops the state again. Without a viewer nothing is shown; the caller keeps its reference
// to the dump either way.
ZUMBRA_API void ShowDump(ISection* dump, void const* owner, std::int16_t flag, std::int16_t mode);
// The same for an owner given by a 64-bit key, with the 3D state pushed as `push3D` says.
ZUMBRA_API void ShowDump(ISection* dump, std::uint64_t owner, bool push3D, std::int16_t flag,
                         std::int16_t mode);

}  // namespace Qz
