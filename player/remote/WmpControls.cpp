// WmpControls.cpp: the transport controls of the media-player interfaces.
#include "remote/WmpControls.h"

#include "playback/Playback.h"
#include "remote/IRemoteHost.h"
#include "PlayerMessages.h"
#include "remote/WmpMedia.h"

using namespace wmp;

// Turns a remote control's transport calls into player commands and answers its questions about
// position and availability. The commands go out through SendCommand; play and pause first ask the
// host about the playback state, because both send the same toggle. Calls that set a position,
// item or marker are accepted without effect.
STDMETHODIMP CWmpControls::get_isAvailable(BSTR name, VARIANT_BOOL* out) {
    // The controls the player carries out.
    static const WCHAR* const kAvailable[] = {u"next",  u"previous",    u"play",       u"stop",
                                              u"pause", u"fastForward", u"fastReverse"};
    CString wanted = Text(name);
    bool available = false;
    for (const WCHAR* control : kAvailable) available = available || wanted == control;
    return PutBool(out, available);
}

STDMETHODIMP CWmpControls::play() {
    IRemoteHost* host = Host();
    // The host is used right below, so its absence ends the call with a failure.
    if (!host) return E_UNEXPECTED;
    // Play/pause on another row than the playing one would start that row.
    if (host->Playback().IsPlaying() && !host->Playback().IsPaused()) host->SelectPlayingRow();
    // The command is a toggle, so a second play while the track runs pauses it.
    SendCommand(ID_PLAY_PAUSE);
    return S_OK;
}

STDMETHODIMP CWmpControls::stop() {
    SendCommand(ID_STOP);
    return S_OK;
}

STDMETHODIMP CWmpControls::pause() {
    // A pause the phone made is the phone's to end.
    IRemoteHost* host = Host();
    // S_OK comes back even when nothing is sent, so a caller can't tell from the result whether
    // the pause took effect.
    if (host && !host->Playback().IsPausedByCall()) SendCommand(ID_PLAY_PAUSE);
    return S_OK;
}

STDMETHODIMP CWmpControls::fastForward() {
    SendCommand(ID_FAST_FORWARD);
    return S_OK;
}

STDMETHODIMP CWmpControls::fastReverse() {
    SendCommand(ID_REWIND);
    return S_OK;
}

STDMETHODIMP CWmpControls::get_currentPosition(double* out) {
    IRemoteHost* host = Host();
    int position = 0;
    // Holds for a paused track too, which keeps reporting where it stands; stopped or without a
    // host the answer is 0. At 83 seconds the caller gets 83000.0.
    if (host && host->Playback().IsPlaying()) position = host->Playback().Position();
    return PutDouble(out, position);
}

STDMETHODIMP CWmpControls::put_currentPosition(double) { return S_OK; }
STDMETHODIMP CWmpControls::get_currentPositionString(BSTR* out) { return PutText(out, u"00:00:00"); }

STDMETHODIMP CWmpControls::next() {
    SendCommand(ID_NEXT_TRACK);
    return S_OK;
}

STDMETHODIMP CWmpControls::previous() {
    SendCommand(ID_PREVIOUS_TRACK);
    return S_OK;
}

STDMETHODIMP CWmpControls::get_currentItem(IWMPMedia** out) {
    if (!out) return E_POINTER;
    *out = &g_currentMedia;
    return S_OK;
}

STDMETHODIMP CWmpControls::put_currentItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpControls::put_currentMarker(LONG) { return S_OK; }
STDMETHODIMP CWmpControls::playItem(IWMPMedia*) { return S_OK; }
STDMETHODIMP CWmpControls::get_currentMarker(LONG* out) { return PutLong(out, 0); }
