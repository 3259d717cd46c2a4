#pragma once
// The suite's module registry and its requests. A module registers its identifier when it
// is constructed; a request (QC) names a module, a subject, a command and its arguments,
// and is answered by the service attached to that module's identifier.
#include <zumbra/export.h>
#include <zumbra/platform/com.h>

namespace Qz {

class QCRecordList;

// Module identifiers of the suite.
ZUMBRA_API extern const GUID DMID_NUMER;
ZUMBRA_API extern const GUID DMID_SURF;
ZUMBRA_API extern const GUID DMID_RENDER;
ZUMBRA_API extern const GUID DMID_XCHG;
ZUMBRA_API extern const GUID DMID_BUILDER;
ZUMBRA_API extern const GUID DMID_SOLIDS;
ZUMBRA_API extern const GUID DMID_GLOBE;

// A module request. The fields are public: the caller fills what the command needs.
class ZUMBRA_API QC {
 public:
  explicit QC(const GUID* module);
  QC(const GUID* module, const GUID& subjectInterface);

  GUID m_module{};
  GUID m_subjectIID{};
  int m_nGroup = 0;
  int m_nCommand = 0;
  int m_nCount = 0;
  // The subject the command works on (for vector commands: three doubles it may write).
  void* m_pSubject = nullptr;
  // Up to four vector arguments (three doubles each) and four double arguments.
  double const* m_pVect[4] = {nullptr, nullptr, nullptr, nullptr};
  double m_dArg[4] = {0, 0, 0, 0};
  // An interface result of GetInterface, and a status the service may leave.
  void* m_pResult = nullptr;
  HRESULT m_hr = S_OK;
  // For requests that read or write files: integer arguments (a separator's character code,
  // an option word), a text argument (a path; borrowed for the call) and the list that the
  // service fills with records (the caller's; see qcrecords.h).
  int m_nArg[2] = {0, 0};
  char const* m_pszText = nullptr;
  QCRecordList* m_pRecords = nullptr;
  // For the intersection requests of the solids module: the second operand (a section or a
  // model; the subject is the line), its kind (1 a section, 2 a model), the request's code,
  // and the caller's flag. The result pointer (where the module writes its result) goes in
  // m_pResult.
  void* m_pOperand = nullptr;
  int m_nOperandKind = 0;
  unsigned m_nRequest = 0;
  bool m_bFlag = false;

  void SetCommand(int group, int command, int count = 1) {
    m_nGroup = group;
    m_nCommand = command;
    m_nCount = count;
  }
};

// What answers requests for one module identifier.
class ZUMBRA_API IModuleService {
 public:
  virtual ~IModuleService() = default;
  // 0 when the interface was found and written to *result; non-zero otherwise.
  virtual int GetInterface(QC& request, void** result) = 0;
  // True when the command was carried out.
  virtual bool Execute(QC& request) = 0;
};

// The process-wide registry: which module identifiers are loaded, and which service
// answers for each.
class ZUMBRA_API ModuleRegistry {
 public:
  static ModuleRegistry& Instance();

  void RegisterModule(const GUID& id, int configuration);
  void UnregisterModule(const GUID& id);
  bool IsRegistered(const GUID& id) const;
  int GetConfiguration(const GUID& id) const;  // -1 when not registered

  // Attaches (or with null, detaches) the service that answers for the identifier;
  // returns the previous one.
  IModuleService* Attach(const GUID& id, IModuleService* service);
  IModuleService* Find(const GUID& id) const;

 private:
  ModuleRegistry() = default;
  struct Entry {
    GUID id;
    int configuration;
    bool registered;
    IModuleService* service;
  };
  Entry* FindEntry(const GUID& id) const;
  Entry* GetEntry(const GUID& id);
  static constexpr int kMaxEntries = 32;
  mutable Entry m_entries[kMaxEntries]{};
  int m_count = 0;
};

// One module of the suite. Constructing it registers the identifier with its
// configuration; destroying it unregisters it.
class ZUMBRA_API DynaModule {
 public:
  enum EConfiguration { eConfigNone = 0, eConfigService = 1, eConfigKernel = 2 };

  DynaModule(const GUID* id, EConfiguration configuration);
  ~DynaModule();
  DynaModule(DynaModule const&) = delete;
  DynaModule& operator=(DynaModule const&) = delete;

  const GUID& GetId() const { return m_id; }
  EConfiguration GetConfiguration() const { return m_configuration; }

  // Hands the request to the service of the module it names: 0 when an interface was
  // found and written to *result, non-zero when the module or the interface is missing.
  int GetInterface(QC& request, void** result) const;
  // True when the named module's service carried the command out.
  bool Execute(QC& request) const;

 private:
  GUID m_id;
  EConfiguration m_configuration;
};

}  // namespace Qz
