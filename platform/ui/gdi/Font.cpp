// Font.cpp: finding faces with fontconfig, sizing and rendering them with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include "gdi/Font.h"
#include "gdi/FontFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "gdi/Gdi.h"
#include "kernel/Utf.h"

namespace vell {

namespace {

// FreeType wants face creation and destruction serialised per library, and
// fontconfig is not thread-safe either: both go under this lock. Rendering
// runs under each font's own lock.
std::mutex g_ftLock;
// Both handles stay null until InitLocked first runs and are touched only with g_ftLock held.
// g_lib is kept for the life of the process, since cached fonts hold faces made from it.
FT_Library g_lib = nullptr;
FcConfig* g_fc = nullptr;

// Used when fontconfig finds nothing at all (no configuration, no fonts).
const char* const kLastResortFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// fontconfig keeps its data behind encoded offsets that leak checkers cannot
// follow: hand everything back at exit so that the sanitizer runs stay clean.
void ReleaseFontconfig() {
    std::lock_guard<std::mutex> g(g_ftLock);
    // With g_fc back at null, FindFace answers false instead of reading a destroyed configuration.
    if (g_fc) FcConfigDestroy(g_fc);
    g_fc = nullptr;
    FcFini();
}

// The caller must hold g_ftLock. True means only that FreeType is ready: fontconfig may still have
// failed to load, so code that needs it tests g_fc as well, while Realize can go on to the
// last-resort files.
bool InitLocked() {
    if (!g_lib && FT_Init_FreeType(&g_lib) != 0) {
        g_lib = nullptr;
        return false;
    }
    if (!g_fc) {
        g_fc = FcInitLoadConfigAndFonts();
        std::atexit(ReleaseFontconfig);
    }
    return true;
}

// A face as fontconfig describes it. The weight is on fontconfig's own scale (FC_WEIGHT_*), not
// the 100 to 1000 of LOGFONT, so it may only be compared with FC_WEIGHT constants.
struct Match {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Only the file name is required; a missing index, weight or slant keeps the default in Match. The
// path is copied because the string belongs to the pattern, which the callers destroy right
// afterwards.
bool FromPattern(FcPattern* p, Match* m) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    m->path = reinterpret_cast<const char*>(file);
    int v = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &v) == FcResultMatch) m->index = v;
    if (FcPatternGetInteger(p, FC_WEIGHT, 0, &v) == FcResultMatch) m->weight = v;
    if (FcPatternGetInteger(p, FC_SLANT, 0, &v) == FcResultMatch) m->slant = v;
    return true;
}

// The installed face closest to a name, weight and slant; with c != 0 one
// that has that character.
bool FindFace(const std::string& family, int weight, bool italic, char32_t c, Match* m) {
    if (!g_fc) return false;
    FcPattern* pat = FcPatternCreate();
    // FallbackFor passes an empty name, which leaves the default sans as the only family asked
    // for.
    if (!family.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Names the system uses (Tahoma and friends) are not installed here: let
    // them fall to the default sans rather than to whatever sorts first.
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Open refuses faces that are not scalable, so ask for scalable ones from the start.
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (c) {
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, FcChar32(c));
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        // The pattern holds its own reference to the set, so ours is dropped here.
        FcCharSetDestroy(cs);
    }
    // fontconfig expects both substitutions before a match or sort: the first applies the
    // configuration's rules and aliases, the second fills in the properties still unset.
    FcConfigSubstitute(g_fc, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    bool ok = false;
    if (c) {
        // The best match need not have the character: walk the sorted list.
        FcResult res;
        FcFontSet* set = FcFontSort(g_fc, pat, FcFalse, nullptr, &res);
        if (set) {
            // The list runs from the closest face to the farthest, so the first one with the
            // character wins. If none has it, ok stays false.
            for (int i = 0; i < set->nfont && !ok; ++i) {
                FcCharSet* fcs = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fcs) == FcResultMatch &&
                    FcCharSetHasChar(fcs, FcChar32(c)))
                    ok = FromPattern(set->fonts[i], m);
            }
            FcFontSetDestroy(set);
        }
    } else {
        FcResult res;
        FcPattern* found = FcFontMatch(g_fc, pat, &res);
        if (found) {
            ok = FromPattern(found, m);
            FcPatternDestroy(found);
        }
    }
    FcPatternDestroy(pat);
    return ok;
}

