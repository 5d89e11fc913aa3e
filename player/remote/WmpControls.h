// WmpControls.h: CWmpControls, the media-player transport controls: each
// becomes a command sent to the frame (and carried out before it returns).
#pragma once

#include "remote/WmpObject.h"

class CWmpControls : public CWmpObject<IWMPControls, IID_IWMPControls> {
public:
    explicit CWmpControls(IUnknown* owner) : CWmpObject(owner) {}

    STDMETHOD(get_isAvailable)(BSTR name, VARIANT_BOOL* out) override;
    STDMETHOD(play)() override;
    STDMETHOD(stop)() override;
    STDMETHOD(pause)() override;
    STDMETHOD(fastForward)() override;
    STDMETHOD(fastReverse)() override;
    STDMETHOD(get_currentPosition)(double* out) override;
    STDMETHOD(put_currentPosition)(double position) override;
    STDMETHOD(get_currentPositionString)(BSTR* out) override;
    STDMETHOD(next)() override;
    STDMETHOD(previous)() override;
    STDMETHOD(get_currentItem)(IWMPMedia** out) override;
    STDMETHOD(put_currentItem)(IWMPMedia* item) override;
    STDMETHOD(put_currentMarker)(LONG marker) override;
    STDMETHOD(playItem)(IWMPMedia* item) override;
    STDMETHOD(get_currentMarker)(LONG* out) override;
};
