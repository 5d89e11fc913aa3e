// CmdTarget.cpp: message-map search, command routing, and automation.
#include "afx/CmdTarget.h"

#include <atomic>

#include "afx/CmdUI.h"
#include "kernel/WideString.h"

// Finds handlers by walking static tables, from the most derived class to its bases, for three
// uses: messages and commands, dispatch calls by name or id, and COM interfaces. OnCmdMsg turns a
// command into a table lookup and calls matches until one accepts. For automation, the embedded
// dispatch part forwards each IUnknown call to its owner, so both share one reference count, and
// sends names and calls to the owner's dispatch maps. The Arg functions at the end turn VARIANT
// arguments into the types that member functions take.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() { m_xDispatch.m_pOwner = this; }
namespace vell::afx {
// Atomic because objects may be destroyed on different threads.
std::atomic<long> g_liveObjects{0};
}

// Only objects flagged as counted lower the total, so the flag must go with a matching increment.
CCmdTarget::~CCmdTarget() {
    if (m_bCountedObject) --vell::afx::g_liveObjects;
}

// Root of the chain: its null base pointer ends every walk over the maps, and its one entry is the
// end mark. Derived maps link to the static function, while the virtual one gives a search its
// most derived starting point.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Here a null invoke marks the end, not nSig as in message maps.
const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
    static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, false, 0, VT_EMPTY, nullptr}};
    static const AFX_DISPMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
    static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
    static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

// Expects nCode already cut to 16 bits, as the entries store it; a sign-extended code would not
// match.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntryInMap(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMessage) continue;
            if (nMessage == WM_COMMAND || nMessage == WM_NOTIFY || nMessage == WM_COMMAND + WM_REFLECT_BASE ||
                nMessage == WM_NOTIFY + WM_REFLECT_BASE) {
                if (e->nCode != nCode) continue;
                // Reflected messages skip the id test, since their entries hold id 0: WM_COMMAND +
                // WM_REFLECT_BASE is 0xBD11, above the base. The control that gets one is itself
                // the sender.
                if (nMessage < WM_REFLECT_BASE && (nID < e->nID || nID > e->nLastID)) continue;
            }
            return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    return FindEntryInMap(GetMessageMap(), nMessage, nCode, nID);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    // The entries hold 16-bit codes, so CN_UPDATE_COMMAND_UI (-1) becomes 0xFFFF here to match
    // them.
    UINT code = (WORD)nCode;
    // A notification carries WM_NOTIFY in its high word: code -2 arrives as 0x004EFFFE and is
    // looked up as WM_NOTIFY with code 0xFFFE.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI && HIWORD((UINT)nCode) == WM_NOTIFY) {
        message = WM_NOTIFY;
        code = LOWORD((UINT)nCode);
    }
    // Search every entry in turn: an ON_COMMAND_EX handler may decline.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != message || e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
            // The first match answers the question, even if that handler would decline when really
            // called.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            // The call's result field is dropped afterwards; WM_NOTIFY handlers answer through the
            // pResult pointer in pExtra instead.
            AFX_MSGCALL call{message, nID, 0, 0, pExtra, nID};
            if (e->pfn(this, call)) return TRUE;
        }
    }
    // FALSE tells an overriding class that it may try the next target on its route.
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() { ++m_waitCount; }
void CCmdTarget::EndWaitCursor() {
    // An unmatched call leaves the count at 0, so it cannot cancel a later BeginWaitCursor.
    if (m_waitCount > 0) --m_waitCount;
}
void CCmdTarget::RestoreWaitCursor() {}

// ---- update handlers ---------------------------------------------------------------------
namespace vell::afx {
// The template CallUpdate passes its callable as ctx, which lives only for this call. A handler
// that sets m_bContinueRouting makes the result FALSE, and OnCmdMsg then goes on searching. The
// flag is cleared first so that an earlier handler's choice does not carry over.
BOOL CallUpdateHelper(AFX_MSGCALL& c, void (*fn)(void*, CCmdUI*), void* ctx) {
    auto* ui = static_cast<CCmdUI*>(c.pExtra);
    if (!ui) return FALSE;
    ui->m_bContinueRouting = FALSE;
    fn(ctx, ui);
    return !ui->m_bContinueRouting;
}
}  // namespace vell::afx

// ---- automation ----------------------------------------------------------------------------
void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }

