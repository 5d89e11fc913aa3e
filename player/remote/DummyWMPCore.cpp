// DummyWMPCore.cpp: the media-player core handed to UI plug-ins.
#include "remote/DummyWMPCore.h"

#include "playback/Playback.h"
#include "remote/IRemoteHost.h"
#include "remote/WmpControls.h"
#include "remote/WmpMediaCollection.h"
#include "remote/WmpPlaylist.h"
#include "remote/WmpSettings.h"

using namespace wmp;

// Gives a plug-in one object that can be called through the IWMPCore vtable or, by name, through
// IDispatch; both routes end in the same CDummyWMPCore methods. The nested WMPCoreClass part only
// finds its enclosing core and forwards to it. The constructor builds the controls, playlist,
// settings and media collection, which last as long as the core and are handed out with a
// reference. Playback state is not kept here: each query asks the host afresh and has an answer
// ready for when there is none.
IMPLEMENT_DYNCREATE(CDummyWMPCore, CCmdTarget)
// {7DAF3E9C-75D6-408A-80B4-EB61A681A54C}
IMPLEMENT_OLECREATE(CDummyWMPCore, "dummy.WMPCore", 0x7DAF3E9C, 0x75D6, 0x408A, 0x80, 0xB4, 0xEB, 0x61, 0xA6, 0x81,
                    0xA5, 0x4C)

namespace {
// The factory answers in this process from the start.
const bool g_factoryRegistered = CDummyWMPCore::factory.Register();

// Hands out an object inside the core with one reference.
template <class I>
HRESULT HandOut(I* object, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = object;
    // This reference belongs to the caller, who must release it; the core's own pointer from the
    // constructor is not counted here.
    object->AddRef();
    return S_OK;
}

// The IWMPCore form of a method that hands out IUnknown.
template <class I>
HRESULT Typed(CDummyWMPCore* core, HRESULT (CDummyWMPCore::*get)(IUnknown**), I** out) {
    // Checked here because the getter below is given the address of a local, so its own null check
    // can never see the caller's null.
    if (!out) return E_POINTER;
    // Starts as null so that a getter that fails without writing leaves the caller with null
    // rather than a stray pointer.
    IUnknown* object = nullptr;
    HRESULT hr = (core->*get)(&object);
    *out = static_cast<I*>(object);
    return hr;
}
}  // namespace

