// SkinScreen.cpp: CSkinScreen's run-time class.
#include "skin/SkinScreen.h"

IMPLEMENT_DYNAMIC(CSkinScreen, CObject)
