// CodePages.cpp: code page conversions over glibc's iconv.
//
// Windows-1252 (the system's ANSI code page) and UTF-8 are converted by our
// own code: they are by far the most common and must match the platform
// exactly (1252 keeps its five unassigned bytes as the C1 controls, as the
// platform does). Every other code page goes through iconv. Descriptors are
// kept in a small pool per code page and direction: a descriptor carries
// conversion state, so each conversion takes one out for itself and gives it
// back afterwards.
#include "kernel/CodePages.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <iconv.h>

#include "kernel/Utf.h"

namespace {

constexpr UINT kCp1252 = 1252;

// The iconv names to try for each code page, best first.
struct CodePageNames {
    UINT cp;
    const char* names[3];
};

constexpr CodePageNames kIconvCodePages[] = {
    {874, {"CP874", "TIS-620", nullptr}},
    {932, {"CP932", "SHIFT_JIS", nullptr}},
    {936, {"CP936", "GBK", nullptr}},
    {949, {"CP949", "UHC", nullptr}},
    {950, {"CP950", "BIG5", nullptr}},
    {1250, {"CP1250", "WINDOWS-1250", nullptr}},
    {1251, {"CP1251", "WINDOWS-1251", nullptr}},
    {1253, {"CP1253", "WINDOWS-1253", nullptr}},
    {1254, {"CP1254", "WINDOWS-1254", nullptr}},
    {1255, {"CP1255", "WINDOWS-1255", nullptr}},
    {1256, {"CP1256", "WINDOWS-1256", nullptr}},
    {1257, {"CP1257", "WINDOWS-1257", nullptr}},
    {1258, {"CP1258", "WINDOWS-1258", nullptr}},
    {1361, {"JOHAB", nullptr, nullptr}},
    // Code pages a user may type into a setting that takes a number.
    {437, {"CP437", nullptr, nullptr}},
    {850, {"CP850", nullptr, nullptr}},
    {852, {"CP852", nullptr, nullptr}},
    {866, {"CP866", nullptr, nullptr}},
    {20127, {"ASCII", nullptr, nullptr}},
    {20866, {"KOI8-R", nullptr, nullptr}},
    {21866, {"KOI8-U", nullptr, nullptr}},
    {28591, {"ISO-8859-1", nullptr, nullptr}},
    {28592, {"ISO-8859-2", nullptr, nullptr}},
    {28593, {"ISO-8859-3", nullptr, nullptr}},
    {28594, {"ISO-8859-4", nullptr, nullptr}},
    {28595, {"ISO-8859-5", nullptr, nullptr}},
    {28596, {"ISO-8859-6", nullptr, nullptr}},
    {28597, {"ISO-8859-7", nullptr, nullptr}},
    {28598, {"ISO-8859-8", nullptr, nullptr}},
    {28599, {"ISO-8859-9", nullptr, nullptr}},
    {28603, {"ISO-8859-13", nullptr, nullptr}},
    {28605, {"ISO-8859-15", nullptr, nullptr}},
    {51932, {"EUC-JP", nullptr, nullptr}},
    {51949, {"EUC-KR", nullptr, nullptr}},
    {54936, {"GB18030", nullptr, nullptr}},
};

const char* NativeUtf16() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

const CodePageNames* FindNames(UINT cp) {
    for (const CodePageNames& n : kIconvCodePages)
        if (n.cp == cp) return &n;
    return nullptr;
}

// Pool of iconv descriptors per code page and direction.
class IconvPool {
public:
    static IconvPool& Get() {
        static IconvPool* p = new IconvPool;  // never destroyed: conversions may run during exit
        return *p;
    }

    // A descriptor for cp (encode: UTF-16 -> cp), or (iconv_t)-1 when iconv lacks the code page.
    iconv_t Acquire(UINT cp, bool encode) {
        std::unique_lock<std::mutex> g(m_lock);
        Entry& e = m_entries[cp];
        if (!e.probed) {
            e.probed = true;
            if (const CodePageNames* n = FindNames(cp)) {
                for (const char* name : n->names) {
                    if (!name) break;
                    iconv_t cd = iconv_open(NativeUtf16(), name);
                    if (cd != (iconv_t)-1) {
                        e.name = name;
                        e.decoders.push_back(cd);
                        break;
                    }
                }
            }
        }
        if (!e.name) return (iconv_t)-1;
        std::vector<iconv_t>& free = encode ? e.encoders : e.decoders;
        if (!free.empty()) {
            iconv_t cd = free.back();
            free.pop_back();
            return cd;
        }
        const char* name = e.name;
        g.unlock();
        return encode ? iconv_open(name, NativeUtf16()) : iconv_open(NativeUtf16(), name);
    }

    void Release(UINT cp, bool encode, iconv_t cd) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        {
            std::lock_guard<std::mutex> g(m_lock);
            std::vector<iconv_t>& free = encode ? m_entries[cp].encoders : m_entries[cp].decoders;
            if (free.size() < kMaxIdle) {
                free.push_back(cd);
                return;
            }
        }
        iconv_close(cd);
    }

