// DocTemplate.h: CDocTemplate, what joins a document class with its frame
// class (and view class, none in this system) under one resource id. The
// template makes both with their run-time classes (DECLARE_DYNCREATE).
#pragma once

#include "afx/CmdTarget.h"

class CDocument;
class CFrameWnd;

class VELL_API CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    ~CDocTemplate() override;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

    virtual CDocument* CreateNewDocument();
    // A frame for the document, made from the frame class and LoadFrame(m_nIDResource).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // Null name: a new document. Null when the document or its frame could not be made.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual int GetDocumentCount() const = 0;
    virtual CDocument* GetDocument(int nIndex) const = 0;
    virtual void CloseAllDocuments(BOOL bEndSession);

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};
