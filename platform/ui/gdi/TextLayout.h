// TextLayout.h: DrawText's line breaking, prefix, tab and ellipsis handling.
// Internal to platform/ui.
//
// The rules kept from the platform: hard breaks at CR, LF and CR LF (not with
// DT_SINGLELINE); with DT_WORDBREAK a line breaks at the last blank that
// lets it fit, the blanks at the break vanish, and a word wider than the
// rectangle stays whole on its own line (cut by the clip) unless
// DT_EDITCONTROL; "&x" underlines x and "&&" is "&" unless DT_NOPREFIX;
// DT_EXPANDTABS puts tab stops every eight average character widths;
// DT_END_ELLIPSIS cuts a line that is too wide and ends it with "...".
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "gdi/Font.h"
#include "kernel/WinTypes.h"

namespace vell {

class TextLayout {
public:
    struct Line {
        std::u32string text;
        std::vector<int> x;      // pen position of each character from the line's start
        int width = 0;
        int underline = -1;      // index of the prefixed character, -1 none
    };

    TextLayout(Font& font, UINT format);
    // Lines of text for a rectangle maxWidth wide. A line that cannot wrap
    // holds only the characters that start within visibleWidth of its start
    // (within maxWidth with an ellipsis), and its width is theirs: a huge
    // line costs no more than what shows.
    void Build(const char16_t* text, size_t n, int maxWidth, int visibleWidth = INT_MAX);
    const std::vector<Line>& Lines() const { return lines_; }
    int Widest() const;

private:
    void Measure(Line& line);
    void AddHardLine(std::u32string text, int underline, int maxWidth);
    void Ellipsize(Line& line, int maxWidth);

    Font& font_;
    UINT format_;
    int tabWidth_;
    std::vector<Line> lines_;
};

}  // namespace vell
