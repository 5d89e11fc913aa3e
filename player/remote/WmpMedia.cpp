// WmpMedia.cpp: the current track (or a placeholder) for the media-player interfaces.
#include "remote/WmpMedia.h"

#include "playback/Playback.h"
#include "remote/IRemoteHost.h"

using namespace wmp;

// Answers questions about one track, either live or with fixed values. URL, title and length are
// read from the host on each call when m_isCurrent is set and a host exists; without either, those
// getters fall back to placeholders. Nothing is cached, so two calls can describe different
// tracks. The object defined here has no owner, so its AddRef and Release just return 1.
CWmpMedia g_currentMedia(nullptr, TRUE);

namespace {
const WCHAR kNoTime[] = u"00:00:00";
const WCHAR kNoInfo[] = u"Dummy";
}  // namespace

// Identity means the same file path, ignoring case. A placeholder is identical to nothing, not
// even to itself, because the comparison needs m_isCurrent.
STDMETHODIMP CWmpMedia::get_isIdentical(IWMPMedia* other, VARIANT_BOOL* out) {
    IRemoteHost* host = Host();
    bool same = false;
    if (m_isCurrent && host && other) {
        BSTR url = nullptr;
        // If the other object fails to give its URL, same stays false. The url variable starts as
        // null, which SysFreeString accepts, so the free below needs no condition.
        if (SUCCEEDED(other->get_sourceURL(&url))) same = host->Playback().CurrentFile().CompareNoCase(Text(url)) == 0;
        SysFreeString(url);
    }
    return PutBool(out, same);
}

STDMETHODIMP CWmpMedia::get_sourceURL(BSTR* out) {
    IRemoteHost* host = Host();
    // A copy: the track-information worker may take another file meanwhile.
    const CString url = m_isCurrent && host ? host->Playback().CurrentFile() : CString(u"dummy.mp3");
    return PutText(out, url);
}

STDMETHODIMP CWmpMedia::get_name(BSTR* out) {
    IRemoteHost* host = Host();
    if (!m_isCurrent || !host) return PutText(out, u"unknown");
    return PutText(out, host->TrackTitle());
}

STDMETHODIMP CWmpMedia::get_duration(double* out) {
    IRemoteHost* host = Host();
    return PutDouble(out, m_isCurrent && host ? host->Playback().TrackLength() : 0);
}

STDMETHODIMP CWmpMedia::put_name(BSTR) { return S_FALSE; }
// A BSTR is itself a pointer, so NoObject can null it. S_FALSE still passes SUCCEEDED, so a caller
// has to test the string too.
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
