/*
 * Routes requests to module services through one process-wide table keyed by GUID. A DynaModule
 * registers its id when constructed and unregisters it when destroyed, while the service that does
 * the work is attached separately, in either order. GetInterface and Execute look up the service
 * named by the request, not by the module they are called on. One mutex guards the table, and it
 * is held for the lookup but not for the call into the service.
 */
#include <zumbra/suite/base/dynamodule.h>

#include <mutex>

namespace Qz {

// The suite's module identifiers; the values are this stand-in's own.
const GUID DMID_NUMER = {
    0x5a6e0001, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const GUID DMID_SURF = {
    0x5a6e0002, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
const GUID DMID_RENDER = {
    0x5a6e0003, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
const GUID DMID_XCHG = {
    0x5a6e0004, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}};
const GUID DMID_BUILDER = {
    0x5a6e0005, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05}};
const GUID DMID_SOLIDS = {
    0x5a6e0006, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06}};
const GUID DMID_GLOBE = {
    0x5a6e0007, 0x2b1c, 0x4d0e, {0x9a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}};

QC::QC(const GUID* module) {
  if (module) m_module = *module;
}

QC::QC(const GUID* module, const GUID& subjectInterface) : m_subjectIID(subjectInterface) {
  if (module) m_module = *module;
}

namespace {
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

// The constructor of a static DynaModule calls this, so the registry is complete before that
// module is and is destroyed after it, which keeps the unregistering at exit valid.
ModuleRegistry& ModuleRegistry::Instance() {
  // Built on first use: modules register from their constructors at load time.
  static ModuleRegistry registry;
  return registry;
}

// Takes no lock itself: callers already hold the mutex, which is not recursive, so locking here
// would deadlock.
ModuleRegistry::Entry* ModuleRegistry::FindEntry(const GUID& id) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_entries[i].id == id) return &m_entries[i];
  }
  return nullptr;
}

ModuleRegistry::Entry* ModuleRegistry::GetEntry(const GUID& id) {
  if (Entry* e = FindEntry(id)) return e;
  // When the table is full, known ids still resolve, but a new id gets null and its registration
  // is dropped.
  if (m_count == kMaxEntries) return nullptr;
  Entry& e = m_entries[m_count++];
  // A new entry is unregistered and has no service, so Attach can run before the module registers
  // without making IsRegistered true.
  e = Entry{id, -1, false, nullptr};
  return &e;
}

void ModuleRegistry::RegisterModule(const GUID& id, int configuration) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (Entry* e = GetEntry(id)) {
    e->configuration = configuration;
    e->registered = true;
  }
}

void ModuleRegistry::UnregisterModule(const GUID& id) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (Entry* e = FindEntry(id)) {
    // The entry and its service stay in place: the same id finds its slot again later, and Find
    // still returns the service in the meantime.
    e->registered = false;
    e->configuration = -1;
  }
}

bool ModuleRegistry::IsRegistered(const GUID& id) const {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Entry* e = FindEntry(id);
  return e != nullptr && e->registered;
}

int ModuleRegistry::GetConfiguration(const GUID& id) const {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Entry* e = FindEntry(id);
  return e != nullptr && e->registered ? e->configuration : -1;
}

IModuleService* ModuleRegistry::Attach(const GUID& id, IModuleService* service) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Entry* e = GetEntry(id);
  if (e == nullptr) return nullptr;
  // Null is returned for a first attachment as well as for a full table, so callers cannot tell
  // the two apart by the result.
  IModuleService* previous = e->service;
  e->service = service;
  return previous;
}

IModuleService* ModuleRegistry::Find(const GUID& id) const {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Entry* e = FindEntry(id);
  return e != nullptr ? e->service : nullptr;
}

DynaModule::DynaModule(const GUID* id, EConfiguration configuration)
    : m_id(id ? *id : GUID{}), m_configuration(configuration) {
  ModuleRegistry::Instance().RegisterModule(m_id, configuration);
}

DynaModule::~DynaModule() {
  ModuleRegistry::Instance().UnregisterModule(m_id);
}

int DynaModule::GetInterface(QC& request, void** result) const {
  if (result == nullptr) return -1;
  // Find has released the mutex by the time it returns, so the service may use the registry itself
  // without deadlock. With no service the answer is -1 and *result is left untouched.
  IModuleService* service = ModuleRegistry::Instance().Find(request.m_module);
  if (service == nullptr) return -1;
  return service->GetInterface(request, result);
}

bool DynaModule::Execute(QC& request) const {
  IModuleService* service = ModuleRegistry::Instance().Find(request.m_module);
  return service != nullptr && service->Execute(request);
}

}  // namespace Qz
