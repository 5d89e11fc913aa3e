// WmpSettings.cpp: volume, mute and play modes for the media-player interfaces.
#include "remote/WmpSettings.h"

#include "playback/Playback.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"
#include "remote/IRemoteHost.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

using namespace wmp;

// Translates between the interface's settings and the player's own: volume is rescaled, mute is
// expressed through pausing, and modes are derived from repeat and shuffle. Reads go to the host
// at the time of the call, apart from the start mode, which comes from theApp. Changes to volume
// and pause finish with SendCommand, which waits until the command ran. The remaining getters give
// constants and the remaining setters ignore their argument.
STDMETHODIMP CWmpSettings::get_isAvailable(BSTR name, VARIANT_BOOL* out) {
    CString wanted = Text(name);
    return PutBool(out, wanted == u"Volume" || wanted == u"Mute" || wanted == u"GetMode");
}

STDMETHODIMP CWmpSettings::get_autoStart(VARIANT_BOOL* out) {
    return PutBool(out, StartsPlaying(theApp.m_startMode));
}

STDMETHODIMP CWmpSettings::get_mute(VARIANT_BOOL* out) {
    IRemoteHost* host = Host();
    // Volume 0 counts as muted even when nothing plays; a pause counts only while IsPlaying also
    // holds.
    return PutBool(out, host && (host->VolumePosition() == 0 || (host->Playback().IsPlaying() && host->Playback().IsPaused())));
}

STDMETHODIMP CWmpSettings::put_mute(VARIANT_BOOL mute) {
    // The player mutes by pausing: at volume 0 there is nothing to mute.
    IRemoteHost* host = Host();
    if (!host || host->VolumePosition() == 0 || !host->Playback().IsPlaying()) return S_OK;
    // The command toggles, so it is sent only when the wanted state differs from the present one:
    // muting an already paused track sends nothing. Both sides are reduced to bool first, since
    // VARIANT_TRUE is -1 and would not equal a plain 1.
    if ((mute != VARIANT_FALSE) != (host->Playback().IsPaused() != 0)) SendCommand(ID_PLAY_PAUSE);
    return S_OK;
}

STDMETHODIMP CWmpSettings::get_volume(LONG* out) {
    IRemoteHost* host = Host();
    // Maps position 0 to 255 onto 0 to 100, rounding down: 128 gives 50.
    return PutLong(out, host ? host->VolumePosition() * 100 / 255 : 0, S_FALSE);
}

STDMETHODIMP CWmpSettings::put_volume(LONG volume) {
    IRemoteHost* host = Host();
    if (!host) return E_UNEXPECTED;
    // Clamping comes before scaling, so 150 becomes 100 and then position 255, and -5 becomes 0. A
    // volume of 50 gives position 127, which get_volume reads back as 49.
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    host->SetVolumePosition(int(volume * 255 / 100));
    // Setting the slider tells no one: the volume command brings it to the output.
    SendCommand(ID_VOLUME_SLIDER);
    return S_OK;
}

STDMETHODIMP CWmpSettings::get_playCount(LONG* out) { return PutLong(out, 1); }
STDMETHODIMP CWmpSettings::get_rate(double* out) { return PutDouble(out, 1.0); }

STDMETHODIMP CWmpSettings::getMode(BSTR name, VARIANT_BOOL* out) {
    IRemoteHost* host = Host();
    CString mode = Text(name);
    bool on = false;
    // At most one branch runs. An unknown name, or no host, leaves the mode off and still returns
    // S_OK.
    if (host && mode == u"autoRewind") on = host->RepeatMode() == RepeatTrack;
    else if (host && mode == u"loop") on = host->RepeatMode() == RepeatList || host->RepeatMode() == RepeatAll;
    else if (host && mode == u"shuffle") on = host->ShuffleMode() != ShuffleOff;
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
