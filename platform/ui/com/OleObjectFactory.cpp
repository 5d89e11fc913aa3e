// OleObjectFactory.cpp: class factories, their registration, and the server exports.
#include "com/OleObjectFactory.h"

#include <atomic>
#include <mutex>
#include <string>

#include "kernel/Module.h"
#include "registry/Registry.h"

// Keeps a process-wide linked list of class factories and answers requests for COM classes from
// it. A factory links itself in when constructed and out when destroyed. The functions that act on
// the whole list copy it under g_lock first, so calls into COM and the registry run with the lock
// free. A request goes from AfxDllGetClassObject through FindFactory to the factory's
// IClassFactory, whose CreateInstance calls OnCreateObject. Two counters, live objects and server
// locks, decide what AfxDllCanUnloadNow answers.
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace vell::afx {
extern std::atomic<long> g_liveObjects;
}

namespace {
// The mutex and the null head are constant-initialized, so static factories in other source files
// can link themselves in whatever the order of static construction.
std::mutex g_lock;
COleObjectFactory* g_first = nullptr;
std::atomic<long> g_locks{0};

std::u16string GuidText(REFGUID g) {
    // The braced text of a GUID is 38 characters, 39 with its terminator, so it fits.
    OLECHAR buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

bool SetDefault(const std::u16string& path, const std::u16string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // A null value name writes the key's default value. The size is in bytes and includes the
    // terminator: "abc" gives (3 + 1) * 2 = 8.
    LONG r = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           (DWORD)((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}
}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_lpszProgID(lpszProgID) {
    std::lock_guard<std::mutex> g(g_lock);
    // The newest factory goes to the front, so if two share a CLSID, FindFactory returns the one
    // constructed last.
    m_pNextFactory = g_first;
    g_first = this;
}

COleObjectFactory::~COleObjectFactory() {
    // Comes first because COM must not keep a pointer to a factory that is being destroyed.
    Revoke();
    std::lock_guard<std::mutex> g(g_lock);
    // p points at the link itself, so the head and a middle entry are removed the same way.
    for (COleObjectFactory** p = &g_first; *p; p = &(*p)->m_pNextFactory)
        if (*p == this) {
            *p = m_pNextFactory;
            break;
        }
}

COleObjectFactory* COleObjectFactory::FindFactory(REFCLSID clsid) {
    std::lock_guard<std::mutex> g(g_lock);
    for (COleObjectFactory* f = g_first; f; f = f->m_pNextFactory)
        if (f->m_clsid == clsid) return f;
    return nullptr;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    if (!m_pRuntimeClass) return nullptr;
    CObject* obj = m_pRuntimeClass->CreateObject();
    if (!obj) return nullptr;
    // The static_cast below is valid only for a CCmdTarget, so an object of another class is
    // deleted here.
    if (!obj->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
        delete obj;
        return nullptr;
    }
    return static_cast<CCmdTarget*>(obj);
}

BOOL COleObjectFactory::Register() {
    if (m_dwRegister) return TRUE;
    IUnknown* unk = &m_xClassFactory;
    return SUCCEEDED(CoRegisterClassObject(m_clsid, unk, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwRegister));
}

void COleObjectFactory::Revoke() {
    if (!m_dwRegister) return;
    CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
}

BOOL COleObjectFactory::RegisterAll() {
    BOOL ok = TRUE;
    std::vector<COleObjectFactory*> all;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (COleObjectFactory* f = g_first; f; f = f->m_pNextFactory) all.push_back(f);
    }
    // Register stands before ok, so an earlier failure does not stop the remaining factories from
    // being registered.
    for (COleObjectFactory* f : all) ok = f->Register() && ok;
    return ok;
}

void COleObjectFactory::RevokeAll() {
    std::vector<COleObjectFactory*> all;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (COleObjectFactory* f = g_first; f; f = f->m_pNextFactory) all.push_back(f);
    }
    for (COleObjectFactory* f : all) f->Revoke();
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
    std::u16string clsid = GuidText(m_clsid);
    std::u16string progId = m_lpszProgID ? m_lpszProgID : u"";
    if (!bRegister) {
        RegDeleteKey(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsid).c_str());
        if (!progId.empty()) RegDeleteKey(HKEY_CLASSES_ROOT, progId.c_str());
        return TRUE;
    }
    // Looks up the module by this factory's own address, which for a static factory is the library
    // or program that defines it.
    HMODULE module = vell::ModuleFromAddress(this);
    WCHAR path[1024];
    DWORD n = GetModuleFileName(module, path, 1024);
    if (!n) return FALSE;
    bool inProgram = module == GetModuleHandle(nullptr);
    bool ok = SetDefault(u"CLSID\\" + clsid, progId) &&
              SetDefault(u"CLSID\\" + clsid + (inProgram ? u"\\LocalServer32" : u"\\InprocServer32"), path);
    // With the ProgID the lookup works both ways: the CLSID key names the ProgID, and the ProgID
    // key names the CLSID. The first failed write skips the rest.
    if (!progId.empty())
        ok = ok && SetDefault(u"CLSID\\" + clsid + u"\\ProgID", progId) && SetDefault(progId + u"\\CLSID", clsid);
    return ok;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
    std::vector<COleObjectFactory*> all;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (COleObjectFactory* f = g_first; f; f = f->m_pNextFactory) all.push_back(f);
    }
    BOOL ok = TRUE;
    for (COleObjectFactory* f : all) ok = f->UpdateRegistry(bRegister) && ok;
    return ok;
}

// ---- IClassFactory ----
ULONG COleObjectFactory::XClassFactory::AddRef() {
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    return pThis->ExternalAddRef();
}

ULONG COleObjectFactory::XClassFactory::Release() {
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    // A static factory never goes away; its count only records users.
    LONG n = __atomic_sub_fetch(&pThis->m_dwRef, 1, __ATOMIC_SEQ_CST);
    if (n < 1) __atomic_store_n(&pThis->m_dwRef, 1, __ATOMIC_SEQ_CST);
    return (ULONG)(n < 0 ? 0 : n);
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj);
}

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    CCmdTarget* obj = pThis->OnCreateObject();
    if (!obj) return E_OUTOFMEMORY;
    // The mark and the increment belong together: g_liveObjects counts just the objects that carry
    // it.
    obj->m_bCountedObject = TRUE;
    ++vell::afx::g_liveObjects;
    HRESULT hr = (HRESULT)obj->ExternalQueryInterface(&riid, ppvObject);
    // The count is 1 after creation and 2 after a successful query, so this leaves the caller's 1.
    // After a failed query it drops to 0 and the object goes.
    obj->InternalRelease();  // the creation reference; the interface holds its own
    return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
    if (fLock) AfxOleLockApp();
    else AfxOleUnlockApp();
    return S_OK;
}

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
    INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    COleObjectFactory* f = COleObjectFactory::FindFactory(rclsid);
    if (!f) return CLASS_E_CLASSNOTAVAILABLE;
    return (HRESULT)f->ExternalQueryInterface(&riid, ppv);
}

HRESULT AfxDllCanUnloadNow() {
    return (vell::afx::g_liveObjects.load() == 0 && g_locks.load() == 0) ? S_OK : S_FALSE;
}

void AfxOleLockApp() { ++g_locks; }
void AfxOleUnlockApp() {
    if (g_locks.load() > 0) --g_locks;
}
long AfxOleLiveObjectCount() { return vell::afx::g_liveObjects.load(); }
