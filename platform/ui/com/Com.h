// Com.h: the component object model as far as the system uses it: IUnknown,
// IClassFactory, IDispatch, BSTR strings, VARIANT basics, class ids, and
// in-process servers found through the registry.
//
// What the system relies on:
// - An in-process server is a shared library named by the default value of
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (a full path, or a name
//   that LoadLibrary resolves, ".dll" becoming ".so"). CoCreateInstance
//   loads it, asks its exported DllGetClassObject for the class factory and
//   lets the factory make the object. The library stays loaded until
//   CoUninitialize of the last user (or CoFreeUnusedLibraries when its
//   DllCanUnloadNow agrees), so objects never outlive their code.
// - CoInitialize/CoInitializeEx count per thread; calls without a prior
//   CoInitialize fail with CO_E_NOTINITIALIZED, as on the platform.
// - A BSTR is a length-prefixed UTF-16 string: SysStringLen is the prefix, the
//   text is NUL-terminated too, and a null BSTR reads as empty. Whoever
//   receives a BSTR as an out value owns it and frees it with SysFreeString.
// - Reference counts are the caller's to balance: every interface pointer
//   handed out by QueryInterface or an out parameter carries one reference.
#pragma once

#include <cstring>

#include "kernel/WinTypes.h"

#ifndef interface
#define interface struct
#endif
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
// The export of a server library, visible although libraries build hidden.
#define VELL_COM_EXPORT extern "C" __attribute__((visibility("default")))

// ---- identifiers ------------------------------------------------------------------
#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
#endif
typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef GUID* LPIID;
typedef GUID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

DEFINE_GUID(GUID_NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL
DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
DEFINE_GUID(IID_IDispatch, 0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
#define OLESTR(s) u##s
typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;
typedef DWORD LCID;
typedef LONG DISPID;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
typedef WORD VARTYPE;

// ---- result codes ---------------------------------------------------------------------
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_HANDLE ((HRESULT)0x80070006L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)

// ---- interfaces ------------------------------------------------------------------------
interface IUnknown {
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
    STDMETHOD_(ULONG, AddRef)() PURE;
    STDMETHOD_(ULONG, Release)() PURE;

protected:
    ~IUnknown() = default;  // objects are released, never deleted through an interface
};
typedef IUnknown* LPUNKNOWN;

interface IClassFactory : public IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
    STDMETHOD(LockServer)(BOOL fLock) PURE;

protected:
    ~IClassFactory() = default;
};
typedef IClassFactory* LPCLASSFACTORY;

// Type information is never available here; the interface exists so that
// IDispatch keeps its shape (GetTypeInfo answers TYPE_E_ELEMENTNOTFOUND or similar).
interface ITypeInfo : public IUnknown {
protected:
    ~ITypeInfo() = default;
};

// ---- VARIANT -------------------------------------------------------------------------------
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
};

interface IDispatch;
typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1, wReserved2, wReserved3;
    union {
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        ULONG ulVal;
        USHORT uiVal;
        INT intVal;
        UINT uintVal;
        LONG* plVal;
        SHORT* piVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        struct tagVARIANT* pvarVal;
        void* byref;
    };
} VARIANT, VARIANTARG, *LPVARIANT, *LPVARIANTARG;
#define V_VT(v) ((v)->vt)
#define V_I4(v) ((v)->lVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)

typedef struct tagDISPPARAMS {
    VARIANTARG* rgvarg;        // the arguments in reverse order: the last one first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
} EXCEPINFO;

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

interface IDispatch : public IUnknown {
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) PURE;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) PURE;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) PURE;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) PURE;

protected:
    ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

// ---- BSTR ------------------------------------------------------------------------------------
// Null input gives a null BSTR (SysAllocString) or a BSTR of len NULs (SysAllocStringLen).
VELL_API BSTR SysAllocString(const OLECHAR* psz);
VELL_API BSTR SysAllocStringLen(const OLECHAR* pch, UINT len);
// Replaces *pbstr with a copy of psz (the old one is freed); FALSE when out of memory.
VELL_API INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
VELL_API void SysFreeString(BSTR bstr);       // null is fine
VELL_API UINT SysStringLen(BSTR bstr);        // characters; 0 for null
VELL_API UINT SysStringByteLen(BSTR bstr);

// ---- VARIANT helpers -------------------------------------------------------------------------
VELL_API void VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns (a BSTR, a reference) and makes it VT_EMPTY.
VELL_API HRESULT VariantClear(VARIANTARG* pvarg);
// Deep copy: a new BSTR, one more reference.
VELL_API HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Conversions between VT_I2, VT_I4, VT_UI*, VT_INT, VT_BOOL and VT_BSTR (numbers
// as decimal text); DISP_E_TYPEMISMATCH for others. pvargDest may be pvarSrc.
VELL_API HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, WORD wFlags, VARTYPE vt);

// ---- the library ---------------------------------------------------------------------------------
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

// S_OK the first time on a thread, S_FALSE when it was initialised already.
VELL_API HRESULT CoInitialize(LPVOID pvReserved);
VELL_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// The last CoUninitialize of the process unloads the server libraries.
VELL_API void CoUninitialize();
// Only in-process servers exist; other contexts give REGDB_E_CLASSNOTREG.
// An unregistered class: REGDB_E_CLASSNOTREG; a library that cannot be
// loaded: CO_E_DLLNOTFOUND; one without DllGetClassObject: CO_E_ERRORINDLL.
VELL_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
VELL_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
// Class objects of this process, found by CoGetClassObject before the registry.
#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
VELL_API HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                       LPDWORD lpdwRegister);
VELL_API HRESULT CoRevokeClassObject(DWORD dwRegister);
// Unloads server libraries whose DllCanUnloadNow says S_OK.
VELL_API void CoFreeUnusedLibraries();
VELL_API LPVOID CoTaskMemAlloc(SIZE_T cb);
VELL_API void CoTaskMemFree(LPVOID pv);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in either case. CLSIDFromString also
// takes a ProgID registered in HKEY_CLASSES_ROOT\<ProgID>\CLSID.
VELL_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
VELL_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
VELL_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// Upper-case braced form; returns the characters written with the NUL (39), 0 when cchMax is too small.
VELL_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

// The exports a server library provides (VELL_COM_EXPORT).
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT (*LPFNCANUNLOADNOW)();
