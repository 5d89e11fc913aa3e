// Com.cpp: BSTR, VARIANT helpers, class ids and in-process servers.
#include "com/Com.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "kernel/Module.h"
#include "registry/Registry.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// ---- BSTR: [uint32 byte length][characters][NUL] -------------------------------
BSTR AllocBstr(const OLECHAR* pch, UINT len) {
    // The cap keeps len * 2 within 32 bits: the largest accepted length gives a prefix of
    // 0x7FFFFFE0.
    if (len > 0x3FFFFFF0u) return nullptr;
    auto* base = static_cast<uint8_t*>(std::malloc(4 + (size_t)len * 2 + 2));
    if (!base) return nullptr;
    uint32_t bytes = len * 2;
    std::memcpy(base, &bytes, 4);
    // The caller's pointer lies 4 bytes into the block. For len 3 the block has 4 + 6 + 2 = 12
    // bytes, the prefix holds 6 and s starts at offset 4.
    auto* s = reinterpret_cast<OLECHAR*>(base + 4);
    if (pch) std::memcpy(s, pch, (size_t)len * 2);
    else std::memset(s, 0, (size_t)len * 2);
    s[len] = 0;
    return s;
}

// ---- servers ---------------------------------------------------------------------------
struct ComState {
    // Guards the fields below. It is not recursive, so code holding it must not call a function
    // here that takes it again.
    std::mutex lock;
    int initCount = 0;                        // CoInitialize calls of all threads not yet undone
    std::map<std::u16string, HMODULE> servers;  // library path (as registered) -> module
    std::map<DWORD, std::pair<CLSID, IUnknown*>> registered;  // CoRegisterClassObject cookie -> class object
    // Starts at 1, so the first cookies handed out are distinguishable from a zeroed variable.
    DWORD nextCookie = 1;
};
ComState& State() {
    static ComState* s = new ComState;  // never destroyed: servers may be released at exit
    return *s;
}
// The calling thread's own share of initCount. It needs no lock and decides whether this thread
// may use CoGetClassObject.
thread_local int t_initCount = 0;

std::u16string GuidText(REFGUID g) {
    OLECHAR buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

// The default value of HKCR\<path>, or empty.
std::u16string ReadDefault(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0, size = 0;
    std::u16string out;
    // The first query only fetches type and size. Anything but a REG_SZ of 2 to 65535 bytes reads
    // as empty, which callers treat as not registered.
    if (RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size >= 2 && size < 65536) {
        // The registry counts bytes, the string 16-bit units: a size of 10 gives 5 units. The
        // stored terminator may be among them, so trailing NULs are stripped below.
        out.resize(size / 2);
        if (RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(out.data()), &size) !=
            ERROR_SUCCESS)
            out.clear();
        while (!out.empty() && out.back() == 0) out.pop_back();
    }
    RegCloseKey(key);
    return out;
}

int HexDigit(OLECHAR c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts the braced form only and writes *g only after the whole text has matched, so a failed
// parse leaves the caller's value untouched.
bool ParseGuid(LPCOLESTR s, GUID* g) {
    if (!s) return false;
    // {8-4-4-4-12}
    static const int groups[] = {8, 4, 4, 4, 12};
    if (*s++ != '{') return false;
    uint64_t parts[5] = {};
    for (int gi = 0; gi < 5; ++gi) {
        for (int i = 0; i < groups[gi]; ++i) {
            // A NUL is no hex digit and gives -1, so text that is too short ends the parse here
            // before anything beyond it is read.
            int d = HexDigit(*s++);
            if (d < 0) return false;
            // The longest group has 12 digits, 48 bits, so the 64-bit accumulator cannot overflow.
            parts[gi] = parts[gi] * 16 + (uint64_t)d;
        }
        if (gi < 4 && *s++ != '-') return false;
    }
    // The text must end right after the brace; trailing characters make it invalid.
    if (*s++ != '}' || *s) return false;
    g->Data1 = (DWORD)parts[0];
    g->Data2 = (WORD)parts[1];
    g->Data3 = (WORD)parts[2];
    g->Data4[0] = (BYTE)(parts[3] >> 8);
    g->Data4[1] = (BYTE)parts[3];
    // The last group is stored high byte first: i = 0 shifts by 40 and i = 5 by 0, so
    // "000000000046" puts 0x46 into Data4[7].
    for (int i = 0; i < 6; ++i) g->Data4[2 + i] = (BYTE)(parts[4] >> (8 * (5 - i)));
    return true;
}

}  // namespace