// Changes only A to Z. The bytes of multi-byte UTF-8 characters lie outside that range, so a
// non-ASCII name survives intact.
std::string LowerAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

// Realized fonts by look, guarded by g_ftLock. The map is allocated once and never deleted, so no
// font is destroyed during static destruction at exit.
std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static auto* m = new std::map<std::string, std::shared_ptr<Font>>;
    return *m;
}

// fontconfig's answers by family, weight and slant. Every size of a family
// asks the same question, and the answer changes only when a file is added.
std::map<std::string, std::optional<Match>>& Matches() {
    static auto* m = new std::map<std::string, std::optional<Match>>;
    return *m;
}

// Asks fontconfig once per family, weight and slant, under a key such as "Arial|400|r". A failed
// search is stored as nullopt, so it is not repeated either. The caller must hold g_ftLock, which
// guards the map.
bool FindFaceOnce(const std::string& family, int weight, bool italic, Match* m) {
    std::string key = family + "|" + std::to_string(weight) + "|" + (italic ? "i" : "r");
    auto& matches = Matches();
    auto it = matches.find(key);
    if (it == matches.end()) {
        Match found;
        it = matches.emplace(key, FindFace(family, weight, italic, 0, &found) ? std::optional<Match>(found)
                                                                               : std::nullopt).first;
    }
    if (!it->second) return false;
    *m = *it->second;
    return true;
}

}  // namespace

// The FreeType side of a font. It is created only at the point in Open where nothing can fail any
// more, so a null impl_ means a font without a face.
struct Font::Impl {
    std::shared_ptr<FontFile> file;  // outlives the face, which reads it
    FT_Face face = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
};

// The face is closed in the body, while impl_ still holds the file it reads. This takes g_ftLock,
// so a font with a face must not lose its last reference while that lock is held; one whose Open
// failed has no impl_ and may be dropped under it.
Font::~Font() {
    if (impl_ && impl_->face) {
        std::lock_guard<std::mutex> g(g_ftLock);
        FT_Done_Face(impl_->face);
    }
}

void Font::Prepare() {
    std::lock_guard<std::mutex> g(g_ftLock);
    InitLocked();
}

