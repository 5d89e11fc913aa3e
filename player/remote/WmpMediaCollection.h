// WmpMediaCollection.h: CWmpMediaCollection, the media library of the
// media-player interfaces. The player keeps none: every query is empty.
#pragma once

#include "remote/WmpObject.h"

// Answers each library call without looking at its arguments or at the player. Calls that would
// return an object store null and give S_FALSE, which still counts as success under SUCCEEDED, so
// a caller must test the pointer before using it. The owner goes straight to the base class, which
// sends the reference counting there.
class CWmpMediaCollection : public CWmpObject<IWMPMediaCollection, IID_IWMPMediaCollection> {
public:
    explicit CWmpMediaCollection(IUnknown* owner) : CWmpObject(owner) {}

    STDMETHOD(add)(BSTR, IWMPMedia** out) override { return wmp::NoObject(out); }
    STDMETHOD(remove)(IWMPMedia*, VARIANT_BOOL) override { return S_FALSE; }
    STDMETHOD(setDeleted)(IWMPMedia*, VARIANT_BOOL) override { return S_FALSE; }
    STDMETHOD(getAll)(IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getByName)(BSTR, IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getByGenre)(BSTR, IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getByAuthor)(BSTR, IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getByAlbum)(BSTR, IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getByAttribute)(BSTR, BSTR, IWMPPlaylist** out) override { return wmp::NoObject(out); }
    STDMETHOD(getAttributeStringCollection)(BSTR, BSTR, IUnknown** out) override { return wmp::NoObject(out); }
    // Unlike the NoObject answers, which tolerate a null out pointer, this one and isDeleted
    // return E_POINTER for it.
    STDMETHOD(getMediaAtom)(BSTR, LONG* out) override { return wmp::PutLong(out, 0, S_FALSE); }
    STDMETHOD(isDeleted)(IWMPMedia*, VARIANT_BOOL* out) override { return wmp::PutBool(out, false, S_FALSE); }
};
