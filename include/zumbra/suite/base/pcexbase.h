#pragma once
// The suite's XML persistence context: a document, a mode (storing or loading) and a
// stack of current elements. Numeric data are stored as one element per item whose text is
// the values, space-separated, in shortest round-trip form.
#include <memory>
#include <string>
#include <zumbra/export.h>

namespace Qz {

// A handle to an element of a context's document; null when there is none. Valid while the
// document is.
class ZUMBRA_API PCElement {
 public:
  PCElement() = default;
  bool IsNull() const { return m_node == nullptr; }
  explicit operator bool() const { return m_node != nullptr; }
  char const* GetName() const;
  // The first child element with that name (the DOM's single-node selection), or null.
  PCElement SelectSingleNode(char const* name) const;
  int GetChildCount(char const* name) const;
  // The text of the element.
  char const* GetText() const;
  void* GetNode() const { return m_node; }
  explicit PCElement(void* node) : m_node(node) {}

 private:
  void* m_node = nullptr;
};

class ZUMBRA_API PCExBase {
 public:
  enum EMode { eNone = 0, eStoring = 1, eLoading = 2 };

  // A context with an empty document whose root element is "Zumbra"; the root is current.
  explicit PCExBase(EMode mode = eStoring);
  ~PCExBase();
  PCExBase(PCExBase const&) = delete;
  PCExBase& operator=(PCExBase const&) = delete;

  EMode GetMode() const { return m_mode; }
  void SetMode(EMode mode) { m_mode = mode; }
  bool IsStoring() const { return m_mode == eStoring; }
  bool IsLoading() const { return m_mode == eLoading; }

  // Storing: a new child element of the current one, made current; false otherwise.
  bool PushElement(char const* name);
  // Makes an element of this document current; false for a null element.
  bool Push(PCElement element);
  // Storing: a new element `name` below the current one holding the n values.
  bool PushData(char const* name, double const* values, int n);
  // Loading: reads up to n values from the child element `name` of the current element —
  // the one at the child index when `useIndex` is true (the first one otherwise). True
  // when an element was found and n values were read; on a short or malformed element the
  // values that were read are written and the result is false. Nothing is written when
  // no element is found.
  bool ReadData(char const* name, double* values, int n, bool useIndex = true);
  // The current element (null at none).
  PCElement GetCurElem() const;
  // Children of the current element called `name` (-1 without a current element).
  int GetChildCount(char const* name) const;
  // Which of several same-named children ReadData and PersistElement take (loading).
  void SetChildIndex(int index) { m_childIndex = index < 0 ? 0 : index; }
  int GetChildIndex() const { return m_childIndex; }
  // Storing: PushElement(name). Loading: makes the child `name` of the current element
  // current (the one at the child index when useIndex is true, else the first); false when
  // there is none. Neither mode: false.
  bool PersistElement(char const* name, bool useIndex = true);
  // Returns to the parent of the current element; false at the root. The flag is kept
  // for callers; it changes nothing.
  bool PopElement(bool flag = false);

  // The whole document as text, and from text (false for malformed XML; the context then
  // holds an empty document). Loading a document makes its root current.
  std::string SaveString() const;
  bool LoadString(std::string const& text);
  bool SaveFile(char const* path) const;
  bool LoadFile(char const* path);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  EMode m_mode;
  int m_childIndex = 0;
};

}  // namespace Qz