bool Font::AddFontFile(const std::string& path) {
    std::lock_guard<std::mutex> g(g_ftLock);
    if (!InitLocked() || !g_fc) return false;
    // The new file may be a better answer to any earlier question, including the failed ones.
    // Fonts already in Cache() keep the face they were opened with.
    Matches().clear();
    return FcConfigAppFontAddFile(g_fc, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

std::vector<std::u16string> Font::Families() {
    std::vector<std::u16string> names;
    {
        std::lock_guard<std::mutex> g(g_ftLock);
        if (!InitLocked() || !g_fc) return names;
        FcPattern* pat = FcPatternCreate();
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // The argument list is variadic and ends at a null pointer, so the null must be passed as
        // a real char pointer.
        FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(g_fc, pat, wanted);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                // A face with names in several languages lists its first (its own) name.
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                    names.push_back(FromUtf8(reinterpret_cast<const char*>(family)));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(wanted);
        FcPatternDestroy(pat);
    }
    // Sorting works on copied names and needs no lock. Names equal but for case end up side by
    // side, and the comparison of the raw names then gives them a fixed order. Identical names
    // become neighbours, which std::unique relies on.
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        auto fold = [](std::u16string s) {
            for (char16_t& c : s)
                if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
            return s;
        };
        const std::u16string fa = fold(a), fb = fold(b);
        return fa != fb ? fa < fb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::shared_ptr<Font> Font::Realize(const tagLOGFONTW& lf, int dpi) {
    std::u16string face16;
    // The name may fill the whole array without a terminator, so the length bounds the loop too.
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face16.push_back(lf.lfFaceName[i]);
    std::string face = ToUtf8(face16);
    // Zero or less means no preference and becomes 400.
    int weight = lf.lfWeight <= 0 ? 400 : std::min<int>(lf.lfWeight, 1000);
    bool bold = weight >= 600;
    bool italic = lf.lfItalic != 0;
    bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
    int height = lf.lfHeight;
    // Eight points in pixels, negative because it is an em height: at 96 dpi MulDiv gives 11, so
    // the height becomes -11.
    if (height == 0) height = -MulDiv(8, dpi > 0 ? dpi : 96, 72);  // the device's default size
    // A height beyond any screen is clamped rather than rendered.
    height = std::clamp(height, -1000, 1000);

    // For example "arial|400|r|-13|a". The dpi is not part of the key because it matters only for
    // height 0, already resolved above. Weight counts only as bold or not, so requests for 600 and
    // 900 share the font that the first of them realized.
    std::string key = LowerAscii(face) + "|" + std::to_string(bold ? 700 : 400) + "|" + (italic ? "i" : "r") + "|" +
                      std::to_string(height) + "|" + (mono ? "m" : "a");
    // Held until the font is in the cache, so two threads asking for the same look get one object.
    // Open and FindFaceOnce need the lock as well.
    std::lock_guard<std::mutex> g(g_ftLock);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    std::shared_ptr<Font> font(new Font);
    // The request is kept for FallbackFor, which searches again with the same weight and slant.
    // mono_ must be set before Open, which may already render a glyph.
    font->requestWeight_ = weight;
    font->requestItalic_ = italic;
    font->mono_ = mono;
    bool opened = false;
    if (InitLocked()) {
        Match m;
        std::vector<Match> candidates;
        if (FindFaceOnce(face, weight, italic, &m)) candidates.push_back(m);
        for (const char* p : kLastResortFonts) candidates.push_back(Match{p, 0, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN});
        for (const Match& c : candidates) {
            // Bold and slant are imitated only where the face lacks them: a regular face for a
            // bold request is emboldened, while a demibold one is used as it is. An oblique face
            // counts as italic enough.
            bool synthBold = bold && c.weight < FC_WEIGHT_DEMIBOLD;
            bool synthItalic = italic && c.slant == FC_SLANT_ROMAN;
            bool cell = height > 0;
            // A height of -16 goes in as an em of 1024 in 26.6 units. A positive height passes 0
            // instead, and Open works out the em from the cell.
            if (font->Open(c.path, c.index, cell ? 0 : -height * 64, cell, cell ? height : 0, synthBold, synthItalic,
                           mono)) {
                opened = true;
                break;
            }
        }
    }
    if (!opened) {
        // No face at all: a font with metrics and empty glyphs keeps layout working.
        int h = height > 0 ? height : -height;
        // A height of 16 gives ascent 13, descent 3 and average width 8. impl_ stays null, so
        // GlyphLocked returns the empty glyph for every character.
        font->ascent_ = h - h / 5;
        font->descent_ = h / 5;
        font->aveCharWidth_ = std::max(1, h / 2);
        font->maxCharWidth_ = h;
    }
    font->weight_ = bold ? 700 : 400;
    font->italic_ = italic;
    cache.emplace(key, font);
    return font;
}

// Opens a face and fills in the metrics, all in pixels. The caller holds g_ftLock and has g_lib
// ready. Every failure returns before a member is changed, so Realize can try the next candidate
// on the same object.
bool Font::Open(const std::string& path, int index, int em26_6, bool cellHeight, int cellPixels, bool synthBold,
                bool synthItalic, bool mono) {
    std::shared_ptr<FontFile> file = FontFile::Open(path);
    if (!file) return false;
    FT_Face face = nullptr;
    // FreeType reads the face from this memory without copying it, which is why the file is stored
    // beside the face below.
    if (FT_New_Memory_Face(g_lib, file->Data(), FT_Long(file->Size()), index, &face) != 0) return false;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return false;
    }
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    // FreeType's descender is negative below the baseline; here both parts count as positive.
    double winAscent = face->ascender, winDescent = -face->descender;
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable Windows metrics the
    // face's own ascender and descender stand.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 0.8;
        winDescent = upem * 0.2;
    }
    // Scales the em so that ascent plus descent fill the cell. With 2048 units per em, 1900 up and
    // 500 down, a cell of 20 gives 20 * 2048 / 2400 * 64 = 1092, an em of about 17.06 pixels.
    if (cellHeight) em26_6 = int(std::lround(cellPixels * upem / (winAscent + winDescent) * 64.0));
    // At least one pixel, so that a tiny or zero request still gives a usable size.
    em26_6 = std::max(em26_6, 64);
    // At 72 dpi a point is a pixel, so the em size can be passed as it is.
    if (FT_Set_Char_Size(face, 0, em26_6, 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    const double scale = em26_6 / 64.0 / upem;
    ascent_ = int(std::lround(winAscent * scale));
    descent_ = int(std::lround(winDescent * scale));
    // Rounding both parts could miss the requested cell by a pixel (15.5 and 4.5 would make 21),
    // so the descent takes what the ascent leaves.
    if (cellHeight) descent_ = cellPixels - ascent_;
    if (descent_ < 0) descent_ = 0;
    internalLeading_ = std::max(0, int(std::lround(Height() - em26_6 / 64.0)));
    if (hhea) {
        // The Windows cell may already cover part of the line gap, and only the rest is external.
        // With a gap of 200, a cell of 2400 and hhea metrics of 1900 and -400, 200 - (2400 - 2300)
        // leaves 100 units.
        double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
        externalLeading_ = std::max(0, int(std::lround(gap * scale)));
    }
    maxCharWidth_ = std::max(1, int(std::lround(face->max_advance_width * scale)));
    // The position is negative below the baseline in FreeType, so the sign is turned. At least one
    // pixel keeps the line off the baseline.
    underlinePos_ = std::max(1, int(std::lround(-face->underline_position * scale)));
    underlineThick_ = std::max(1, int(std::lround(face->underline_thickness * scale)));
    // The final em, not the requested height: FallbackFor opens its faces with it, so their em
    // matches even when this font was asked for by cell height.
    requestPixels_ = em26_6;
    family_ = FromUtf8(face->family_name ? face->family_name : "");
    path_ = path;

    impl_ = std::make_unique<Impl>();
    impl_->file = std::move(file);
    impl_->face = face;
    impl_->synthBold = synthBold;
    impl_->synthItalic = synthItalic;
    // Embedded bitmaps are skipped so that glyphs come from outlines, the only form that can be
    // slanted or emboldened. The hinting target matches the render mode chosen in RenderLocked.
    impl_->loadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);

    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
        aveCharWidth_ = std::max(1, int(std::lround(os2->xAvgCharWidth * scale)));
    } else {
        unsigned xi = FT_Get_Char_Index(face, 'x');
        // Works only now that impl_ is set. The font is not yet shared with other threads, so its
        // lock_ is not needed. Without an x the width is half the em: 1024 / 128 = 8 pixels.
        const Glyph* x = xi ? RenderLocked(xi) : nullptr;
        aveCharWidth_ = std::max(1, x ? x->advance : em26_6 / 128);
    }
    if (synthBold) {
        aveCharWidth_ += 1;
        maxCharWidth_ += 1;
    }
    return true;
}

// Renders a glyph once and keeps it. The caller holds lock_, since the face has a single glyph
// slot that the next load overwrites. A glyph that fails to load is kept too, empty and with
// advance 0, so the result is never null.
const Font::Glyph* Font::RenderLocked(unsigned index) {
    auto it = byIndex_.find(index);
    if (it != byIndex_.end()) return it->second.get();
    auto g = std::make_unique<Glyph>();
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, index, impl_->loadFlags) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (impl_->synthItalic) FT_GlyphSlot_Oblique(slot);
            if (impl_->synthBold) FT_GlyphSlot_Embolden(slot);
        }
        // Read after the emboldening, which can widen the advance. Adding 32 rounds 26.6 to the
        // nearest pixel: 544 (8.5 pixels) becomes 9, 538 becomes 8.
        g->advance = int((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g->left = slot->bitmap_left;
            g->top = slot->bitmap_top;
            g->width = int(bm.width);
            g->height = int(bm.rows);
            g->coverage.assign(size_t(g->width) * size_t(g->height), 0);
            for (int y = 0; y < g->height; ++y) {
                // With a negative pitch the rows are stored bottom up, so the top row is the last
                // in memory. The copy is always top down and without padding.
                const uint8_t* row = bm.buffer + (bm.pitch >= 0 ? y * bm.pitch : (g->height - 1 - y) * -bm.pitch);
                uint8_t* out = g->coverage.data() + size_t(y) * size_t(g->width);
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // One bit per pixel, highest bit first: x = 10 tests bit 0x20 of row[1].
                    for (int x = 0; x < g->width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                    for (int x = 0; x < g->width; ++x) out[x] = uint8_t(row[x] * 255 / levels);
                }
            }
        }
    }
    const Glyph* p = g.get();
    // The map owns glyphs through pointers, so growing it does not move them and handed-out
    // pointers stay valid.
    byIndex_.emplace(index, std::move(g));
    return p;
}