    bool Supports(UINT cp) {
        iconv_t cd = Acquire(cp, false);
        if (cd == (iconv_t)-1) return false;
        Release(cp, false, cd);
        return true;
    }

private:
    static constexpr size_t kMaxIdle = 4;
    struct Entry {
        bool probed = false;
        const char* name = nullptr;
        std::vector<iconv_t> decoders, encoders;
    };
    std::mutex m_lock;
    std::unordered_map<UINT, Entry> m_entries;
};

// One descriptor held for the length of a conversion.
class Converter {
public:
    Converter(UINT cp, bool encode) : m_cp(cp), m_encode(encode), m_cd(IconvPool::Get().Acquire(cp, encode)) {}
    ~Converter() {
        if (ok()) IconvPool::Get().Release(m_cp, m_encode, m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != (iconv_t)-1; }
    iconv_t cd() const { return m_cd; }

private:
    UINT m_cp;
    bool m_encode;
    iconv_t m_cd;
};

UINT ResolveCodePage(UINT cp) {
    switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP:
        return kCp1252;
    default:
        return cp;
    }
}

// ---- Windows-1252 -------------------------------------------------------------

// 0x80-0x9F; the five bytes that 1252 leaves unassigned stay the C1 controls.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void Decode1252(const unsigned char* p, size_t n, std::u16string& out) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = (p[i] >= 0x80 && p[i] < 0xA0) ? k1252High[p[i] - 0x80] : char16_t(p[i]);
}

int Encode1252Char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c) return 0x80 + i;
    return -1;
}

// ---- iconv ---------------------------------------------------------------------

// Decodes bytes with cd, appending to out; bad bytes become U+FFFD.
void DecodeIconv(iconv_t cd, const char* in, size_t n, std::u16string& out, bool& invalid) {
    size_t used = out.size();
    out.resize(used + n + 8);
    char* inp = const_cast<char*>(in);
    size_t inleft = n;
    auto put = [&](char16_t c) {
        if (used == out.size()) out.resize(out.size() * 2 + 8);
        out[used++] = c;
    };
    bool flushing = false;
    for (;;) {
        char* outp = reinterpret_cast<char*>(out.data() + used);
        size_t outleft = (out.size() - used) * sizeof(char16_t);
        size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &outleft) : iconv(cd, &inp, &inleft, &outp, &outleft);
        used = out.size() - outleft / sizeof(char16_t);
        if (r != (size_t)-1) {
            if (flushing) break;
            flushing = true;  // emit what a stateful decoder still holds (1255, 1258)
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 8);
        } else if (errno == EILSEQ && !flushing) {
            put(0xFFFD);
            invalid = true;
            ++inp;
            --inleft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {  // EINVAL: the input ends inside a character
            put(0xFFFD);
            invalid = true;
            inleft = 0;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (flushing) break;
        }
    }
    out.resize(used);
}

// Encodes UTF-16 with cd, appending to out; characters the code page lacks
// and lone surrogates become def.
void EncodeIconv(iconv_t cd, const char16_t* in, size_t n, std::string& out, std::string_view def, bool& usedDefault) {
    size_t used = out.size();
    out.resize(used + n * 2 + 8);
    char* inp = reinterpret_cast<char*>(const_cast<char16_t*>(in));
    size_t inleft = n * sizeof(char16_t);
    auto putDefault = [&]() {
        if (out.size() - used < def.size()) out.resize(out.size() * 2 + 8);
        memcpy(out.data() + used, def.data(), def.size());
        used += def.size();
        usedDefault = true;
    };
    bool flushing = false;
    for (;;) {
        char* outp = out.data() + used;
        size_t outleft = out.size() - used;
        size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &outleft) : iconv(cd, &inp, &inleft, &outp, &outleft);
        used = out.size() - outleft;
        if (r != (size_t)-1) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 8);
        } else if (errno == EILSEQ && !flushing) {
            const char16_t* at = reinterpret_cast<const char16_t*>(inp);
            size_t left = inleft / sizeof(char16_t);
            size_t skip = (left >= 2 && vell::IsHighSurrogate(at[0]) && vell::IsLowSurrogate(at[1])) ? 2 : 1;
            putDefault();
            inp += skip * sizeof(char16_t);
            inleft -= skip * sizeof(char16_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {  // EINVAL: a high surrogate at the very end
            putDefault();
            inleft = 0;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (flushing) break;
        }
    }
    out.resize(used);
}

// Johab: glibc reads the single byte 0x5C as the won sign, the platform as
// the backslash, and glibc cannot write the backslash at all. Single bytes
// below 0x80 are therefore ASCII, decoded here; only runs of double-byte
// characters go to iconv.
void DecodeJohab(iconv_t cd, const unsigned char* p, size_t n, std::u16string& out, bool& invalid) {
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            out += char16_t(p[i++]);
            continue;
        }
        size_t start = i;
        while (i < n && p[i] >= 0x80) i += 2;
        if (i > n) i = n;
        DecodeIconv(cd, reinterpret_cast<const char*>(p + start), i - start, out, invalid);
    }
}

