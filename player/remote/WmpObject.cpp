// WmpObject.cpp: the answers the media-player objects share.
#include "remote/WmpObject.h"

#include "remote/IRemoteHost.h"

namespace wmp {

// Stores answers behind out pointers. A null pointer gives E_POINTER; otherwise the value is
// written and the caller's result code returned, so a value can travel with S_FALSE. PutText
// allocates a BSTR that the receiver must free.
HRESULT PutText(BSTR* out, LPCTSTR text, HRESULT result) {
    if (!out) return E_POINTER;
    *out = SysAllocString(text ? text : u"");
    return *out ? result : E_OUTOFMEMORY;
}

HRESULT PutLong(LONG* out, LONG value, HRESULT result) {
    if (!out) return E_POINTER;
    *out = value;
    return result;
}

HRESULT PutDouble(double* out, double value, HRESULT result) {
    if (!out) return E_POINTER;
    *out = value;
    return result;
}

HRESULT PutBool(VARIANT_BOOL* out, bool value, HRESULT result) {
    if (!out) return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

CString Text(BSTR text) { return CString(text ? text : u""); }

void SendCommand(UINT id) {
    // Without a host the command is dropped silently.
    if (IRemoteHost* host = Host()) host->RunCommand(id);
}

}  // namespace wmp