// Called with this font's lock_ held and takes g_ftLock inside it. Code holding g_ftLock must
// therefore never wait for a font's lock_, or the two could deadlock.
Font* Font::FallbackFor(char32_t c) {
    auto it = fallbacks_.find(c);
    if (it != fallbacks_.end()) return it->second.get();
    std::shared_ptr<Font> fb;
    {
        std::lock_guard<std::mutex> g(g_ftLock);
        Match m;
        // A match in this font's own file counts as no fall-back.
        if (FindFace("", requestWeight_, requestItalic_, c, &m) && m.path != path_) {
            // One fall-back object per face file and size.
            static auto* byFile = new std::map<std::string, std::shared_ptr<Font>>;
            // For example "<path>#0@1024a00": face 0, em 1024, anti-aliased, neither bold nor
            // italic. Fonts of different families share the object when all of these agree.
            std::string key = m.path + "#" + std::to_string(m.index) + "@" + std::to_string(requestPixels_) +
                              (mono_ ? "m" : "a") + std::to_string(requestWeight_ >= 600) + std::to_string(requestItalic_);
            auto f = byFile->find(key);
            if (f != byFile->end()) {
                fb = f->second;
            } else {
                std::shared_ptr<Font> nf(new Font);
                nf->mono_ = mono_;
                bool bold = requestWeight_ >= 600 && m.weight < FC_WEIGHT_DEMIBOLD;
                bool ital = requestItalic_ && m.slant == FC_SLANT_ROMAN;
                if (nf->Open(m.path, m.index, requestPixels_, false, 0, bold, ital, mono_)) {
                    fb = nf;
                    byFile->emplace(key, nf);
                }
            }
        }
    }
    // A null result is stored as well, so a character no face has is searched for only once per
    // font.
    fallbacks_.emplace(c, fb);
    return fb.get();
}