BEGIN_INTERFACE_MAP(CDummyWMPCore, CCmdTarget)
    INTERFACE_PART(CDummyWMPCore, IID_IWMPCore, WMPCoreClass)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CDummyWMPCore, CCmdTarget)
    DISP_FUNCTION_ID(CDummyWMPCore, "close", 1, close, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_controls", 2, get_controls, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_currentPlaylist", 3, get_currentPlaylist, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_URL", 4, get_URL, VT_EMPTY, VTS_PBSTR)
    DISP_FUNCTION_ID(CDummyWMPCore, "put_URL", 5, put_URL, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_openState", 6, get_openState, VT_EMPTY, VTS_PI4)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_playState", 7, get_playState, VT_EMPTY, VTS_PI4)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_settings", 8, get_settings, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_currentMedia", 9, get_currentMedia, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "put_currentMedia", 10, put_currentMedia, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_mediaCollection", 11, get_mediaCollection, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_playlistCollection", 12, get_playlistCollection, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_versionInfo", 13, get_versionInfo, VT_EMPTY, VTS_PBSTR)
    DISP_FUNCTION_ID(CDummyWMPCore, "launchURL", 14, launchURL, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_network", 15, get_network, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "put_currentPlaylist", 16, put_currentPlaylist, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_cdromCollection", 17, get_cdromCollection, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_closedCaption", 18, get_closedCaption, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_isOnline", 19, get_isOnline, VT_EMPTY, VTS_PBOOL)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_error", 20, get_error, VT_EMPTY, VTS_PUNKNOWN)
    DISP_FUNCTION_ID(CDummyWMPCore, "get_status", 21, get_status, VT_EMPTY, VTS_PBSTR)
END_DISPATCH_MAP()

CDummyWMPCore::CDummyWMPCore() {
    // Has to be done before the part's IDispatch methods can work, since they all go through
    // GetIDispatch.
    EnableAutomation();
    // The part is a member of the core, so this address stays valid for as long as the four
    // objects made with it.
    IUnknown* self = &m_xWMPCoreClass;
    m_controls = new CWmpControls(self);
    m_playlist = new CWmpPlaylist(self);
    m_settings = new CWmpSettings(self);
    m_mediaCollection = new CWmpMediaCollection(self);
}

// The four objects are deleted outright, whatever references were taken on them through HandOut,
// so their life is bound to the core's.
CDummyWMPCore::~CDummyWMPCore() {
    delete m_controls;
    delete m_playlist;
    delete m_settings;
    delete m_mediaCollection;
}

IWMPCore* CreateWmpCore() {
    (void)g_factoryRegistered;
    IWMPCore* core = nullptr;
    // COM finds the class through the factory registered during static initialisation. Any failure
    // gives null; on success the one reference goes to the caller.
    if (FAILED(CoCreateInstance(CDummyWMPCore::guid, nullptr, CLSCTX_INPROC_SERVER, IID_IWMPCore,
                                reinterpret_cast<void**>(&core))))
        return nullptr;
    return core;
}

// ---- the core's methods ----------------------------------------------------------------------

HRESULT CDummyWMPCore::close() { return S_OK; }
// The interface is named explicitly so that the object converts to IWMPControls first and to
// IUnknown second; Typed relies on that when it casts back.
HRESULT CDummyWMPCore::get_controls(IUnknown** out) { return HandOut<IWMPControls>(m_controls, out); }
HRESULT CDummyWMPCore::get_currentPlaylist(IUnknown** out) { return HandOut<IWMPPlaylist>(m_playlist, out); }

HRESULT CDummyWMPCore::get_URL(BSTR* out) {
    IRemoteHost* host = Host();
    // A copy: the track-information worker may take another file meanwhile.
    const CString url = host ? host->Playback().CurrentFile() : CString();
    return PutText(out, url);
}

HRESULT CDummyWMPCore::put_URL(BSTR) { return S_OK; }

// A list of 3 rows gives 13; an empty list or a missing host gives 0. Whether anything plays does
// not matter.
HRESULT CDummyWMPCore::get_openState(LONG* out) {
    IRemoteHost* host = Host();
    return PutLong(out, host && host->ListCount() > 0 ? 13 : 0);
}

// A paused track still counts as playing for the host, so IsPlaying is asked first and IsPaused
// only splits 2 from 3. No host reads as stopped, 1.
HRESULT CDummyWMPCore::get_playState(LONG* out) {
    IRemoteHost* host = Host();
    if (!host || !host->Playback().IsPlaying()) return PutLong(out, 1);
    return PutLong(out, host->Playback().IsPaused() ? 2 : 3);
}

HRESULT CDummyWMPCore::get_settings(IUnknown** out) { return HandOut<IWMPSettings>(m_settings, out); }
// Unlike the other objects, this one is a global and not the core's own, so the destructor leaves
// it alone.
HRESULT CDummyWMPCore::get_currentMedia(IUnknown** out) { return HandOut<IWMPMedia>(&g_currentMedia, out); }
// S_FALSE is a success code: a caller testing with FAILED carries on and must compare with S_FALSE
// to learn that nothing was done.
HRESULT CDummyWMPCore::put_currentMedia(IDispatch*) { return S_FALSE; }

HRESULT CDummyWMPCore::get_mediaCollection(IUnknown** out) {
    return HandOut<IWMPMediaCollection>(m_mediaCollection, out);
}

HRESULT CDummyWMPCore::get_playlistCollection(IUnknown** out) { return NoObject(out); }
HRESULT CDummyWMPCore::get_versionInfo(BSTR* out) { return PutText(out, u"10.0.0.0666", S_FALSE); }
HRESULT CDummyWMPCore::launchURL(BSTR) { return S_FALSE; }
HRESULT CDummyWMPCore::get_network(IUnknown** out) { return NoObject(out); }
HRESULT CDummyWMPCore::put_currentPlaylist(IDispatch*) { return S_FALSE; }
HRESULT CDummyWMPCore::get_cdromCollection(IUnknown** out) { return NoObject(out); }
HRESULT CDummyWMPCore::get_closedCaption(IUnknown** out) { return NoObject(out); }
HRESULT CDummyWMPCore::get_isOnline(VARIANT_BOOL* out) { return PutBool(out, false, S_FALSE); }
HRESULT CDummyWMPCore::get_error(IUnknown** out) { return NoObject(out); }
HRESULT CDummyWMPCore::get_status(BSTR* out) { return PutText(out, u"not implemented"); }

// ---- IWMPCore ----------------------------------------------------------------------------------

#define CORE_PROLOGUE METHOD_PROLOGUE(CDummyWMPCore, WMPCoreClass)

// The part has no count of its own: references taken through IWMPCore are counted on the whole
// core.
ULONG CDummyWMPCore::XWMPCoreClass::AddRef() {
    CORE_PROLOGUE
    return pThis->ExternalAddRef();
}
// This may drop the last reference and destroy the core together with the part, so nothing may
// touch either afterwards.
ULONG CDummyWMPCore::XWMPCoreClass::Release() {
    CORE_PROLOGUE
    return pThis->ExternalRelease();
}
HRESULT CDummyWMPCore::XWMPCoreClass::QueryInterface(REFIID iid, LPVOID* out) {
    CORE_PROLOGUE
    return (HRESULT)pThis->ExternalQueryInterface(&iid, out);
}

// IDispatch is the automation's, which knows the methods by the dispatch map.
HRESULT CDummyWMPCore::XWMPCoreClass::GetTypeInfoCount(UINT* count) {
    // FALSE asks for the pointer without adding a reference. With TRUE each call would have to
    // release it again, or the core would never go away.
    CORE_PROLOGUE
    return pThis->GetIDispatch(FALSE)->GetTypeInfoCount(count);
}
HRESULT CDummyWMPCore::XWMPCoreClass::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) {
    CORE_PROLOGUE
    return pThis->GetIDispatch(FALSE)->GetTypeInfo(index, lcid, info);
}
// Names resolve to the numbers in the dispatch map: "get_playState" gives 7, and Invoke with 7
// then runs that method.
HRESULT CDummyWMPCore::XWMPCoreClass::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                                    DISPID* ids) {
    CORE_PROLOGUE
    return pThis->GetIDispatch(FALSE)->GetIDsOfNames(iid, names, count, lcid, ids);
}
HRESULT CDummyWMPCore::XWMPCoreClass::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    CORE_PROLOGUE
    return pThis->GetIDispatch(FALSE)->Invoke(id, iid, lcid, flags, params, result, exception, argError);
}

