// SingleDocTemplate.h: CSingleDocTemplate, a template with one document at a
// time: opening a new one replaces it.
#pragma once

#include "afx/DocTemplate.h"

class VELL_API CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    int GetDocumentCount() const override { return m_pOnlyDoc ? 1 : 0; }
    CDocument* GetDocument(int nIndex) const override { return nIndex == 0 ? m_pOnlyDoc : nullptr; }

protected:
    CDocument* m_pOnlyDoc = nullptr;
};
