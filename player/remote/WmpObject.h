// WmpObject.h: CWmpObject, what the media-player objects under the dummy
// core share: IUnknown and an IDispatch that names no member. The objects
// live inside the core, so their references are the core's: a plug-in that
// holds the controls keeps the whole core alive. An object without an owner
// (the current media) lives for the whole run and counts nothing.
#pragma once

#include "kernel/CString.h"
#include "remote/WmpInterfaces.h"

template <class I, const IID& Iid>
class CWmpObject : public I {
public:
    explicit CWmpObject(IUnknown* owner) : m_owner(owner) {}
    CWmpObject(const CWmpObject&) = delete;
    CWmpObject& operator=(const CWmpObject&) = delete;
    virtual ~CWmpObject() = default;

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != Iid && iid != IID_IDispatch && iid != IID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<I*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return m_owner ? m_owner->AddRef() : 1; }
    STDMETHOD_(ULONG, Release)() override { return m_owner ? m_owner->Release() : 1; }
    STDMETHOD(GetTypeInfoCount)(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    IUnknown* m_owner;
};

// The answers the objects give.
namespace wmp {
// A new BSTR of the text for an out value (null out: nothing).
HRESULT PutText(BSTR* out, LPCTSTR text, HRESULT result = S_OK);
HRESULT PutLong(LONG* out, LONG value, HRESULT result = S_OK);
HRESULT PutDouble(double* out, double value, HRESULT result = S_OK);
HRESULT PutBool(VARIANT_BOOL* out, bool value, HRESULT result = S_OK);
// A null out value for what the player does not carry out: S_FALSE.
template <class T>
HRESULT NoObject(T** out) {
    if (out) *out = nullptr;
    return S_FALSE;
}
// The name, empty for null.
CString Text(BSTR text);
// Sends a command to the frame and waits until it ran.
void SendCommand(UINT id);
}  // namespace wmp
