// ZipBinding.cpp: binding vellzip.so.
#include "skin/ZipBinding.h"

#include "kernel/Module.h"
#include "skin/ImageBinding.h"

namespace {

// CZipBinding turns a library's exports into typed pointers that callers use directly, valid from
// Load until Free. BindZipLibrary and UnbindZipLibrary share one instance that does not count its
// users: one unbind undoes any number of binds.
template <class Fn>
Fn Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

}  // namespace

BOOL CZipBinding::Load(LPCTSTR path, BOOL tellMissing) {
    // When a module is already held, path is ignored and only the exports are looked up again.
    if (!m_module) {
        m_module = LoadLibrary(path);
        if (!m_module) {
            if (tellMissing) TellLibraryMissing(u"VellZip.dll");
            UnzipToPath = nullptr;
            UnzipToMemory = nullptr;
            UnzipToFile = nullptr;
            return FALSE;
        }
    }
    UnzipToPath = Lookup<PFN_UnzipToPath>(m_module, "UnzipToPath");
    UnzipToMemory = Lookup<PFN_UnzipToMemory>(m_module, "UnzipToMemory");
    UnzipToFile = Lookup<PFN_UnzipToFile>(m_module, "UnzipToFile");
    return TRUE;
}

void CZipBinding::Free() {
    if (m_module) FreeLibrary(m_module);
    m_module = nullptr;
    // Cleared along with the handle, as the old addresses would point into unloaded code.
    UnzipToPath = nullptr;
    UnzipToMemory = nullptr;
    UnzipToFile = nullptr;
}

// Never destroyed: the library must not be freed after the platform's own
// objects are gone at exit.
CZipBinding& GetZipLibrary() {
    static CZipBinding* binding = new CZipBinding;
    return *binding;
}

BOOL BindZipLibrary() { return GetZipLibrary().Load(u"vellzip.dll", TRUE); }

void UnbindZipLibrary() { GetZipLibrary().Free(); }
