// WmpInterfaces.h: the media-player interfaces through which headset and
// remote-control plug-ins drive the player: the core (IWMPCore) with its
// controls, settings, current media, playlist and media collection, and the
// UI plug-in interface (IWmpPluginUi) the player loads such plug-ins by.
//
// This header is the contract for UI plug-ins built for this system. Each
// interface's methods follow IDispatch in the order given here.
//
// Rules every object of the player keeps:
// - All methods run on the caller's thread; plug-ins call on the UI thread.
// - A BSTR handed out belongs to the caller, who frees it with SysFreeString;
//   a BSTR passed in stays the caller's.
// - An interface pointer handed out carries one reference.
// - VARIANT_BOOL answers are VARIANT_TRUE or VARIANT_FALSE.
// - S_FALSE says the player does not carry the method out; its out values
//   are then empty (0, null, VARIANT_FALSE).
// - Positions and lengths are in milliseconds; the volume runs 0 to 100.
#pragma once

#include "com/Com.h"
#include "user/WinUser.h"

// {D84CCA99-CCE2-11D2-9ECC-0000F8085981}
DEFINE_GUID(IID_IWMPCore, 0xD84CCA99, 0xCCE2, 0x11D2, 0x9E, 0xCC, 0x00, 0x00, 0xF8, 0x08, 0x59, 0x81);
// {24B86599-7D6C-4943-91EB-140D2B52A886}
DEFINE_GUID(IID_IWMPControls, 0x24B86599, 0x7D6C, 0x4943, 0x91, 0xEB, 0x14, 0x0D, 0x2B, 0x52, 0xA8, 0x86);
// {18F630AD-8777-4C5F-A9C5-59C814D738E2}
DEFINE_GUID(IID_IWMPSettings, 0x18F630AD, 0x8777, 0x4C5F, 0xA9, 0xC5, 0x59, 0xC8, 0x14, 0xD7, 0x38, 0xE2);
// {84286481-DFA3-403A-8C6A-433C409FB5C7}
DEFINE_GUID(IID_IWMPMedia, 0x84286481, 0xDFA3, 0x403A, 0x8C, 0x6A, 0x43, 0x3C, 0x40, 0x9F, 0xB5, 0xC7);
// {70B9F9EA-1D74-44AA-9DBD-628870121303}
DEFINE_GUID(IID_IWMPPlaylist, 0x70B9F9EA, 0x1D74, 0x44AA, 0x9D, 0xBD, 0x62, 0x88, 0x70, 0x12, 0x13, 0x03);
// {014E22B0-8DFE-4BE6-998D-7DFC940DBB13}
DEFINE_GUID(IID_IWMPMediaCollection, 0x014E22B0, 0x8DFE, 0x4BE6, 0x99, 0x8D, 0x7D, 0xFC, 0x94, 0x0D, 0xBB, 0x13);
// {4C5E8F9F-AD3E-4BF9-9753-FCD30D6D38DD}
DEFINE_GUID(IID_IWmpPluginUi, 0x4C5E8F9F, 0xAD3E, 0x4BF9, 0x97, 0x53, 0xFC, 0xD3, 0x0D, 0x6D, 0x38, 0xDD);

interface IWMPPlaylist;

// One track: the current one, or a row of the current playlist.
interface IWMPMedia : public IDispatch {
    // VARIANT_TRUE when both name the current track.
    STDMETHOD(get_isIdentical)(IWMPMedia* other, VARIANT_BOOL* out) PURE;
    STDMETHOD(get_sourceURL)(BSTR* out) PURE;
    STDMETHOD(get_name)(BSTR* out) PURE;
    STDMETHOD(get_duration)(double* out) PURE;
    STDMETHOD(put_name)(BSTR name) PURE;
    STDMETHOD(getMarkerName)(LONG index, BSTR* out) PURE;
    STDMETHOD(setItemInfo)(BSTR name, BSTR value) PURE;
    STDMETHOD(get_imageSourceWidth)(LONG* out) PURE;
    STDMETHOD(get_imageSourceHeight)(LONG* out) PURE;
    STDMETHOD(get_markerCount)(LONG* out) PURE;
    STDMETHOD(getMarkerTime)(LONG index, double* out) PURE;
    STDMETHOD(get_attributeCount)(LONG* out) PURE;
    STDMETHOD(get_durationString)(BSTR* out) PURE;
    STDMETHOD(getAttributeName)(LONG index, BSTR* out) PURE;
    STDMETHOD(getItemInfo)(BSTR name, BSTR* out) PURE;
    STDMETHOD(getItemInfoByAtom)(LONG atom, BSTR* out) PURE;
    STDMETHOD(isMemberOf)(IWMPPlaylist* playlist, VARIANT_BOOL* out) PURE;
    STDMETHOD(isReadOnlyItem)(BSTR name, VARIANT_BOOL* out) PURE;

protected:
    ~IWMPMedia() = default;
};

