// ZipBinding.h: a binding of vellzip.so (the unzip library, loaded by name)
// and the process-wide binding that LoadImageFromZip uses for each call.
//
// The application holds a second binding of its own (CSkinApp::LoadZipLibrary)
// for the skin sources, the layout and the image cache, loaded as long as a
// packaged skin is; both count as references of the one loaded library, so
// the archive the library holds open stays open between the calls of both.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "vellzip/VellZip.h"

class CZipBinding {
public:
    CZipBinding() = default;
    ~CZipBinding() { Free(); }
    CZipBinding(const CZipBinding&) = delete;
    CZipBinding& operator=(const CZipBinding&) = delete;

    // Loads the library at path (LoadLibrary's rules) unless loaded, then
    // looks the exports up again. A library that cannot be loaded shows the
    // message box "VellZip.dll not found!" (caption "Error") when told to; a
    // missing export leaves its pointer null. TRUE when loaded.
    BOOL Load(LPCTSTR path, BOOL tellMissing);
    // Frees the library and clears the handle and the exports.
    void Free();
    BOOL IsLoaded() const { return m_module != nullptr; }

    PFN_UnzipToPath UnzipToPath = nullptr;
    PFN_UnzipToMemory UnzipToMemory = nullptr;
    PFN_UnzipToFile UnzipToFile = nullptr;

private:
    HMODULE m_module = nullptr;
};

// The process-wide binding: LoadLibrary("vellzip.dll") by bare name, with the
// message when it is missing; UnzipToPath and UnzipToMemory.
BOOL BindZipLibrary();
void UnbindZipLibrary();
CZipBinding& GetZipLibrary();