// ---- BSTR ------------------------------------------------------------------------------
BSTR SysAllocString(const OLECHAR* psz) { return psz ? AllocBstr(psz, (UINT)wcslen(psz)) : nullptr; }
BSTR SysAllocStringLen(const OLECHAR* pch, UINT len) { return AllocBstr(pch, len); }
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) return FALSE;
    // The copy is made before the old string is freed, so psz may point into *pbstr, and on
    // failure the old string stays valid. A null psz leaves *pbstr null and still returns TRUE.
    BSTR n = SysAllocString(psz);
    if (psz && !n) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = n;
    return TRUE;
}
void SysFreeString(BSTR bstr) {
    // Steps back over the length prefix to the address malloc returned, so only pointers made by
    // AllocBstr may come here.
    if (bstr) std::free(reinterpret_cast<uint8_t*>(bstr) - 4);
}
UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(bstr) - 4, 4);
    return bytes;
}
// Taken from the prefix, not from a search for the NUL, so embedded NULs count as characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / 2; }

// ---- VARIANT -----------------------------------------------------------------------------
void VariantInit(VARIANTARG* v) {
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    // A by-reference variant only points at somebody else's value, so nothing is freed or released
    // for it.
    if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        case VT_DISPATCH:
            if (v->pdispVal) v->pdispVal->Release();
            break;
        default: break;
        }
    }
    // Wiping the pointer as well as the type makes a second VariantClear harmless.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dst, const VARIANTARG* src) {
    if (!dst || !src) return E_INVALIDARG;
    if (dst == src) return S_OK;
    // Starts as a bitwise copy, enough for plain numbers and by-reference values; the switch then
    // gives owned strings and interfaces their own copy or reference.
    VARIANT tmp = *src;
    if (!(src->vt & VT_BYREF)) {
        switch (src->vt) {
        case VT_BSTR:
            tmp.bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
            // Leaves before dst is touched, so the destination keeps its old value when memory
            // runs out.
            if (src->bstrVal && !tmp.bstrVal) return E_OUTOFMEMORY;
            break;
        case VT_UNKNOWN:
            if (tmp.punkVal) tmp.punkVal->AddRef();
            break;
        case VT_DISPATCH:
            if (tmp.pdispVal) tmp.pdispVal->AddRef();
            break;
        default: break;
        }
    }
    // Clearing waits until tmp holds its own reference: dst might own the last one to the very
    // object being copied.
    VariantClear(dst);
    *dst = tmp;
    return S_OK;
}

