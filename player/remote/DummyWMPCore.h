// DummyWMPCore.h: CDummyWMPCore, the media-player core the player hands to
// media-player UI plug-ins (headset buttons, remote controls): their play,
// pause, next and volume calls become the player's commands. It answers
// through IWMPCore and, by name, through its IDispatch; its controls,
// settings, playlist and media collection live inside it.
#pragma once

#include "afx/CmdTarget.h"
#include "com/OleObjectFactory.h"
#include "remote/WmpInterfaces.h"

class CWmpControls;
class CWmpPlaylist;
class CWmpSettings;
class CWmpMediaCollection;

class CDummyWMPCore : public CCmdTarget {
    DECLARE_DYNCREATE(CDummyWMPCore)
    DECLARE_OLECREATE(CDummyWMPCore)
public:
    CDummyWMPCore();
    ~CDummyWMPCore() override;

    // The core's methods, for the dispatch map and for IWMPCore. Objects are
    // handed out as IUnknown (one reference), texts as new BSTRs.
    HRESULT close();
    HRESULT get_controls(IUnknown** out);
    HRESULT get_currentPlaylist(IUnknown** out);
    HRESULT get_URL(BSTR* out);
    HRESULT put_URL(BSTR url);
    HRESULT get_openState(LONG* out);
    HRESULT get_playState(LONG* out);
    HRESULT get_settings(IUnknown** out);
    HRESULT get_currentMedia(IUnknown** out);
    HRESULT put_currentMedia(IDispatch* item);
    HRESULT get_mediaCollection(IUnknown** out);
    HRESULT get_playlistCollection(IUnknown** out);
    HRESULT get_versionInfo(BSTR* out);
    HRESULT launchURL(BSTR url);
    HRESULT get_network(IUnknown** out);
    HRESULT put_currentPlaylist(IDispatch* playlist);
    HRESULT get_cdromCollection(IUnknown** out);
    HRESULT get_closedCaption(IUnknown** out);
    HRESULT get_isOnline(VARIANT_BOOL* out);
    HRESULT get_error(IUnknown** out);
    HRESULT get_status(BSTR* out);

    BEGIN_INTERFACE_PART(WMPCoreClass, IWMPCore)
        STDMETHOD(GetTypeInfoCount)(UINT* count) override;
        STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argError) override;
        STDMETHOD(close)() override;
        STDMETHOD(get_controls)(IWMPControls** out) override;
        STDMETHOD(get_currentPlaylist)(IWMPPlaylist** out) override;
        STDMETHOD(get_URL)(BSTR* out) override;
        STDMETHOD(put_URL)(BSTR url) override;
        STDMETHOD(get_openState)(LONG* out) override;
        STDMETHOD(get_playState)(LONG* out) override;
        STDMETHOD(get_settings)(IWMPSettings** out) override;
        STDMETHOD(get_currentMedia)(IWMPMedia** out) override;
        STDMETHOD(put_currentMedia)(IWMPMedia* item) override;
        STDMETHOD(get_mediaCollection)(IWMPMediaCollection** out) override;
        STDMETHOD(get_playlistCollection)(IUnknown** out) override;
        STDMETHOD(get_versionInfo)(BSTR* out) override;
        STDMETHOD(launchURL)(BSTR url) override;
        STDMETHOD(get_network)(IUnknown** out) override;
        STDMETHOD(put_currentPlaylist)(IWMPPlaylist* playlist) override;
        STDMETHOD(get_cdromCollection)(IUnknown** out) override;
        STDMETHOD(get_closedCaption)(IUnknown** out) override;
        STDMETHOD(get_isOnline)(VARIANT_BOOL* out) override;
        STDMETHOD(get_error)(IUnknown** out) override;
        STDMETHOD(get_status)(BSTR* out) override;
    END_INTERFACE_PART(WMPCoreClass)

    DECLARE_INTERFACE_MAP()
    DECLARE_DISPATCH_MAP()

private:
    CWmpControls* m_controls;
    CWmpPlaylist* m_playlist;
    CWmpSettings* m_settings;
    CWmpMediaCollection* m_mediaCollection;
};

// A new core made by its class factory (its IWMPCore, one reference); null
// when COM is not initialised on the thread.
IWMPCore* CreateWmpCore();
