// OleObjectFactory.h: COleObjectFactory, the class factory of an automation
// class: made as a static object by IMPLEMENT_OLECREATE, it makes objects of
// its run-time class (which calls EnableAutomation in its constructor),
// registers the class in HKEY_CLASSES_ROOT (UpdateRegistry), and answers
// CoGetClassObject in this process (Register) or from a server library's
// exported DllGetClassObject (AfxDllGetClassObject).
//
// A server library exports:
//     VELL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, LPVOID* p) { return AfxDllGetClassObject(c, i, p); }
//     VELL_COM_EXPORT HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }
#pragma once

#include "afx/CmdTarget.h"

class VELL_API COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    // bMultiInstance is accepted: every object is made in this process.
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
    ~COleObjectFactory() override;

    REFCLSID GetClassID() const { return m_clsid; }
    LPCTSTR GetProgID() const { return m_lpszProgID; }
    // Makes CoGetClassObject of this process find the factory.
    BOOL Register();
    void Revoke();
    BOOL IsRegistered() const { return m_dwRegister != 0; }
    static BOOL RegisterAll();
    static void RevokeAll();
    // Writes (or with FALSE removes) HKCR\CLSID\{clsid} with ProgID and the
    // server: InprocServer32 = the library holding the factory, or
    // LocalServer32 = the program when the factory is in the program; and
    // HKCR\<ProgID>\CLSID.
    BOOL UpdateRegistry(BOOL bRegister = TRUE);
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);
    // A new object of the run-time class (reference count 1), null when it cannot be made.
    virtual CCmdTarget* OnCreateObject();
    static COleObjectFactory* FindFactory(REFCLSID clsid);

    BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
        STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
        STDMETHOD(LockServer)(BOOL fLock) override;
    END_INTERFACE_PART(ClassFactory)

    DECLARE_INTERFACE_MAP()

public:
    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    LPCTSTR m_lpszProgID;
    DWORD m_dwRegister = 0;
    COleObjectFactory* m_pNextFactory = nullptr;
};

#define DECLARE_OLECREATE(class_name)     \
public:                                   \
    static COleObjectFactory factory;     \
    static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                  \
    COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, u"" external_name);

// The exports of a server library.
VELL_API HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no object made by a factory of the process is alive and no lock is held.
VELL_API HRESULT AfxDllCanUnloadNow();
VELL_API void AfxOleLockApp();
VELL_API void AfxOleUnlockApp();
// Objects made by factories and not yet deleted (tests check that counts balance).
VELL_API long AfxOleLiveObjectCount();