// Without bAddRef the pointer is borrowed: it points into this object and dies with it.
LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
    if (!m_bAutomation) return nullptr;
    if (bAddRef) InternalAddRef();
    return &m_xDispatch;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
    // Only our own dispatch parts can be mapped back; their vtable tells them apart.
    static vell::afx::DispatchPart probe;
    if (!lpDispatch) return nullptr;
    // Compares the vtable pointers stored at the start of both objects, so a foreign IDispatch is
    // refused before the downcast. The owner is returned without a new reference.
    if (*reinterpret_cast<void**>(lpDispatch) != *reinterpret_cast<void**>(static_cast<IDispatch*>(&probe)))
        return nullptr;
    return static_cast<vell::afx::DispatchPart*>(lpDispatch)->m_pOwner;
}

// The count starts at 1, the creator's own reference.
DWORD CCmdTarget::InternalAddRef() { return (DWORD)__atomic_add_fetch(&m_dwRef, 1, __ATOMIC_SEQ_CST); }

DWORD CCmdTarget::InternalRelease() {
    LONG n = __atomic_sub_fetch(&m_dwRef, 1, __ATOMIC_SEQ_CST);
    // Only an exact 0 triggers the final release. OnFinalRelease normally deletes the object, so
    // no member may be touched after it.
    if (n == 0) {
        OnFinalRelease();
        return 0;
    }
    return (DWORD)(n < 0 ? 0 : n);
}

// Needs an object made with new; a class whose objects live elsewhere must override this.
void CCmdTarget::OnFinalRelease() { delete this; }

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
    if (!ppvObj) return (DWORD)E_POINTER;
    *ppvObj = nullptr;
    const IID& riid = *static_cast<const IID*>(iid);
    IUnknown* found = nullptr;
    const AFX_INTERFACEMAP* first = GetInterfaceMap();
    // With automation on, the built-in dispatch part wins over any IDispatch entry in the
    // interface maps.
    if (riid == IID_IDispatch && m_bAutomation) {
        found = &m_xDispatch;
    } else {
        for (const AFX_INTERFACEMAP* map = first; map && !found;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
            for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e && e->get; ++e)
                if (*e->piid == riid) {
                    found = e->get(this);
                    break;
                }
        // COM clients compare IUnknown pointers to tell objects apart, so the choice must stay the
        // same between queries. It is the first entry of the most derived map that has one.
        if (!found && riid == IID_IUnknown) {
            // IUnknown is the first interface of the map, else the dispatch part.
            for (const AFX_INTERFACEMAP* map = first; map && !found;
                 map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
                if (map->pEntry && map->pEntry->get) found = map->pEntry->get(this);
            if (!found && m_bAutomation) found = &m_xDispatch;
        }
    }
    if (!found) return (DWORD)E_NOINTERFACE;
    // The reference is counted on the whole object, whichever interface was found.
    InternalAddRef();
    *ppvObj = found;
    return S_OK;
}

DISPID CCmdTarget::GetDispIdOfName(LPCWSTR name) const {
    if (!name) return DISPID_UNKNOWN;
    std::u16string wanted(name);
    for (const AFX_DISPMAP* map = GetDispatchMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e && e->invoke; ++e) {
            std::u16string have;
            // Narrow names are widened byte by byte; the unsigned cast keeps 0xE9 as 0x00E9
            // instead of 0xFFE9.
            if (e->nameIsWide) have = static_cast<const char16_t*>(e->name);
            else
                for (const char* p = static_cast<const char*>(e->name); *p; ++p) have.push_back((char16_t)(unsigned char)*p);
            if (_wcsicmp(have.c_str(), wanted.c_str()) == 0) return e->dispid;
        }
    }
    return DISPID_UNKNOWN;
}

HRESULT CCmdTarget::InvokeDispatch(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARIANT* result, UINT* argErr) {
    (void)wFlags;
    // This also turns away property puts, which pass their value as a named argument.
    if (params && params->cNamedArgs) return DISP_E_NONAMEDARGS;
    for (const AFX_DISPMAP* map = GetDispatchMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e && e->invoke; ++e)
            if (e->dispid == dispid) {
                // Null params count as no arguments, so a function that takes some fails with
                // DISP_E_BADPARAMCOUNT.
                DISPPARAMS none{nullptr, nullptr, 0, 0};
                return e->invoke(this, params ? params : &none, result, e->vtReturn, argErr);
            }
    return DISP_E_MEMBERNOTFOUND;
}

