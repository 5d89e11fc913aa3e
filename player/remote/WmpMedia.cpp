// WmpMedia.cpp: the current track (or a placeholder) for the media-player interfaces.
#include "remote/WmpMedia.h"

#include "frame/MainFrame.h"

using namespace wmp;

CWmpMedia g_currentMedia(nullptr, TRUE);

namespace {
const WCHAR kNoTime[] = u"00:00:00";
const WCHAR kNoInfo[] = u"Dummy";
}  // namespace

STDMETHODIMP CWmpMedia::get_isIdentical(IWMPMedia* other, VARIANT_BOOL* out) {
    CMainFrame* frame = Frame();
    bool same = false;
    if (m_isCurrent && frame && other) {
        BSTR url = nullptr;
        if (SUCCEEDED(other->get_sourceURL(&url))) same = frame->m_playback.CurrentFile().CompareNoCase(Text(url)) == 0;
        SysFreeString(url);
    }
    return PutBool(out, same);
}

STDMETHODIMP CWmpMedia::get_sourceURL(BSTR* out) {
    CMainFrame* frame = Frame();
    return PutText(out, m_isCurrent && frame ? (LPCTSTR)frame->m_playback.CurrentFile() : u"dummy.mp3");
}

STDMETHODIMP CWmpMedia::get_name(BSTR* out) {
    CMainFrame* frame = Frame();
    if (!m_isCurrent || !frame) return PutText(out, u"unknown");
    return PutText(out, frame->Label(LabelTrackTitle).GetText());
}

STDMETHODIMP CWmpMedia::get_duration(double* out) {
    CMainFrame* frame = Frame();
    return PutDouble(out, m_isCurrent && frame ? frame->m_playback.TrackLength() : 0);
}

STDMETHODIMP CWmpMedia::put_name(BSTR) { return S_FALSE; }
STDMETHODIMP CWmpMedia::getMarkerName(LONG, BSTR* out) { return NoObject(out); }
STDMETHODIMP CWmpMedia::setItemInfo(BSTR, BSTR) { return S_FALSE; }
STDMETHODIMP CWmpMedia::get_imageSourceWidth(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpMedia::get_imageSourceHeight(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpMedia::get_markerCount(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpMedia::getMarkerTime(LONG, double* out) { return PutDouble(out, 0); }
STDMETHODIMP CWmpMedia::get_attributeCount(LONG* out) { return PutLong(out, 0); }
STDMETHODIMP CWmpMedia::get_durationString(BSTR* out) { return PutText(out, kNoTime); }
STDMETHODIMP CWmpMedia::getAttributeName(LONG, BSTR* out) { return PutText(out, kNoInfo); }
STDMETHODIMP CWmpMedia::getItemInfo(BSTR, BSTR* out) { return PutText(out, kNoInfo); }
STDMETHODIMP CWmpMedia::getItemInfoByAtom(LONG, BSTR* out) { return PutText(out, kNoInfo); }
STDMETHODIMP CWmpMedia::isMemberOf(IWMPPlaylist*, VARIANT_BOOL* out) { return PutBool(out, false); }
STDMETHODIMP CWmpMedia::isReadOnlyItem(BSTR, VARIANT_BOOL* out) { return PutBool(out, true); }
