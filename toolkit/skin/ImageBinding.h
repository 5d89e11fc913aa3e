// ImageBinding.h: the process-wide binding of vellimg.so (the image library,
// loaded by name). The frame binds it at start-up and the application frees
// it at exit; a loader that finds it unbound binds it for its own call
// (CImageLibraryUse).
#pragma once

#include "kernel/WinTypes.h"
#include "vellimg/VellImg.h"

struct ImageLibraryExports {
    PFN_LoadImg LoadImg = nullptr;
    PFN_DecodeImg DecodeImg = nullptr;
    PFN_LoadImgResize LoadImgResize = nullptr;
    PFN_DecodeImgResize DecodeImgResize = nullptr;
    PFN_LoadCxImage LoadCxImage = nullptr;
    PFN_ResizeCxImage ResizeCxImage = nullptr;
    PFN_DrawCxImage DrawCxImage = nullptr;
    PFN_GetCxImageSize GetCxImageSize = nullptr;
    PFN_FreeCxImage FreeCxImage = nullptr;
    PFN_DecodeCxImage DecodeCxImage = nullptr;
    PFN_CopyCxImage CopyCxImage = nullptr;
};

// Loads LoadLibrary("vellimg.dll") unless loaded and looks every export up
// again, in the order of ImageLibraryExports. Each failure shows a message
// box with caption "Error": "VellImg.dll not found!" (and every export
// cleared), or "<export> not found!" for each missing export. TRUE when the
// library is loaded.
BOOL BindImageLibrary();
// The message box of a library or an export that is not there: "<what> not
// found!", caption "Error" (texts 2069 and 2070, translated).
void TellLibraryMissing(LPCTSTR what);
// Frees the library and clears every export.
void UnbindImageLibrary();
BOOL IsImageLibraryBound();
// The exports as bound now (null ones when not bound).
ImageLibraryExports GetImageLibrary();

// Binds the library for the lifetime of the object when it is not bound, and
// frees that binding again.
class CImageLibraryUse {
public:
    CImageLibraryUse() : m_own(!IsImageLibraryBound() && BindImageLibrary()) {}
    ~CImageLibraryUse() {
        if (m_own) UnbindImageLibrary();
    }
    CImageLibraryUse(const CImageLibraryUse&) = delete;
    CImageLibraryUse& operator=(const CImageLibraryUse&) = delete;
    ImageLibraryExports Exports() const { return GetImageLibrary(); }

private:
    bool m_own;
};
