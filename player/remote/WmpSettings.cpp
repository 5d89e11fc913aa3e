// WmpSettings.cpp: volume, mute and play modes for the media-player interfaces.
#include "remote/WmpSettings.h"

#include "frame/MainFrame.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

using namespace wmp;

STDMETHODIMP CWmpSettings::get_isAvailable(BSTR name, VARIANT_BOOL* out) {
    CString wanted = Text(name);
    return PutBool(out, wanted == u"Volume" || wanted == u"Mute" || wanted == u"GetMode");
}

STDMETHODIMP CWmpSettings::get_autoStart(VARIANT_BOOL* out) {
    BYTE mode = theApp.m_startMode;
    return PutBool(out, mode == 2 || mode == 4 || mode == 6);
}

STDMETHODIMP CWmpSettings::get_mute(VARIANT_BOOL* out) {
    CMainFrame* frame = Frame();
    return PutBool(out, frame && (frame->VolumeSlider().GetPos() == 0 || (frame->m_playback.IsPlaying() && frame->m_playback.IsPaused())));
}

STDMETHODIMP CWmpSettings::put_mute(VARIANT_BOOL mute) {
    // The player mutes by pausing: at volume 0 there is nothing to mute.
    CMainFrame* frame = Frame();
    if (!frame || frame->VolumeSlider().GetPos() == 0 || !frame->m_playback.IsPlaying()) return S_OK;
    if ((mute != VARIANT_FALSE) != (frame->m_playback.IsPaused() != 0)) SendCommand(ID_PLAY_PAUSE);
    return S_OK;
}

STDMETHODIMP CWmpSettings::get_volume(LONG* out) {
    CMainFrame* frame = Frame();
    return PutLong(out, frame ? frame->VolumeSlider().GetPos() * 100 / 255 : 0, S_FALSE);
}

STDMETHODIMP CWmpSettings::put_volume(LONG volume) {
    CMainFrame* frame = Frame();
    if (!frame) return E_UNEXPECTED;
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    frame->VolumeSlider().SetPos(int(volume * 255 / 100));
    // Setting the slider tells no one: the volume command brings it to the output.
    SendCommand(ID_VOLUME_SLIDER);
    return S_OK;
}

STDMETHODIMP CWmpSettings::get_playCount(LONG* out) { return PutLong(out, 1); }
STDMETHODIMP CWmpSettings::get_rate(double* out) { return PutDouble(out, 1.0); }

STDMETHODIMP CWmpSettings::getMode(BSTR name, VARIANT_BOOL* out) {
    CMainFrame* frame = Frame();
    CString mode = Text(name);
    bool on = false;
    if (frame && mode == u"autoRewind") on = frame->m_repeatMode == 3;
    else if (frame && mode == u"loop") on = frame->m_repeatMode == 1 || frame->m_repeatMode == 2;
    else if (frame && mode == u"shuffle") on = frame->m_shuffleMode != 0;
    return PutBool(out, on);
}

STDMETHODIMP CWmpSettings::get_enableErrorDialogs(VARIANT_BOOL* out) { return PutBool(out, true); }
STDMETHODIMP CWmpSettings::get_baseURL(BSTR* out) { return PutText(out, u"", S_FALSE); }
STDMETHODIMP CWmpSettings::get_defaultFrame(BSTR* out) { return PutText(out, u"", S_FALSE); }
STDMETHODIMP CWmpSettings::get_invokeURLs(VARIANT_BOOL* out) { return PutBool(out, false, S_FALSE); }
STDMETHODIMP CWmpSettings::get_balance(LONG* out) { return PutLong(out, 0, S_FALSE); }
STDMETHODIMP CWmpSettings::put_autoStart(VARIANT_BOOL) { return S_OK; }
STDMETHODIMP CWmpSettings::put_baseURL(BSTR) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_defaultFrame(BSTR) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_invokeURLs(VARIANT_BOOL) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_playCount(LONG) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_rate(double) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_balance(LONG) { return S_FALSE; }
STDMETHODIMP CWmpSettings::setMode(BSTR, VARIANT_BOOL) { return S_FALSE; }
STDMETHODIMP CWmpSettings::put_enableErrorDialogs(VARIANT_BOOL) { return S_FALSE; }
