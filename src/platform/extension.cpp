/*
 * Tracks extension modules through a process-wide linked list, newest entry first. Constructing a
 * CDynLinkLibrary links it in and destroying it unlinks it. Terminating a module deletes the
 * entries that point at its state, so those must come from new. Nothing here locks the list, so
 * callers must serialize changes.
 */
#include <zumbra/platform/extension.h>

namespace Qz {

namespace {
// The chain belongs to the process, as the class library's does: entries stay reachable
// from here until their module is terminated.
CDynLinkLibrary* g_chainHead = nullptr;
BOOL g_initResult = TRUE;
}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE instance) {
  // A forced failure returns before the state is touched.
  if (!g_initResult) return FALSE;
  state.bInitialized = true;
  state.hModule = instance;
  state.hResource = instance;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  CDynLinkLibrary* p = g_chainHead;
  while (p != nullptr) {
    // Read before the delete, which would take the link with it.
    CDynLinkLibrary* next = p->GetNext();
    if (p->GetModule() == &state) delete p;  // unlinks itself
    p = next;
  }
  state.bInitialized = false;
}

void SetAfxInitExtensionModuleResult(BOOL result) {
  g_initResult = result;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_pModule(&state), m_bSystem(system), m_pNext(g_chainHead) {
  g_chainHead = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  // Walking the addresses of the links lets the head be removed like a later entry.
  for (CDynLinkLibrary** link = &g_chainHead; *link != nullptr; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      break;
    }
  }
}

CDynLinkLibrary* CDynLinkLibrary::GetFirst() {
  return g_chainHead;
}

int CDynLinkLibrary::GetChainCount() {
  int n = 0;
  for (CDynLinkLibrary* p = g_chainHead; p != nullptr; p = p->m_pNext) ++n;
  return n;
}

int CDynLinkLibrary::GetChainCount(const AFX_EXTENSION_MODULE& state) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (CDynLinkLibrary* p = g_chainHead; p != nullptr; p = p->m_pNext) n += p->m_pModule == &state;
  return n;
}

}  // namespace Qz
