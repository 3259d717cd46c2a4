#pragma once
// Extension-module record and the chain of loaded modules, as the class library keeps them.
#include <zumbra/export.h>
#include <zumbra/platform/types.h>

namespace Qz {

struct CRuntimeClass;

struct ZUMBRA_API AFX_EXTENSION_MODULE {
  bool bInitialized = false;
  HINSTANCE hModule = nullptr;
  HINSTANCE hResource = nullptr;
};

// Records the module as an extension module; FALSE refuses it (never here, unless a test
// asks for it with SetAfxInitExtensionModuleResult).
ZUMBRA_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE instance);
// Ends the record; removes and frees the module's entries of the chain.
ZUMBRA_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);
// Test hook: what the next AfxInitExtensionModule calls answer.
ZUMBRA_API void SetAfxInitExtensionModuleResult(BOOL result);

// One entry of the chain of loaded modules. Constructing one links it at the head of the
// chain; the chain owns it (AfxTermExtensionModule frees it).
class ZUMBRA_API CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
  virtual ~CDynLinkLibrary();
  CDynLinkLibrary(CDynLinkLibrary const&) = delete;
  CDynLinkLibrary& operator=(CDynLinkLibrary const&) = delete;

  AFX_EXTENSION_MODULE* GetModule() const { return m_pModule; }
  BOOL IsSystem() const { return m_bSystem; }
  CDynLinkLibrary* GetNext() const { return m_pNext; }
  // Head of the chain, or null.
  static CDynLinkLibrary* GetFirst();
  // Entries of the chain, and those of one module record.
  static int GetChainCount();
  static int GetChainCount(const AFX_EXTENSION_MODULE& state);

 private:
  AFX_EXTENSION_MODULE* m_pModule;
  BOOL m_bSystem;
  CDynLinkLibrary* m_pNext = nullptr;
};

}  // namespace Qz
