// ImageLoaders.cpp: skin pictures from files, packages and memory.
#include "skin/ImageLoaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernel/CString.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "skin/ImageBinding.h"
#include "skin/SkinBitmap.h"
#include "skin/ZipBinding.h"
#include "user/WinUser.h"

namespace {

// Decodes through the image library bound for the call: plain pictures
// through decode (natural size) or decodeResized (the size asked for), alpha
// pictures through decodeAlpha.
template <class Plain, class Resized, class Alpha>
CSkinBitmap* Decode(HWND window, COLORREF colour, int width, int height, Plain decode, Resized decodeResized,
                    Alpha decodeAlpha) {
    // Lives until the function returns, so the module stays loaded for the decoding below. A
    // binding that already existed is left in place afterwards.
    CImageLibraryUse use;
    const ImageLibraryExports lib = use.Exports();
    HDC dc = GetDC(window);
    auto* bitmap = new CSkinBitmap;
    if (colour != SKIN_COLOR_ALPHA) {
        HBITMAP handle = nullptr;
        int w = 0, h = 0;
        BOOL ok = FALSE;
        // One side of -1 is enough for the natural size: 100 x -1 ignores the 100.
        if (width == -1 || height == -1) {
            ok = decode(lib, dc, &handle, &w, &h);
        } else {
            ok = decodeResized(lib, dc, &handle, width, height);
            // The resized decoders report no size back, so the size asked for is recorded as the
            // picture's.
            w = width;
            h = height;
        }
        if (ok && handle) {
            bitmap->m_hBitmap = handle;
            bitmap->m_width = w;
            bitmap->m_height = h;
            bitmap->m_valid = TRUE;
        }
    } else if (HCXIMAGE image = decodeAlpha(lib)) {
        int w = 0, h = 0;
        // Without this export the alpha picture is still kept, with a size of 0 x 0.
        if (lib.GetCxImageSize) lib.GetCxImageSize(image, &w, &h);
        bitmap->m_hAlphaImage = image;
        bitmap->m_width = w;
        bitmap->m_height = h;
        bitmap->m_valid = TRUE;
    }
    // Released before the validity test, so success and failure both give the device context back.
    ReleaseDC(window, dc);
    if (!bitmap->m_valid) {
        delete bitmap;
        return nullptr;
    }
    // The decoders are not told the key colour; it is only noted on the record.
    bitmap->m_transparentColor = colour;
    return bitmap;
}

// The picture of data decoded; the memory stays the caller's.
CSkinBitmap* DecodeMemory(const void* data, DWORD size, int type, HWND window, COLORREF colour, int width,
                          int height) {
    // Each decoder tests its export first, so a library that lacks one gives a failed decode
    // instead of a call through null.
    return Decode(
        window, colour, width, height,
        [&](const ImageLibraryExports& lib, HDC dc, HBITMAP* out, int* w, int* h) {
            return lib.DecodeImg && lib.DecodeImg(data, size, type, dc, out, w, h);
        },
        [&](const ImageLibraryExports& lib, HDC dc, HBITMAP* out, int w, int h) {
            return lib.DecodeImgResize && lib.DecodeImgResize(data, size, type, dc, out, w, h);
        },
        [&](const ImageLibraryExports& lib) { return lib.DecodeCxImage ? lib.DecodeCxImage(data, size, type) : nullptr; });
}

bool FitsACover(const vellimg::PictureHeader& header) {
    // The product is taken in 64 bits, because 65536 x 65536 would wrap to 0 in 32. 4096 x 4096 is
    // exactly the budget and passes this test; 8192 x 8192 is four times as much and fails.
    return header.kind != vellimg::PictureKind::Unknown && vellimg::AcceptableSize(header.width, header.height) &&
           uint64_t(header.width) * uint64_t(header.height) <= COVER_PICTURE_BUDGET_PIXELS;
}

}  // namespace

int PictureTypeOf(LPCTSTR name) {
    // The dot is not looked at: "photo.jpeg" ends in "peg" and gives 0, while a bare "png" gives
    // 1.
    CString ending = CString(name).Right(3);
    ending.MakeLower();
    if (ending == u"png") return 1;
    if (ending == u"jpg") return 2;
    if (ending == u"bmp") return 3;
    if (ending == u"gif") return 4;
    return 0;
}