// Decodes n bytes in code page cp; false for an unknown code page.
bool Decode(UINT cp, const char* in, size_t n, std::u16string& out, bool& invalid) {
    cp = ResolveCodePage(cp);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    out.clear();
    if (cp == kCp1252) {
        Decode1252(p, n, out);
        return true;
    }
    if (cp == CP_UTF8) {
        out = vell::FromUtf8(std::string_view(in, n), &invalid);
        return true;
    }
    Converter conv(cp, false);
    if (!conv.ok()) return false;
    size_t ascii = 0;
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    if (ascii == n) {  // plain ASCII reads the same in every code page we know
        out.assign(p, p + n);
        return true;
    }
    if (cp == 1361) DecodeJohab(conv.cd(), p, n, out, invalid);
    else DecodeIconv(conv.cd(), in, n, out, invalid);
    return true;
}

// Encodes n UTF-16 units into cp; false for an unknown code page.
bool Encode(UINT cp, const char16_t* in, size_t n, std::string_view def, std::string& out, bool& usedDefault,
            bool& invalid) {
    cp = ResolveCodePage(cp);
    out.clear();
    if (cp == CP_UTF8) {
        out = vell::ToUtf8(std::u16string_view(in, n), &invalid);
        return true;
    }
    if (cp == kCp1252) {
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            int b = Encode1252Char(in[i]);
            if (b >= 0) {
                out += char(b);
                continue;
            }
            if (vell::IsHighSurrogate(in[i]) && i + 1 < n && vell::IsLowSurrogate(in[i + 1])) ++i;
            out += def;
            usedDefault = true;
        }
        return true;
    }
    Converter conv(cp, true);
    if (!conv.ok()) return false;
    // ASCII is written by us (every code page here keeps it), the rest in runs by iconv.
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0x80) {
            out += char(in[i++]);
            continue;
        }
        size_t start = i;
        while (i < n && in[i] >= 0x80) ++i;
        EncodeIconv(conv.cd(), in + start, i - start, out, def, usedDefault);
    }
    return true;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    std::u16string out;
    bool invalid = false;
    if (!Decode(CodePage, lpMultiByteStr, n, out, invalid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (out.size() > size_t(INT_MAX)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (cchWideChar == 0) return int(out.size());
    if (out.size() > size_t(cchWideChar)) {
        // The platform fills the buffer as far as it goes and then fails.
        memcpy(lpWideCharStr, out.data(), size_t(cchWideChar) * sizeof(char16_t));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(lpWideCharStr, out.data(), out.size() * sizeof(char16_t));
    return int(out.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = cchWideChar == -1 ? std::u16string_view(lpWideCharStr).size() + 1 : size_t(cchWideChar);
    std::string_view def = "?";
    if (lpDefaultChar && lpDefaultChar[0]) def = std::string_view(lpDefaultChar, strnlen(lpDefaultChar, 2));
    std::string out;
    bool usedDefault = false, invalid = false;
    if (!Encode(CodePage, lpWideCharStr, n, def, out, usedDefault, invalid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (invalid && (dwFlags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    if (out.size() > size_t(INT_MAX)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (cbMultiByte == 0) return int(out.size());
    if (out.size() > size_t(cbMultiByte)) {
        memcpy(lpMultiByteStr, out.data(), size_t(cbMultiByte));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(lpMultiByteStr, out.data(), out.size());
    return int(out.size());
}

BOOL IsValidCodePage(UINT CodePage) {
    UINT cp = ResolveCodePage(CodePage);
    if (cp == kCp1252 || cp == CP_UTF8) return TRUE;
    return IconvPool::Get().Supports(cp) ? TRUE : FALSE;
}

UINT GetACP() { return kCp1252; }
UINT GetOEMCP() { return kCp1252; }

namespace vell {

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

UINT AnsiTextCodePage(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    return !ascii && IsValidUtf8(bytes) ? UINT(CP_UTF8) : UINT(CP_ACP);
}

std::u16string MultiByteToUtf16(UINT codePage, std::string_view bytes) {
    std::u16string out;
    bool invalid = false;
    if (!Decode(codePage, bytes.data(), bytes.size(), out, invalid)) out.clear();
    return out;
}

std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text, bool* usedDefault) {
    std::string out;
    bool used = false, invalid = false;
    if (!Encode(codePage, text.data(), text.size(), "?", out, used, invalid)) out.clear();
    if (usedDefault) *usedDefault = used;
    return out;
}

static std::u16string Utf16FromBytes(const void* data, size_t size, bool bigEndian) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::u16string out(size / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned a = p[2 * i], b = p[2 * i + 1];
        out[i] = char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return out;
}

std::u16string Utf16FromBytesLE(const void* data, size_t size) { return Utf16FromBytes(data, size, false); }
std::u16string Utf16FromBytesBE(const void* data, size_t size) { return Utf16FromBytes(data, size, true); }

std::string Utf16ToBytesLE(std::u16string_view text) {
    std::string out(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = char(text[i] & 0xFF);
        out[2 * i + 1] = char(text[i] >> 8);
    }
    return out;
}

}  // namespace vell
