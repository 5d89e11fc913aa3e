// VellSetupDoc.h: CVellSetupDoc, the editor's document: empty, as the
// editor's frame keeps everything it shows.
#pragma once

#include "VellAfx.h"

class CVellSetupDoc : public CDocument {
    DECLARE_DYNCREATE(CVellSetupDoc)
public:
    CVellSetupDoc();
    ~CVellSetupDoc() override;
};
