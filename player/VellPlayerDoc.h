// VellPlayerDoc.h: the player's document, which carries no data: the
// document template needs one to make the frame.
#pragma once

#include "afx/Document.h"

class CVellPlayerDoc : public CDocument {
    DECLARE_DYNCREATE(CVellPlayerDoc)
public:
    CVellPlayerDoc() = default;
    BOOL OnNewDocument() override { return TRUE; }
};
