// TextLayout.cpp: breaking DrawText's text into measured lines.
#include "gdi/TextLayout.h"

#include <algorithm>
#include <climits>

#include "gdi/Gdi.h"

namespace vell {

namespace {

// The code point at text[at], at moved past it; a lone surrogate is U+FFFD.
char32_t DecodeAt(const char16_t* text, size_t n, size_t& at) {
    char32_t c = text[at++];
    if (c >= 0xD800 && c <= 0xDBFF && at < n && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[at++]) - 0xDC00);
    return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

}  // namespace

TextLayout::TextLayout(Font& font, UINT format) : font_(font), format_(format) {
    int chars = 8;
    if ((format & DT_TABSTOP) && ((format >> 8) & 0xFF)) chars = int((format >> 8) & 0xFF);
    tabWidth_ = std::max(1, font.AveCharWidth() * chars);
}

void TextLayout::Measure(Line& line) {
    size_t n = line.text.size();
    std::vector<const Font::Glyph*> glyphs(n);
    if (n) font_.GetGlyphs(line.text.data(), n, glyphs.data());
    line.x.resize(n);
    int x = 0;
    bool expand = format_ & DT_EXPANDTABS;
    for (size_t i = 0; i < n; ++i) {
        line.x[i] = x;
        if (line.text[i] == U'\t') {
            x = expand ? (x / tabWidth_ + 1) * tabWidth_ : x + font_.Advance(U' ');
        } else {
            x += glyphs[i]->advance;
        }
    }
    line.width = x;
}

void TextLayout::Ellipsize(Line& line, int maxWidth) {
    if (line.width <= maxWidth) return;
    const std::u32string dots = U"...";
    int dotsWidth = 3 * font_.Advance(U'.');
    size_t keep = line.text.size();
    auto widthOf = [&](size_t k) { return k < line.text.size() ? line.x[k] : line.width; };
    while (keep > 0 && widthOf(keep) > maxWidth - dotsWidth) --keep;
    line.text = line.text.substr(0, keep) + dots;
    if (line.underline >= int(keep)) line.underline = -1;
    Measure(line);
}

void TextLayout::AddHardLine(std::u32string text, int underline, int maxWidth) {
    bool wrap = (format_ & DT_WORDBREAK) && !(format_ & DT_SINGLELINE);
    Line whole;
    whole.text = std::move(text);
    whole.underline = underline;
    Measure(whole);
    if (!wrap || whole.width <= maxWidth) {
        lines_.push_back(std::move(whole));
        return;
    }
    const std::u32string& t = whole.text;
    size_t n = t.size();
    size_t start = 0;
    auto isBlank = [](char32_t c) { return c == U' ' || c == U'\t'; };
    while (start < n) {
        // Widths measured from the start of this piece.
        int base = whole.x[start];
        auto widthTo = [&](size_t end) { return (end < n ? whole.x[end] : whole.width) - base; };
        size_t end = start;
        size_t lastBreak = std::string::npos;  // end of the text before a blank run
        while (end < n) {
            if (isBlank(t[end])) {
                if (end > start) lastBreak = end;
                ++end;
                continue;
            }
            if (widthTo(end + 1) > maxWidth) break;
            ++end;
        }
        size_t lineEnd, next;
        if (end >= n) {
            lineEnd = n;
            next = n;
        } else if (lastBreak != std::string::npos && lastBreak > start) {
            lineEnd = lastBreak;
            next = lastBreak;
        } else if (format_ & DT_EDITCONTROL) {
            lineEnd = std::max(end, start + 1);
            next = lineEnd;
        } else {
            // A word wider than the rectangle stays whole.
            lineEnd = end;
            while (lineEnd < n && !isBlank(t[lineEnd])) ++lineEnd;
            next = lineEnd;
        }
        // Blanks at the end of a broken line and at the start of the next one vanish.
        size_t trimmed = lineEnd;
        while (trimmed > start && isBlank(t[trimmed - 1])) --trimmed;
        while (next < n && isBlank(t[next])) ++next;
        Line piece;
        piece.text = t.substr(start, trimmed - start);
        if (whole.underline >= int(start) && whole.underline < int(trimmed)) piece.underline = whole.underline - int(start);
        Measure(piece);
        lines_.push_back(std::move(piece));
        start = next;
    }
}

void TextLayout::Build(const char16_t* text, size_t n, int maxWidth, int visibleWidth) {
    lines_.clear();
    bool prefix = !(format_ & DT_NOPREFIX);
    bool single = format_ & DT_SINGLELINE;
    // A line that cannot wrap is laid out only as far as it can show: past
    // the visible width, or past the rectangle when it ends in an ellipsis,
    // no character changes what is drawn.
    const bool wraps = (format_ & DT_WORDBREAK) && !single;
    int cut = wraps ? INT_MAX : visibleWidth;
    if (!wraps && (format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) cut = std::min(cut, maxWidth);
    std::u32string cur;
    int underline = -1;
    int width = 0;  // of cur, counted only while cutting
    auto flush = [&]() {
        AddHardLine(std::move(cur), underline, maxWidth);
        cur.clear();
        underline = -1;
        width = 0;
    };
    // Appends a character that starts within the cut; FALSE once the line is past it.
    auto append = [&](char32_t c) {
        if (cut == INT_MAX) {
            cur.push_back(c);
            return true;
        }
        if (width > cut) return false;
        cur.push_back(c);
        width = c == U'\t' && (format_ & DT_EXPANDTABS) ? (width / tabWidth_ + 1) * tabWidth_
                                                         : width + font_.Advance(c == U'\t' ? U' ' : c);
        return true;
    };
    // Decoded as the loop goes: a single line stops where nothing more shows.
    for (size_t i = 0; i < n;) {
        char32_t c = DecodeAt(text, n, i);
        if (c == U'\r' || c == U'\n') {
            if (single) continue;
            if (c == U'\r' && i < n && text[i] == u'\n') ++i;
            flush();
            continue;
        }
        bool kept = true;
        if (prefix && c == U'&') {
            if (i < n && text[i] == u'&') {
                kept = append(U'&');
                ++i;
            } else if (i < n && text[i] != u'\r' && text[i] != u'\n') {
                size_t at = cur.size();
                kept = append(DecodeAt(text, n, i));
                if (kept) underline = int(at);
            }
        } else {
            kept = append(c);
        }
        if (!kept && single) break;
    }
    flush();
    if (format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (Line& l : lines_) Ellipsize(l, maxWidth);
    if (format_ & DT_HIDEPREFIX)
        for (Line& l : lines_) l.underline = -1;
}

int TextLayout::Widest() const {
    int w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    return w;
}

}  // namespace vell
