// VellPlayerDoc.cpp: the player's empty document.
#include "VellPlayerDoc.h"

IMPLEMENT_DYNCREATE(CVellPlayerDoc, CDocument)
