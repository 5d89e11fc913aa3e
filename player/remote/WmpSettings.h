// WmpSettings.h: CWmpSettings, the player's volume, mute and play modes as
// the media-player interfaces show them.
#pragma once

#include "remote/WmpObject.h"

// Holds no state of its own: what it reports is fetched from the player or fixed, so several
// instances would agree. Only put_mute and put_volume act on the player; the other setters,
// setMode included, accept the call and change nothing.
class CWmpSettings : public CWmpObject<IWMPSettings, IID_IWMPSettings> {
public:
    explicit CWmpSettings(IUnknown* owner) : CWmpObject(owner) {}

    STDMETHOD(get_isAvailable)(BSTR name, VARIANT_BOOL* out) override;
    STDMETHOD(get_autoStart)(VARIANT_BOOL* out) override;
    STDMETHOD(get_mute)(VARIANT_BOOL* out) override;
    STDMETHOD(put_mute)(VARIANT_BOOL mute) override;
    // Percent, not the player's slider position, and delivered with S_FALSE, so test it with
    // SUCCEEDED rather than against S_OK.
    STDMETHOD(get_volume)(LONG* out) override;
    STDMETHOD(put_volume)(LONG volume) override;
    STDMETHOD(get_playCount)(LONG* out) override;
    STDMETHOD(get_rate)(double* out) override;
    // Knows autoRewind, loop and shuffle; repeating one track counts as autoRewind and not as
    // loop.
    STDMETHOD(getMode)(BSTR name, VARIANT_BOOL* out) override;
    STDMETHOD(get_enableErrorDialogs)(VARIANT_BOOL* out) override;
    STDMETHOD(get_baseURL)(BSTR* out) override;
    STDMETHOD(get_defaultFrame)(BSTR* out) override;
    STDMETHOD(get_invokeURLs)(VARIANT_BOOL* out) override;
    STDMETHOD(get_balance)(LONG* out) override;
    STDMETHOD(put_autoStart)(VARIANT_BOOL autoStart) override;
    STDMETHOD(put_baseURL)(BSTR url) override;
    STDMETHOD(put_defaultFrame)(BSTR frame) override;
    STDMETHOD(put_invokeURLs)(VARIANT_BOOL invoke) override;
    STDMETHOD(put_playCount)(LONG count) override;
    STDMETHOD(put_rate)(double rate) override;
    STDMETHOD(put_balance)(LONG balance) override;
    STDMETHOD(setMode)(BSTR name, VARIANT_BOOL on) override;
    STDMETHOD(put_enableErrorDialogs)(VARIANT_BOOL enable) override;
};
