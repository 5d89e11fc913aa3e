// VellSetupDoc.cpp: the empty document.
#include "VellSetupDoc.h"

IMPLEMENT_DYNCREATE(CVellSetupDoc, CDocument)

CVellSetupDoc::CVellSetupDoc() = default;

CVellSetupDoc::~CVellSetupDoc() = default;
