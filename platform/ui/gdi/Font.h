// Font.h: a realized font: one face at one pixel size, with its metrics and
// a cache of rendered glyphs. Internal to platform/ui (exported for its tests).
//
// Fonts are found through fontconfig by face name, weight and slant, and
// rendered by FreeType with anti-aliasing (plain black-and-white for
// NONANTIALIASED_QUALITY). A positive LOGFONT height is the cell height
// (the face's Windows ascent + descent), a negative one the em height.
// Characters the face lacks come from a fall-back face that fontconfig finds
// for that character, at the same size. Realized fonts are shared by every
// HFONT with the same look and live until the process ends. Faces of one
// file at different sizes read one opened file (gdi/FontFile.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/WinTypes.h"

struct tagLOGFONTW;

namespace vell {

class VELL_API Font {
public:
    struct Glyph {
        int advance = 0;   // pixels to the next pen position
        int left = 0;      // bitmap's left edge from the pen position
        int top = 0;       // bitmap's top edge above the baseline
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;  // width x height, 0..255
    };

    // The realized font for a LOGFONT at the given dots per inch; never null
    // (the built-in fall-back is used when nothing else can be found).
    static std::shared_ptr<Font> Realize(const tagLOGFONTW& lf, int dpi);
    // Adds a font file to the faces fontconfig offers this process.
    static bool AddFontFile(const std::string& path);
    // Loads FreeType and the font configuration now rather than at the first font.
    static void Prepare();
    // The family names of the scalable faces fontconfig offers, each once,
    // ordered by name without regard to case (then by the names themselves).
    static std::vector<std::u16string> Families();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int InternalLeading() const { return internalLeading_; }
    int ExternalLeading() const { return externalLeading_; }
    int AveCharWidth() const { return aveCharWidth_; }
    int MaxCharWidth() const { return maxCharWidth_; }
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }
    int UnderlinePosition() const { return underlinePos_; }   // below the baseline
    int UnderlineThickness() const { return underlineThick_; }
    const std::u16string& FamilyName() const { return family_; }
    const std::string& FilePath() const { return path_; }

    // Glyphs of a run of code points, looked up under one lock. The
    // pointers stay valid for the font's life.
    void GetGlyphs(const char32_t* text, size_t n, const Glyph** out);
    // Advance of one code point.
    int Advance(char32_t c);

    // Test seams. A font over a face file at an em size in pixels, outside
    // the realized fonts so that a test can release it; null when the file
    // has no scalable face.
    static std::shared_ptr<Font> OpenForTests(const std::string& path, int emPixels);
    // The opened file the font's face reads (null without a face): fonts
    // over one file show the same one.
    const void* FileForTests() const;
    // Whether any face holds the file at a path open.
    static bool FileOpenForTests(const std::string& path);

private:
    Font() = default;
    bool Open(const std::string& path, int index, int emPixels26_6, bool cellHeight, int cellPixels,
              bool synthBold, bool synthItalic, bool mono);
    const Glyph* GlyphLocked(char32_t c);
    const Glyph* RenderLocked(unsigned glyphIndex);
    Font* FallbackFor(char32_t c);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::mutex lock_;
    std::unordered_map<char32_t, const Glyph*> byChar_;
    std::unordered_map<unsigned, std::unique_ptr<Glyph>> byIndex_;
    std::unordered_map<char32_t, std::shared_ptr<Font>> fallbacks_;

    int ascent_ = 0, descent_ = 0, internalLeading_ = 0, externalLeading_ = 0;
    int aveCharWidth_ = 0, maxCharWidth_ = 0, weight_ = 400;
    bool italic_ = false;
    int underlinePos_ = 1, underlineThick_ = 1;
    int requestPixels_ = 0;  // the em size in 26.6 for fall-backs
    int requestWeight_ = 400;
    bool requestItalic_ = false;
    bool mono_ = false;
    std::u16string family_;
    std::string path_;
};

}  // namespace vell
