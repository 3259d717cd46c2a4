/*
 * Reads and writes a tree of XML elements through a cursor, kept as a stack of nodes whose bottom
 * is the document's root element. Storing appends children and loading enters existing ones;
 * PersistElement serves both, so one routine can describe both directions. A successful push is
 * matched by one PopElement, while a failed push leaves the stack as it was and must not be
 * popped. Loading replaces the document, which invalidates element handles taken earlier.
 */
#include <zumbra/suite/base/pcexbase.h>

#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

namespace Qz {

namespace {
// Names the root of a new or emptied document; a loaded document may have a root of another name.
constexpr const char* kRootName = "Zumbra";

pugi::xml_node Node(void* p) {
  // The pointer must come from internal_object, as it does in the handles made here; the cast
  // cannot check it.
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

// The index-th child element called name, or null.
pugi::xml_node NthChild(pugi::xml_node parent, const char* name, int index) {
  if (!parent || name == nullptr) return pugi::xml_node();
  int i = 0;
  for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name)) {
    // Siblings of other names are not counted: among a, b, a, index 1 of "a" is the second a. A
    // negative index matches nothing.
    if (i++ == index) return c;
  }
  return pugi::xml_node();
}
}  // namespace

const char* PCElement::GetName() const {
  return m_node ? Node(m_node).name() : "";
}

PCElement PCElement::SelectSingleNode(const char* name) const {
  if (!m_node || name == nullptr) return PCElement();
  return PCElement(Node(m_node).child(name).internal_object());
}

int PCElement::GetChildCount(const char* name) const {
  if (!m_node || name == nullptr) return 0;
  int n = 0;
  for (pugi::xml_node c = Node(m_node).child(name); c; c = c.next_sibling(name)) ++n;
  return n;
}

const char* PCElement::GetText() const {
  return m_node ? Node(m_node).text().get() : "";
}

struct PCExBase::Impl {
  pugi::xml_document doc;
  std::vector<pugi::xml_node> stack;

  void Reset() {
    // The stacked nodes belong to the tree that was just replaced, so they are dropped before the
    // new root is pushed.
    stack.clear();
    pugi::xml_node root = doc.document_element();
    if (!root) root = doc.append_child(kRootName);
    stack.push_back(root);
  }
  // After a parse: a document with a root element becomes the context's, read from its root;
  // a failed parse or a document without a root leaves an empty context and is false.
  bool TakeParsed(bool parsed) {
    const bool ok = parsed && doc.document_element();
    // A failed parse can leave part of a tree behind; clearing it makes Reset start from a fresh
    // root.
    if (!ok) doc.reset();
    Reset();
    return ok;
  }
  pugi::xml_node Current() const { return stack.empty() ? pugi::xml_node() : stack.back(); }
};

PCExBase::PCExBase(EMode mode) : m_impl(std::make_unique<Impl>()), m_mode(mode) {
  m_impl->Reset();
}

PCExBase::~PCExBase() = default;

bool PCExBase::PushElement(const char* name) {
  if (!IsStoring() || name == nullptr || *name == '\0') return false;
  pugi::xml_node cur = m_impl->Current();
  if (!cur) return false;
  pugi::xml_node child = cur.append_child(name);
  if (!child) return false;
  m_impl->stack.push_back(child);
  m_childIndex = 0;
  return true;
}

bool PCExBase::Push(PCElement element) {
  if (element.IsNull()) return false;
  // The element need not be a child of the current one. PopElement goes back to the previous stack
  // entry, not to the XML parent.
  pugi::xml_node node = Node(element.GetNode());
  // Only elements of this document may become current.
  if (node.root() != m_impl->doc.root()) return false;
  m_impl->stack.push_back(node);
  m_childIndex = 0;
  return true;
}

bool PCExBase::PushData(const char* name, const double* values, int n) {
  if (!IsStoring() || name == nullptr || *name == '\0' || (values == nullptr && n > 0))
    return false;
  pugi::xml_node cur = m_impl->Current();
  if (!cur) return false;
  std::string text;
  char buf[32];
  for (int i = 0; i < n; ++i) {
    // This form of to_chars gives the shortest text that reads back as the same double, whatever
    // the locale, and it fits in 32 characters. The values 1, 2.5 and -3 become "1 2.5 -3".
    auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
    if (i) text += ' ';
    text.append(buf, r.ptr);
  }
  pugi::xml_node child = cur.append_child(name);
  return child && child.text().set(text.c_str());
}

bool PCExBase::ReadData(const char* name, double* values, int n, bool useIndex) {
  if (!IsLoading() || values == nullptr || n <= 0) return false;
  pugi::xml_node node = NthChild(m_impl->Current(), name, useIndex ? m_childIndex : 0);
  if (!node) return false;
  // For an element without text pugixml returns an empty string rather than null, so strlen is
  // valid and the first read fails.
  const char* p = node.text().get();
  const char* end = p + std::strlen(p);
  for (int i = 0; i < n; ++i) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',')) ++p;
    double v = 0;
    auto r = std::from_chars(p, end, v);
    // Too few numbers fail here, with the earlier ones already stored: "1 2" read with n = 3 sets
    // two values and returns false. Numbers beyond n are ignored.
    if (r.ec != std::errc()) return false;
    values[i] = v;
    p = r.ptr;
  }
  return true;
}

PCElement PCExBase::GetCurElem() const {
  return PCElement(m_impl->Current().internal_object());
}

int PCExBase::GetChildCount(const char* name) const {
  pugi::xml_node cur = m_impl->Current();
  if (!cur) return -1;
  return GetCurElem().GetChildCount(name);
}

bool PCExBase::PersistElement(const char* name, bool useIndex) {
  if (IsStoring()) return PushElement(name);
  if (!IsLoading()) return false;
  pugi::xml_node node = NthChild(m_impl->Current(), name, useIndex ? m_childIndex : 0);
  if (!node) return false;
  m_impl->stack.push_back(node);
  m_childIndex = 0;
  return true;
}

bool PCExBase::PopElement(bool) {
  // The root entry stays on the stack, so there is still a current element after unbalanced pops.
  if (m_impl->stack.size() <= 1) return false;
  m_impl->stack.pop_back();
  // The index restarts at 0 here too; the position used in the parent before the push is not
  // restored.
  m_childIndex = 0;
  return true;
}

std::string PCExBase::SaveString() const {
  std::ostringstream out;
  m_impl->doc.save(out, "  ");
  return out.str();
}

bool PCExBase::LoadString(const std::string& text) {
  m_impl->doc.reset();
  // The parser works on its own copy of the buffer, so text need not outlive the call.
  if (!m_impl->TakeParsed(bool(m_impl->doc.load_buffer(text.data(), text.size())))) return false;
  m_childIndex = 0;
  return true;
}

bool PCExBase::SaveFile(const char* path) const {
  if (path == nullptr) return false;
  return m_impl->doc.save_file(path, "  ");
}

bool PCExBase::LoadFile(const char* path) {
  m_impl->doc.reset();
  // A null path counts as a failed parse: the old document is gone and an empty one takes its
  // place.
  if (!m_impl->TakeParsed(path && m_impl->doc.load_file(path))) return false;
  m_childIndex = 0;
  return true;
}

}  // namespace Qz
