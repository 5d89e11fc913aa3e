// WalkChecks.h: what the walk looks for on each screen it reaches, by
// reading the windows and the pixels (never a list of expected texts), and
// the record of what it found.
//
// On the window the user acts on (the active one, with its command bar), or
// on the shown menu levels while a menu is open:
//   blank     a button or skin control with a command draws nothing: its
//             face (inside its border) is one colour, no symbol, text or picture
//   contrast  a text is drawn in a colour too close to what lies behind it
//             (the text's strongest pixel against the face's main colour)
//   cut       a line of a skin label's or slider's text was drawn taller
//             than its room: it shows cut at top and bottom
//   covered   what the screen shows over a control is not what the control's
//             window drew there: another window or the shell lies over it
//   outside   a control (a menu item, a window) lies partly off the screen or
//             outside its parent's client area
//   grey      a menu item with a command is grey (the menus gray only items
//             without a command)
//   radio     a group of radio buttons shows no choice
//   reference a screen kept as a committed picture looks otherwise
// and, from the walk's own steps, "spin" (a tap on a spin control's arrow
// leaves the number beside it as it was), "typing" (what is typed into an
// edit field does not land at its caret in the order typed, or does not
// replace an example text), "hold" (the lift that ends a hold chooses in
// what the hold opened), "rotation" (the first frame after a rotation is
// not the new layout), "restore" (a minimised program does not come back
// as it was, or leaves a window of its own on the screen), "modal" (the
// menu bar of a window a dialog runs over takes a tap) and "walk" (a step
// that could not be done: a window that did not open, a menu that did not
// show).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VellAfx.h"

namespace walk {

struct Finding {
    std::string screen;   // where the walk was ("main menu > Playback")
    std::string check;    // one of the names above
    std::string control;  // which control ("button 2 \"Cancel\"", "skin button 10002")
    std::string detail;
    std::string picture;  // the saved screen
};

class WalkRecord {
public:
    // Pictures go to outDir as NN-<screen>.png.
    explicit WalkRecord(std::string outDir);

    // On the UI thread: saves the screen as it is now and runs the checks
    // over it. Returns the picture's path.
    std::string Look(const std::string& screen);
    // The last picture against the committed reference <folder>/<name>.png:
    // less than one pixel in a hundred may differ (glyph edges between
    // FreeType builds). VELL_UPDATE_FIXTURES=1 renews it; look at it first.
    void CompareWithReference(const std::string& folder, const std::string& name);
    // A step of the walk that could not be done.
    void Fail(const std::string& screen, const std::string& what);
    void Add(Finding f);

    const std::vector<Finding>& Findings() const { return m_findings; }
    // One finding a line, fields separated by tabs.
    bool Write(const std::string& path) const;
    static std::vector<Finding> Read(const std::string& path);
    const std::string& OutDir() const { return m_outDir; }
    const std::string& LastPicture() const { return m_lastPicture; }

private:
    std::string m_outDir;
    int m_count = 0;
    std::string m_lastPicture;
    std::vector<Finding> m_findings;
};

// ---- the pixel measures the checks use (exposed for their own test) -----------------------
// Pixels as the display hands them: 0x00RRGGBB, rows top-down.
struct PixelArea {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// The most frequent colour inside r (clipped to the area).
uint32_t MainColour(const PixelArea& a, const RECT& r);
// How many pixels inside r differ clearly from colour.
int InkPixels(const PixelArea& a, const RECT& r, uint32_t colour);
// The contrast ratio (1 to 21) of the pixel in r that stands out most from
// the main colour; 1 when nothing does.
double StrongestContrast(const PixelArea& a, const RECT& r, uint32_t* ink, uint32_t* back);
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace walk