// The transport controls: each becomes a command of the player.
interface IWMPControls : public IDispatch {
    // VARIANT_TRUE for "play", "stop", "pause", "next", "previous",
    // "fastForward" and "fastReverse".
    STDMETHOD(get_isAvailable)(BSTR name, VARIANT_BOOL* out) PURE;
    // Playing: pauses; paused or stopped: plays.
    STDMETHOD(play)() PURE;
    STDMETHOD(stop)() PURE;
    // Pauses or resumes; does nothing while a phone call holds playback.
    STDMETHOD(pause)() PURE;
    STDMETHOD(fastForward)() PURE;
    STDMETHOD(fastReverse)() PURE;
    STDMETHOD(get_currentPosition)(double* out) PURE;
    STDMETHOD(put_currentPosition)(double position) PURE;
    STDMETHOD(get_currentPositionString)(BSTR* out) PURE;
    STDMETHOD(next)() PURE;
    STDMETHOD(previous)() PURE;
    STDMETHOD(get_currentItem)(IWMPMedia** out) PURE;
    STDMETHOD(put_currentItem)(IWMPMedia* item) PURE;
    STDMETHOD(put_currentMarker)(LONG marker) PURE;
    STDMETHOD(playItem)(IWMPMedia* item) PURE;
    STDMETHOD(get_currentMarker)(LONG* out) PURE;

protected:
    ~IWMPControls() = default;
};

// The player's settings as far as a remote control sees them.
interface IWMPSettings : public IDispatch {
    // VARIANT_TRUE for "Volume", "Mute" and "GetMode".
    STDMETHOD(get_isAvailable)(BSTR name, VARIANT_BOOL* out) PURE;
    STDMETHOD(get_autoStart)(VARIANT_BOOL* out) PURE;
    // VARIANT_TRUE at volume 0, or while the playing track is paused.
    STDMETHOD(get_mute)(VARIANT_BOOL* out) PURE;
    // Muting pauses the playing track, unmuting resumes it.
    STDMETHOD(put_mute)(VARIANT_BOOL mute) PURE;
    STDMETHOD(get_volume)(LONG* out) PURE;
    STDMETHOD(put_volume)(LONG volume) PURE;
    STDMETHOD(get_playCount)(LONG* out) PURE;
    STDMETHOD(get_rate)(double* out) PURE;
    // "autoRewind" (repeat the track), "loop" (repeat the list), "shuffle".
    STDMETHOD(getMode)(BSTR name, VARIANT_BOOL* out) PURE;
    STDMETHOD(get_enableErrorDialogs)(VARIANT_BOOL* out) PURE;
    STDMETHOD(get_baseURL)(BSTR* out) PURE;
    STDMETHOD(get_defaultFrame)(BSTR* out) PURE;
    STDMETHOD(get_invokeURLs)(VARIANT_BOOL* out) PURE;
    STDMETHOD(get_balance)(LONG* out) PURE;
    STDMETHOD(put_autoStart)(VARIANT_BOOL autoStart) PURE;
    STDMETHOD(put_baseURL)(BSTR url) PURE;
    STDMETHOD(put_defaultFrame)(BSTR frame) PURE;
    STDMETHOD(put_invokeURLs)(VARIANT_BOOL invoke) PURE;
    STDMETHOD(put_playCount)(LONG count) PURE;
    STDMETHOD(put_rate)(double rate) PURE;
    STDMETHOD(put_balance)(LONG balance) PURE;
    STDMETHOD(setMode)(BSTR name, VARIANT_BOOL on) PURE;
    STDMETHOD(put_enableErrorDialogs)(VARIANT_BOOL enable) PURE;

protected:
    ~IWMPSettings() = default;
};

// The player's list.
interface IWMPPlaylist : public IDispatch {
    STDMETHOD(get_count)(LONG* out) PURE;
    // The list file's path.
    STDMETHOD(get_name)(BSTR* out) PURE;
    STDMETHOD(put_name)(BSTR name) PURE;
    STDMETHOD(setItemInfo)(BSTR name, BSTR value) PURE;
    STDMETHOD(get_attributeCount)(LONG* out) PURE;
    STDMETHOD(get_attributeName)(LONG index, BSTR* out) PURE;
    STDMETHOD(getItemInfo)(BSTR name, BSTR* out) PURE;
    // A row; it describes the current track when the row is the selected one.
    STDMETHOD(get_item)(LONG index, IWMPMedia** out) PURE;
    STDMETHOD(get_isIdentical)(IWMPPlaylist* other, VARIANT_BOOL* out) PURE;
    STDMETHOD(clear)() PURE;
    STDMETHOD(insertItem)(LONG index, IWMPMedia* item) PURE;
    STDMETHOD(appendItem)(IWMPMedia* item) PURE;
    STDMETHOD(removeItem)(IWMPMedia* item) PURE;
    STDMETHOD(moveItem)(LONG from, LONG to) PURE;

protected:
    ~IWMPPlaylist() = default;
};

