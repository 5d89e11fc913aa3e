// WmpPlaylist.cpp: the player's list for the media-player interfaces.
#include "remote/WmpPlaylist.h"

#include "frame/MainFrame.h"

using namespace wmp;

STDMETHODIMP CWmpPlaylist::get_count(LONG* out) {
    CMainFrame* frame = Frame();
    return PutLong(out, frame ? frame->m_list.GetCount() : 0);
}

STDMETHODIMP CWmpPlaylist::get_name(BSTR* out) {
    CMainFrame* frame = Frame();
    return PutText(out, frame ? (LPCTSTR)frame->m_listPath : u"");
}

STDMETHODIMP CWmpPlaylist::put_name(BSTR) { return S_FALSE; }
STDMETHODIMP CWmpPlaylist::setItemInfo(BSTR, BSTR) { return S_FALSE; }
STDMETHODIMP CWmpPlaylist::get_attributeCount(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpPlaylist::get_attributeName(LONG, BSTR* out) { return PutText(out, u""); }
STDMETHODIMP CWmpPlaylist::getItemInfo(BSTR, BSTR* out) { return PutText(out, u""); }

STDMETHODIMP CWmpPlaylist::get_item(LONG index, IWMPMedia** out) {
    if (!out) return E_POINTER;
    CMainFrame* frame = Frame();
    m_media.m_isCurrent = frame && index == frame->m_list.GetCurSel();
    *out = &m_media;
    m_media.AddRef();
    return S_OK;
}

STDMETHODIMP CWmpPlaylist::get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* out) {
    CMainFrame* frame = Frame();
    bool same = false;
    if (frame && other) {
        BSTR name = nullptr;
        if (SUCCEEDED(other->get_name(&name))) same = frame->m_listPath.CompareNoCase(Text(name)) == 0;
        SysFreeString(name);
    }
    return PutBool(out, same);
}

STDMETHODIMP CWmpPlaylist::clear() { return S_OK; }
STDMETHODIMP CWmpPlaylist::insertItem(LONG, IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::appendItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::removeItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpPlaylist::moveItem(LONG, LONG) { return S_OK; }
