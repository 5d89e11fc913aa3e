// ImageLibraryStub.cpp: a vellimg.so that lacks most of its exports, for the
// binding's messages: it exports LoadImg and DrawCxImage only.
#include "vellimg/VellImg.h"

BOOL LoadImg(LPCWSTR, HDC, HBITMAP*, int*, int*) { return FALSE; }
BOOL DrawCxImage(HCXIMAGE, HDC, int, int, int, int, int) { return FALSE; }
