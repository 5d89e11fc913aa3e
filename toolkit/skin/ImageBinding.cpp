// ImageBinding.cpp: binding vellimg.so. The frame's UI thread and the wait
// window's worker may both draw alpha pictures, so the binding's state is
// read and written under one lock; no message box runs while it is held.
#include "skin/ImageBinding.h"

#include <mutex>
#include <vector>

#include "controls/MessageBox.h"
#include "kernel/CString.h"
#include "kernel/Module.h"
#include "skincontrols/ToolkitResources.h"
#include "text/Translate.h"

namespace {

// Keeps one handle of the image library and a table of its exports, both guarded by this mutex.
// Binding loads the module once and fills the table, unbinding frees the module and clears it, and
// readers get a copy of the table, so they call the library without holding the lock. Such a copy
// points into the module and is good only while the library stays bound.
std::mutex g_lock;
HMODULE g_module = nullptr;
ImageLibraryExports g_exports;

template <class Fn>
void Resolve(HMODULE module, Fn& fn, const char* name, std::vector<const char*>& missing) {
    // A failed lookup stores null over any earlier address, and the loaders test for null before
    // they call.
    fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
    if (!fn) missing.push_back(name);
}

}  // namespace

void TellLibraryMissing(LPCTSTR what) {
    CString text;
    text.Format(Translate(IDS_LIBRARY_NOT_FOUND), what);
    MessageBox(nullptr, text, Translate(IDS_LIBRARY_ERROR_TITLE), MB_OK | MB_ICONERROR);
}

BOOL BindImageLibrary() {
    // Gathered under the lock and told after its scope has ended, since a message box could keep
    // other threads waiting.
    std::vector<const char*> missing;
    bool loaded = true;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_module) g_module = LoadLibrary(u"vellimg.dll");
        if (!g_module) {
            g_exports = ImageLibraryExports{};
            loaded = false;
        } else {
            ImageLibraryExports& e = g_exports;
            Resolve(g_module, e.LoadImg, "LoadImg", missing);
            Resolve(g_module, e.DecodeImg, "DecodeImg", missing);
            Resolve(g_module, e.LoadImgResize, "LoadImgResize", missing);
            Resolve(g_module, e.DecodeImgResize, "DecodeImgResize", missing);
            Resolve(g_module, e.LoadCxImage, "LoadCxImage", missing);
            Resolve(g_module, e.ResizeCxImage, "ResizeCxImage", missing);
            Resolve(g_module, e.DrawCxImage, "DrawCxImage", missing);
            Resolve(g_module, e.GetCxImageSize, "GetCxImageSize", missing);
            Resolve(g_module, e.FreeCxImage, "FreeCxImage", missing);
            Resolve(g_module, e.DecodeCxImage, "DecodeCxImage", missing);
            Resolve(g_module, e.CopyCxImage, "CopyCxImage", missing);
        }
    }
    if (!loaded) {
        TellLibraryMissing(u"VellImg.dll");
        return FALSE;
    }
    for (const char* name : missing) TellLibraryMissing(CString(name));
    // Missing exports do not change the result: with only CopyCxImage absent, one message appears
    // and the caller still gets TRUE.
    return TRUE;
}

void UnbindImageLibrary() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_module) FreeLibrary(g_module);
    g_module = nullptr;
    g_exports = ImageLibraryExports{};
}

BOOL IsImageLibraryBound() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_module != nullptr;
}

ImageLibraryExports GetImageLibrary() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_exports;
}