// byChar_ only borrows its glyphs: they belong to byIndex_ of this font or of a fall-back, which
// fallbacks_ keeps alive.
const Font::Glyph* Font::GlyphLocked(char32_t c) {
    auto it = byChar_.find(c);
    if (it != byChar_.end()) return it->second;
    const Glyph* g = nullptr;
    static const Glyph empty;
    // Control characters take no room; the layout handles tabs and breaks.
    if (!impl_ || c < 0x20 || c == 0x7F) return &empty;
    unsigned index = FT_Get_Char_Index(impl_->face, FT_ULong(c));
    // Index 0 is the glyph for missing characters, so another face is tried first.
    if (index == 0 && c >= 0x20) {
        if (Font* fb = FallbackFor(c)) {
            // Several fonts may share this fall-back, so its own lock guards its face and cache.
            // Only RenderLocked runs under it, which takes no further lock, so fall-backs do not
            // chain.
            std::lock_guard<std::mutex> l(fb->lock_);
            unsigned fi = FT_Get_Char_Index(fb->impl_->face, FT_ULong(c));
            if (fi) g = fb->RenderLocked(fi);
        }
    }
    // Without a usable fall-back, index 0 draws the face's own missing-character glyph.
    if (!g) g = RenderLocked(index);
    byChar_.emplace(c, g);
    return g;
}

void Font::GetGlyphs(const char32_t* text, size_t n, const Glyph** out) {
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < n; ++i) out[i] = GlyphLocked(text[i]);
}

int Font::Advance(char32_t c) {
    const Glyph* g = nullptr;
    GetGlyphs(&c, 1, &g);
    return g ? g->advance : 0;
}

// The font goes into no cache, so dropping the last reference closes its face.
std::shared_ptr<Font> Font::OpenForTests(const std::string& path, int emPixels) {
    std::lock_guard<std::mutex> g(g_ftLock);
    std::shared_ptr<Font> font(new Font);
    if (!InitLocked() || !font->Open(path, 0, emPixels * 64, false, 0, false, false, false)) return nullptr;
    return font;
}

const void* Font::FileForTests() const { return impl_ ? impl_->file.get() : nullptr; }

bool Font::FileOpenForTests(const std::string& path) { return FontFile::IsOpen(path); }

}  // namespace vell