CSkinBitmap* LoadImageFile(LPCTSTR path, HWND window, COLORREF colour, int width, int height) {
    const CString p(path);
    if (p.IsEmpty() || p.Right(1) == u"/" || p.Right(1) == u"\\") return nullptr;
    return Decode(
        window, colour, width, height,
        [&](const ImageLibraryExports& lib, HDC dc, HBITMAP* out, int* w, int* h) {
            return lib.LoadImg && lib.LoadImg(p, dc, out, w, h);
        },
        [&](const ImageLibraryExports& lib, HDC dc, HBITMAP* out, int w, int h) {
            return lib.LoadImgResize && lib.LoadImgResize(p, dc, out, w, h);
        },
        [&](const ImageLibraryExports& lib) { return lib.LoadCxImage ? lib.LoadCxImage(p) : nullptr; });
}

void* UnzipPicture(LPCTSTR package, LPCTSTR entry, DWORD& size) {
    // The limit is put aside because size is cleared next, so that the early returns report 0.
    const DWORD cap = size;
    size = 0;
    // Unsupported endings and missing packages are turned away before the zip library is bound.
    if (PictureTypeOf(entry) == 0 || GetFileAttributes(package) == INVALID_FILE_ATTRIBUTES) return nullptr;
    CString name(entry);
    // The library is asked with forward slashes: "img\back.png" becomes "img/back.png".
    name.Replace(u'\\', u'/');
    // Only a binding made by this call is undone below; one that was already there stays for its
    // other users.
    const bool ownBinding = !GetZipLibrary().IsLoaded();
    if (ownBinding && !BindZipLibrary()) return nullptr;
    size = cap;
    void* data = GetZipLibrary().UnzipToMemory ? GetZipLibrary().UnzipToMemory(package, name, &size) : nullptr;
    if (ownBinding) UnbindZipLibrary();
    return data;
}

CSkinBitmap* LoadImageFromZip(LPCTSTR package, LPCTSTR entry, HWND window, COLORREF colour, int width, int height) {
    DWORD size = 0;  // as much as the library hands out
    void* data = UnzipPicture(package, entry, size);
    if (!data) return nullptr;
    const int type = PictureTypeOf(entry);
    CSkinBitmap* bitmap = DecodeMemory(data, size, type, window, colour, width, height);
    // The unpacked bytes belong to this function and are freed whether or not they gave a picture.
    std::free(data);
    return bitmap;
}

CSkinBitmap* LoadImageFromMemory(const void* data, size_t size, int type, HWND window, COLORREF colour, int width,
                                 int height) {
    // The decoders take a 32-bit size; a larger one would be cut by the cast, 0x100000001 to 1.
    if (!data || size == 0 || size > 0xFFFFFFFFu) return nullptr;
    return DecodeMemory(data, DWORD(size), type, window, colour, width, height);
}

vellimg::PictureHeader PictureHeaderOfFile(LPCTSTR path) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    // The header reader asks for pieces by offset, and each request sets the file position itself.
    // A failed seek or read answers 0 bytes.
    const vellimg::PictureHeader header = vellimg::ReadPictureHeader([file](uint64_t offset, void* out, size_t n) {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(offset);
        DWORD read = 0;
        // An offset above INT64_MAX would turn negative in the signed file position, and a count
        // above 32 bits would be cut.
        if (offset > uint64_t(INT64_MAX) || n > 0xFFFFFFFFu || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
            !ReadFile(file, out, DWORD(n), &read, nullptr))
            return size_t(0);
        return size_t(read);
    });
    CloseHandle(file);
    return header;
}

vellimg::PictureHeader PictureHeaderOfMemory(const void* data, size_t size) {
    return vellimg::ReadPictureHeader([data, size](uint64_t offset, void* out, size_t n) {
        if (!data || offset >= size) return size_t(0);
        // Cuts the request to what is left: 16 bytes asked at offset 8 of 10 give 2.
        n = std::min<size_t>(n, size_t(size - offset));
        std::memcpy(out, static_cast<const uint8_t*>(data) + offset, n);
        return n;
    });
}

CSkinBitmap* LoadCoverFile(LPCTSTR path, HWND window, int width, int height) {
    // The header is judged before the full decode, so an oversized picture is refused before its
    // pixels take memory.
    if (!FitsACover(PictureHeaderOfFile(path))) return nullptr;
    return LoadImageFile(path, window, SKIN_COLOR_NONE, width, height);
}

CSkinBitmap* LoadCoverFromMemory(const void* data, size_t size, int type, HWND window, int width, int height) {
    if (!FitsACover(PictureHeaderOfMemory(data, size))) return nullptr;
    return LoadImageFromMemory(data, size, type, window, SKIN_COLOR_NONE, width, height);
}