namespace vell::afx {

HRESULT DispatchPart::QueryInterface(REFIID riid, void** ppv) {
    return (HRESULT)m_pOwner->ExternalQueryInterface(&riid, ppv);
}
ULONG DispatchPart::AddRef() { return m_pOwner->ExternalAddRef(); }
ULONG DispatchPart::Release() { return m_pOwner->ExternalRelease(); }
HRESULT DispatchPart::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}
HRESULT DispatchPart::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return TYPE_E_LIBNOTREGISTERED;  // no type libraries here
}
// Only the first name is a member; the rest name its parameters. With two names the member's id is
// still filled in, but the result is DISP_E_UNKNOWNNAME.
HRESULT DispatchPart::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    HRESULT hr = S_OK;
    rgDispId[0] = m_pOwner->GetDispIdOfName(rgszNames[0]);
    if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    for (UINT i = 1; i < cNames; ++i) {
        rgDispId[i] = DISPID_UNKNOWN;  // named parameters are not supported
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}
HRESULT DispatchPart::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                             VARIANT* pVarResult, EXCEPINFO*, UINT* puArgErr) {
    return m_pOwner->InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, puArgErr);
}

// ---- argument conversion ----
static VARIANT* Deref(VARIANT* v) { return (v && v->vt == (VT_BYREF | VT_VARIANT)) ? v->pvarVal : v; }

// Exact types are read directly; others are converted into holder, so the text 42 gives the number
// 42. The holder must be initialised beforehand, and v must not be null. Every failed conversion
// is reported as a type mismatch.
HRESULT ArgLong(VARIANT* v, VARIANT* holder, LONG* out) {
    v = Deref(v);
    if (v->vt == VT_I4) {
        *out = v->lVal;
        return S_OK;
    }
    if (v->vt == (VT_BYREF | VT_I4)) {
        *out = *v->plVal;
        return S_OK;
    }
    HRESULT hr = VariantChangeType(holder, v, 0, VT_I4);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    *out = holder->lVal;
    return S_OK;
}

HRESULT ArgShort(VARIANT* v, VARIANT* holder, SHORT* out) {
    v = Deref(v);
    // Both types share the same 16 bits of the union, so VARIANT_TRUE arrives as -1, not 1.
    if (v->vt == VT_I2 || v->vt == VT_BOOL) {
        *out = v->iVal;
        return S_OK;
    }
    HRESULT hr = VariantChangeType(holder, v, 0, VT_I2);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    *out = holder->iVal;
    return S_OK;
}

HRESULT ArgBstr(VARIANT* v, VARIANT* holder, BSTR* out) {
    v = Deref(v);
    if (v->vt == VT_BSTR) {
        *out = v->bstrVal;  // borrowed: the caller keeps owning its argument
        return S_OK;
    }
    if (v->vt == (VT_BYREF | VT_BSTR)) {
        *out = *v->pbstrVal;
        return S_OK;
    }
    // The converted string belongs to holder and goes when that is cleared, so a handler must copy
    // text it wants to keep.
    HRESULT hr = VariantChangeType(holder, v, 0, VT_BSTR);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    *out = holder->bstrVal;
    return S_OK;
}

HRESULT ArgUnknown(VARIANT* v, IUnknown** out) {
    v = Deref(v);
    // An IDispatch is also an IUnknown and both share the union's pointer. No reference is added.
    if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
        *out = v->punkVal;
        return S_OK;
    }
    if (v->vt == VT_EMPTY || v->vt == VT_NULL) {
        *out = nullptr;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// A plain VT_UNKNOWN is refused, because nothing here queries it for IDispatch.
HRESULT ArgDispatch(VARIANT* v, IDispatch** out) {
    v = Deref(v);
    if (v->vt == VT_DISPATCH) {
        *out = v->pdispVal;
        return S_OK;
    }
    if (v->vt == VT_EMPTY || v->vt == VT_NULL) {
        *out = nullptr;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT ArgRef(VARIANT* v, VARTYPE vt, void** out) {
    v = Deref(v);
    // Nothing is converted, since the handler writes straight into the caller's variable. Types of
    // equal layout may stand in: a request for VT_BOOL takes a reference to VT_I2, both 16 bits
    // wide, but a VT_I2 passed by value fails.
    bool ok = v->vt == (VT_BYREF | vt) || (vt == VT_BOOL && v->vt == (VT_BYREF | VT_I2)) ||
              (vt == VT_UNKNOWN && v->vt == (VT_BYREF | VT_DISPATCH));
    if (!ok) return DISP_E_TYPEMISMATCH;
    *out = v->byref;
    return S_OK;
}

}  // namespace vell::afx
