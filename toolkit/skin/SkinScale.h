// SkinScale.h: how skin sizes map to the display: the factor by which a
// variant is drawn, the height of the title and menu bars a variant counts
// with, and scaling rectangles.
#pragma once

#include "kernel/WinTypes.h"

// The factor a variant of width x height is drawn at on the frame's display:
// the frame's hiRes factor (2 on displays whose sides are both at least 480)
// when it is at least 2, both sides are below 480 and the doubled variant
// fits the display; otherwise 1.
int GetSkinScaleFactor(int width, int height);
// The same for a display of displayWidth x displayHeight with that hiRes factor.
int SkinScaleFactor(int width, int height, int hiRes, int displayWidth, int displayHeight);
// 52 when both sides are at least 480, else 35 when both are at least 320, else 26.
int GetBarHeight(int width, int height);
// out = in with every coordinate times factor.
void ScaleRect(RECT* out, const RECT* in, int factor);
// ScaleRect by GetSkinScaleFactor(width, height).
void ScaleRectForSkin(RECT* out, const RECT* in, int width, int height);