// Each IWMPCore method is the core's method of the same name; objects are
// handed out as their own interface.
#define CORE_FORWARD(method, params, args)                     \
    HRESULT CDummyWMPCore::XWMPCoreClass::method params {      \
        CORE_PROLOGUE                                          \
        return pThis->method args;                             \
    }
// Inside the macro, &CDummyWMPCore::method names the core's IUnknown form, not the part's typed
// method of the same name, so the call does not come back to itself.
#define CORE_TYPED(method, Interface)                                       \
    HRESULT CDummyWMPCore::XWMPCoreClass::method(Interface** out) {         \
        CORE_PROLOGUE                                                       \
        return Typed(pThis, &CDummyWMPCore::method, out);                   \
    }

// The parameter and argument lists carry their own parentheses so that each reaches the macro as
// one argument. The order of these lines is free, as the vtable order comes from the interface's
// declaration.
CORE_FORWARD(close, (), ())
CORE_TYPED(get_controls, IWMPControls)
CORE_TYPED(get_currentPlaylist, IWMPPlaylist)
CORE_FORWARD(get_URL, (BSTR* out), (out))
CORE_FORWARD(put_URL, (BSTR url), (url))
CORE_FORWARD(get_openState, (LONG* out), (out))
CORE_FORWARD(get_playState, (LONG* out), (out))
CORE_TYPED(get_settings, IWMPSettings)
CORE_TYPED(get_currentMedia, IWMPMedia)
CORE_FORWARD(put_currentMedia, (IWMPMedia* item), (item))
CORE_TYPED(get_mediaCollection, IWMPMediaCollection)
CORE_FORWARD(get_playlistCollection, (IUnknown** out), (out))
CORE_FORWARD(get_versionInfo, (BSTR* out), (out))
CORE_FORWARD(launchURL, (BSTR url), (url))
CORE_FORWARD(get_network, (IUnknown** out), (out))
CORE_FORWARD(put_currentPlaylist, (IWMPPlaylist* playlist), (playlist))
CORE_FORWARD(get_cdromCollection, (IUnknown** out), (out))
CORE_FORWARD(get_closedCaption, (IUnknown** out), (out))
CORE_FORWARD(get_isOnline, (VARIANT_BOOL* out), (out))
CORE_FORWARD(get_error, (IUnknown** out), (out))
CORE_FORWARD(get_status, (BSTR* out), (out))
