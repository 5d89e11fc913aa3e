// WmpMedia.h: CWmpMedia, a track as the media-player interfaces show it.
// Flagged current, it describes the track the player has open; otherwise it
// is a placeholder with fixed answers.
#pragma once

#include "remote/WmpObject.h"

class CWmpMedia : public CWmpObject<IWMPMedia, IID_IWMPMedia> {
public:
    CWmpMedia(IUnknown* owner, BOOL current) : CWmpObject(owner), m_isCurrent(current) {}

    STDMETHOD(get_isIdentical)(IWMPMedia* other, VARIANT_BOOL* out) override;
    STDMETHOD(get_sourceURL)(BSTR* out) override;
    STDMETHOD(get_name)(BSTR* out) override;
    STDMETHOD(get_duration)(double* out) override;
    STDMETHOD(put_name)(BSTR name) override;
    STDMETHOD(getMarkerName)(LONG index, BSTR* out) override;
    STDMETHOD(setItemInfo)(BSTR name, BSTR value) override;
    STDMETHOD(get_imageSourceWidth)(LONG* out) override;
    STDMETHOD(get_imageSourceHeight)(LONG* out) override;
    STDMETHOD(get_markerCount)(LONG* out) override;
    STDMETHOD(getMarkerTime)(LONG index, double* out) override;
    STDMETHOD(get_attributeCount)(LONG* out) override;
    STDMETHOD(get_durationString)(BSTR* out) override;
    STDMETHOD(getAttributeName)(LONG index, BSTR* out) override;
    STDMETHOD(getItemInfo)(BSTR name, BSTR* out) override;
    STDMETHOD(getItemInfoByAtom)(LONG atom, BSTR* out) override;
    STDMETHOD(isMemberOf)(IWMPPlaylist* playlist, VARIANT_BOOL* out) override;
    STDMETHOD(isReadOnlyItem)(BSTR name, VARIANT_BOOL* out) override;

    BOOL m_isCurrent;
};

// The current media, for the whole run.
extern CWmpMedia g_currentMedia;