// A media library; the player has none, so every query is empty.
interface IWMPMediaCollection : public IDispatch {
    STDMETHOD(add)(BSTR url, IWMPMedia** out) PURE;
    STDMETHOD(remove)(IWMPMedia* item, VARIANT_BOOL deleteFile) PURE;
    STDMETHOD(setDeleted)(IWMPMedia* item, VARIANT_BOOL deleted) PURE;
    STDMETHOD(getAll)(IWMPPlaylist** out) PURE;
    STDMETHOD(getByName)(BSTR name, IWMPPlaylist** out) PURE;
    STDMETHOD(getByGenre)(BSTR genre, IWMPPlaylist** out) PURE;
    STDMETHOD(getByAuthor)(BSTR author, IWMPPlaylist** out) PURE;
    STDMETHOD(getByAlbum)(BSTR album, IWMPPlaylist** out) PURE;
    STDMETHOD(getByAttribute)(BSTR attribute, BSTR value, IWMPPlaylist** out) PURE;
    STDMETHOD(getAttributeStringCollection)(BSTR attribute, BSTR mediaType, IUnknown** out) PURE;
    STDMETHOD(getMediaAtom)(BSTR itemName, LONG* out) PURE;
    STDMETHOD(isDeleted)(IWMPMedia* item, VARIANT_BOOL* out) PURE;

protected:
    ~IWMPMediaCollection() = default;
};

// The core a plug-in gets through IWmpPluginUi::SetCore. Its IDispatch also
// reaches these methods by name (DISPIDs 1 to 21 in this order).
interface IWMPCore : public IDispatch {
    STDMETHOD(close)() PURE;
    STDMETHOD(get_controls)(IWMPControls** out) PURE;
    STDMETHOD(get_currentPlaylist)(IWMPPlaylist** out) PURE;
    // The playing (or last opened) file.
    STDMETHOD(get_URL)(BSTR* out) PURE;
    STDMETHOD(put_URL)(BSTR url) PURE;
    // 13 (open) while the list has rows, else 0.
    STDMETHOD(get_openState)(LONG* out) PURE;
    // 1 stopped, 2 paused, 3 playing.
    STDMETHOD(get_playState)(LONG* out) PURE;
    STDMETHOD(get_settings)(IWMPSettings** out) PURE;
    STDMETHOD(get_currentMedia)(IWMPMedia** out) PURE;
    STDMETHOD(put_currentMedia)(IWMPMedia* item) PURE;
    STDMETHOD(get_mediaCollection)(IWMPMediaCollection** out) PURE;
    STDMETHOD(get_playlistCollection)(IUnknown** out) PURE;
    STDMETHOD(get_versionInfo)(BSTR* out) PURE;
    STDMETHOD(launchURL)(BSTR url) PURE;
    STDMETHOD(get_network)(IUnknown** out) PURE;
    STDMETHOD(put_currentPlaylist)(IWMPPlaylist* playlist) PURE;
    STDMETHOD(get_cdromCollection)(IUnknown** out) PURE;
    STDMETHOD(get_closedCaption)(IUnknown** out) PURE;
    STDMETHOD(get_isOnline)(VARIANT_BOOL* out) PURE;
    STDMETHOD(get_error)(IUnknown** out) PURE;
    STDMETHOD(get_status)(BSTR* out) PURE;

protected:
    ~IWMPCore() = default;
};

// A UI plug-in: an in-process server registered under
// HKEY_LOCAL_MACHINE\Software\Microsoft\MediaPlayer\UIPlugins\{its class id}.
// The player calls Create with its frame window, then SetCore, and releases
// the plug-in when it shuts down.
interface IWmpPluginUi : public IUnknown {
    STDMETHOD(SetCore)(IWMPCore* core) PURE;
    STDMETHOD(Create)(HWND parent, HWND* window) PURE;
    STDMETHOD(Destroy)() PURE;
    STDMETHOD(DisplayPropertyPage)(HWND parent) PURE;
    STDMETHOD(GetProperty)(const WCHAR* name, VARIANT* value) PURE;
    STDMETHOD(SetProperty)(const WCHAR* name, const VARIANT* value) PURE;
    STDMETHOD(TranslateAccelerator)(MSG* msg) PURE;

protected:
    ~IWmpPluginUi() = default;
};
