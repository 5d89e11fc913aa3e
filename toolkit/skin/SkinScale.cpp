// SkinScale.cpp: skin sizes on the display.
#include "skin/SkinScale.h"

#include "skincontrols/SkinHostWnd.h"
#include "user/WinShell.h"

// Scaling is all or nothing: a variant is drawn at the display's factor or at 1. SkinScaleFactor
// decides from the numbers it is given, GetSkinScaleFactor supplies them from the main frame or
// the screen, and the rectangle functions apply the result.
int SkinScaleFactor(int width, int height, int hiRes, int displayWidth, int displayHeight) {
    if (hiRes >= 2 && width < 480 && height < 480 && width * hiRes <= displayWidth && height * hiRes <= displayHeight)
        return hiRes;
    return 1;
}

int GetBarHeight(int width, int height) {
    if (width >= 480 && height >= 480) return 52;
    if (width >= 320 && height >= 320) return 35;
    return 26;
}

void ScaleRect(RECT* out, const RECT* in, int factor) {
    if (!out || !in) return;
    *out = RECT{in->left * factor, in->top * factor, in->right * factor, in->bottom * factor};
}

void ScaleRectForSkin(RECT* out, const RECT* in, int width, int height) {
    ScaleRect(out, in, GetSkinScaleFactor(width, height));
}

// The main frame's metrics; the screen's while there is none.
int GetSkinScaleFactor(int width, int height) {
    if (const CSkinHostWnd* main = CSkinHostWnd::GetMain())
        return SkinScaleFactor(width, height, main->m_hiRes, main->m_screenWidth, main->m_screenHeight);
    // With no frame, a 480 x 640 screen counts as factor 2, so a 240 x 320 variant is drawn
    // doubled and fills it exactly.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return SkinScaleFactor(width, height, w >= 480 && h >= 480 ? 2 : 1, w, h);
}
