// WmpPlaylist.h: CWmpPlaylist, the player's list as the media-player
// interfaces show it: its rows and its file, read only.
#pragma once

#include "remote/WmpMedia.h"

class CWmpPlaylist : public CWmpObject<IWMPPlaylist, IID_IWMPPlaylist> {
public:
    explicit CWmpPlaylist(IUnknown* owner) : CWmpObject(owner), m_media(owner, FALSE) {}

    STDMETHOD(get_count)(LONG* out) override;
    STDMETHOD(get_name)(BSTR* out) override;
    STDMETHOD(put_name)(BSTR name) override;
    STDMETHOD(setItemInfo)(BSTR name, BSTR value) override;
    STDMETHOD(get_attributeCount)(LONG* out) override;
    STDMETHOD(get_attributeName)(LONG index, BSTR* out) override;
    STDMETHOD(getItemInfo)(BSTR name, BSTR* out) override;
    STDMETHOD(get_item)(LONG index, IWMPMedia** out) override;
    STDMETHOD(get_isIdentical)(IWMPPlaylist* other, VARIANT_BOOL* out) override;
    STDMETHOD(clear)() override;
    STDMETHOD(insertItem)(LONG index, IWMPMedia* item) override;
    STDMETHOD(appendItem)(IWMPMedia* item) override;
    STDMETHOD(removeItem)(IWMPMedia* item) override;
    STDMETHOD(moveItem)(LONG from, LONG to) override;

private:
    // What get_item hands out: current for the selected row.
    CWmpMedia m_media;
};
