// WmpPlaylist.cpp: the player's list for the media-player interfaces.
#include "remote/WmpPlaylist.h"

#include "remote/IRemoteHost.h"

using namespace wmp;

// Presents the host's list, with its path serving as the name. The getters ask the host on each
// call and give zero, empty or false without one, while the editing calls report success or
// S_FALSE and change nothing. Items all come from one shared m_media.
STDMETHODIMP CWmpPlaylist::get_count(LONG* out) {
    IRemoteHost* host = Host();
    return PutLong(out, host ? host->ListCount() : 0);
}

STDMETHODIMP CWmpPlaylist::get_name(BSTR* out) {
    IRemoteHost* host = Host();
    // The cast gives both branches one pointer type. PutText copies the text before the full
    // expression ends.
    return PutText(out, host ? (LPCTSTR)host->ListPath() : u"");
}

STDMETHODIMP CWmpPlaylist::put_name(BSTR) { return S_FALSE; }
STDMETHODIMP CWmpPlaylist::setItemInfo(BSTR, BSTR) { return S_FALSE; }
STDMETHODIMP CWmpPlaylist::get_attributeCount(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpPlaylist::get_attributeName(LONG, BSTR* out) { return PutText(out, u""); }
STDMETHODIMP CWmpPlaylist::getItemInfo(BSTR, BSTR* out) { return PutText(out, u""); }

STDMETHODIMP CWmpPlaylist::get_item(LONG index, IWMPMedia** out) {
    if (!out) return E_POINTER;
    IRemoteHost* host = Host();
    // With row 3 selected, get_item(3) sets the flag and a following get_item(5) clears it, also
    // for whoever holds the first pointer.
    m_media.m_isCurrent = host && index == host->SelectedRow();
    *out = &m_media;
    // The caller owes a Release; both calls go to the owner's count.
    m_media.AddRef();
    return S_OK;
}

STDMETHODIMP CWmpPlaylist::get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* out) {
    IRemoteHost* host = Host();
    bool same = false;
    if (host && other) {
        BSTR name = nullptr;
        if (SUCCEEDED(other->get_name(&name))) same = host->ListPath().CompareNoCase(Text(name)) == 0;
        SysFreeString(name);
    }
    return PutBool(out, same);
}

STDMETHODIMP CWmpPlaylist::clear() { return S_OK; }
STDMETHODIMP CWmpPlaylist::insertItem(LONG, IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::appendItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::removeItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::moveItem(LONG, LONG) { return S_OK; }