// Converts in two steps, from the source into the integer n and from n into the target type. The
// flags argument is ignored.
HRESULT VariantChangeType(VARIANTARG* dst, const VARIANTARG* src, WORD, VARTYPE vt) {
    if (!dst || !src) return E_INVALIDARG;
    // Equal types are copied before any type check, so even types without a conversion, such as
    // VT_R8, succeed here.
    if (src->vt == vt) return VariantCopy(dst, src);
    long long n = 0;
    switch (src->vt) {
    case VT_I2: n = src->iVal; break;
    case VT_I4: n = src->lVal; break;
    case VT_INT: n = src->intVal; break;
    case VT_UI1: n = src->bVal; break;
    case VT_UI2: n = src->uiVal; break;
    case VT_UI4: n = src->ulVal; break;
    case VT_UINT: n = src->uintVal; break;
    // True becomes -1, the value of VARIANT_TRUE, so a true boolean turns into the text "-1".
    case VT_BOOL: n = src->boolVal ? -1 : 0; break;
    case VT_EMPTY: n = 0; break;
    case VT_BSTR: {
        std::u16string s = src->bstrVal ? std::u16string(src->bstrVal, SysStringLen(src->bstrVal)) : u"";
        size_t i = 0;
        bool neg = false;
        while (i < s.size() && s[i] == ' ') ++i;
        // One sign at most is taken, after leading spaces: " -42" sets neg and leaves i at the
        // '4'.
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
        // Empty text, blanks alone or a lone sign are no number; a null BSTR ends here too.
        if (i >= s.size()) return DISP_E_TYPEMISMATCH;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return DISP_E_TYPEMISMATCH;
            n = n * 10 + (s[i] - '0');
            // Checked after each digit, so n can never overflow however long the text is.
            // "4294967295" passes, "4294967296" does not.
            if (n > 0xFFFFFFFFLL) return DISP_E_TYPEMISMATCH;
        }
        if (neg) n = -n;
        break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    VARIANT out;
    VariantInit(&out);
    out.vt = vt;
    switch (vt) {
    case VT_I2: out.iVal = (SHORT)n; break;
    case VT_I4: out.lVal = (LONG)n; break;
    case VT_INT: out.intVal = (INT)n; break;
    case VT_UI1: out.bVal = (BYTE)n; break;
    case VT_UI2: out.uiVal = (USHORT)n; break;
    case VT_UI4: out.ulVal = (ULONG)n; break;
    case VT_UINT: out.uintVal = (UINT)n; break;
    case VT_BOOL: out.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: {
        std::u16string t = vell::FromUtf8(std::to_string(n));
        out.bstrVal = SysAllocString(t.c_str());
        break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    // By now out no longer depends on src, which is why dst may be the same variant. Every
    // mismatch has returned earlier with dst unchanged.
    VariantClear(dst);
    *dst = out;
    return S_OK;
}

// ---- identifiers -----------------------------------------------------------------------
int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
    // 39 is 32 hex digits, 4 hyphens, 2 braces and the NUL.
    if (!lpsz || cchMax < 39) return 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)g.Data1,
                  (unsigned)g.Data2, (unsigned)g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    // Plain widening is enough because the text is ASCII; index 38 copies the NUL.
    for (int i = 0; i < 39; ++i) lpsz[i] = (OLECHAR)buf[i];
    return 39;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
    if (!lpiid) return E_INVALIDARG;
    if (!ParseGuid(lpsz, lpiid)) {
        *lpiid = GUID_NULL;
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    // Only the registry is consulted; a missing key and a value that is no braced id give the same
    // error.
    std::u16string text = ReadDefault(std::u16string(lpszProgID) + u"\\CLSID");
    if (text.empty() || !ParseGuid(text.c_str(), lpclsid)) return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid) return E_INVALIDARG;
    // A leading brace settles the form: a malformed id is not tried again as a ProgID.
    if (lpsz && *lpsz == '{') {
        if (ParseGuid(lpsz, pclsid)) return S_OK;
        *pclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    if (lpsz && CLSIDFromProgID(lpsz, pclsid) == S_OK) return S_OK;
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

// ---- initialisation and servers -----------------------------------------------------------
HRESULT CoInitializeEx(LPVOID, DWORD) {
    ComState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    ++s.initCount;
    // S_FALSE is a success too, and that call counts, so it needs its own CoUninitialize.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}
HRESULT CoInitialize(LPVOID p) { return CoInitializeEx(p, COINIT_APARTMENTTHREADED); }

namespace {
// Unloads every server whose DllCanUnloadNow does not object (all of them with force).
void UnloadServers(ComState& s, bool force) {
    for (auto it = s.servers.begin(); it != s.servers.end();) {
        auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
        // Without the export nobody can tell whether objects remain, so such a library goes only
        // when forced.
        HRESULT hr = canUnload ? canUnload() : (force ? S_OK : S_FALSE);
        // A server that still has objects keeps its code, even at the last
        // CoUninitialize: unloading it would leave them pointing nowhere.
        if (hr == S_OK) {
            FreeLibrary(it->second);
            it = s.servers.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

void CoUninitialize() {
    // A surplus call on this thread is ignored; otherwise it would use up another thread's count
    // in initCount.
    if (t_initCount <= 0) return;
    --t_initCount;
    ComState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (--s.initCount == 0) UnloadServers(s, true);
}

void CoFreeUnusedLibraries() {
    ComState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    UnloadServers(s, false);
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (t_initCount <= 0) return CO_E_NOTINITIALIZED;
    {
        ComState& s = State();
        IUnknown* obj = nullptr;
        {
            std::lock_guard<std::mutex> g(s.lock);
            // The map is ordered by cookie, so if a class was registered twice the earliest
            // surviving registration wins.
            for (auto& [cookie, entry] : s.registered)
                if (entry.first == rclsid) {
                    obj = entry.second;
                    // Taken under the lock, so a concurrent CoRevokeClassObject cannot drop the
                    // last reference before QueryInterface runs.
                    obj->AddRef();
                    break;
                }
        }
        if (obj) {
            HRESULT hr = obj->QueryInterface(riid, ppv);
            obj->Release();
            return hr;
        }
    }
    // Tested only after the registered objects, which are therefore found whatever context the
    // caller asks for.
    if (!(dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
    std::u16string path = ReadDefault(u"CLSID\\" + GuidText(rclsid) + u"\\InprocServer32");
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    HMODULE module = nullptr;
    {
        ComState& s = State();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.servers.find(path);
        if (it != s.servers.end()) {
            module = it->second;
        } else {
            // Loaded once per registered path and kept in the map, so the single FreeLibrary in
            // UnloadServers balances it.
            module = LoadLibrary(path.c_str());
            if (!module) return CO_E_DLLNOTFOUND;
            s.servers[path] = module;
        }
    }
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (!getClassObject) return CO_E_ERRORINDLL;
    return getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    // The thread's initialisation is checked in there, so an uninitialised thread gets
    // CO_E_NOTINITIALIZED from this call.
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory was needed for this one object only; the object carries its own reference in
    // *ppv.
    factory->Release();
    return hr;
}

// A zero size still allocates one byte, so null always means out of memory.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD, LPDWORD lpdwRegister) {
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    ComState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // The table owns this reference until CoRevokeClassObject gives it back.
    pUnk->AddRef();
    *lpdwRegister = s.nextCookie++;
    s.registered[*lpdwRegister] = {rclsid, pUnk};
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    IUnknown* obj = nullptr;
    {
        ComState& s = State();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.registered.find(dwRegister);
        if (it == s.registered.end()) return E_INVALIDARG;
        obj = it->second.second;
        s.registered.erase(it);
    }
    // Released after the lock is gone, because the last Release runs the object's own code, which
    // may call back into these functions.
    obj->Release();
    return S_OK;
}
