// DocTemplate.cpp: making documents and their frames.
#include "afx/DocTemplate.h"

#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"

// Builds a document and its frame from run-time classes and ties them together. CreateNewDocument
// links the new document back to the template, and CreateNewFrame passes document, view class and
// template to LoadFrame in a creation context. The list of open documents belongs to the derived
// class; this base keeps only the back link.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    // The class is chosen at run time, so the object's kind is checked before the cast; an object
    // of another kind is deleted.
    CDocument* doc = obj && obj->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument*>(obj) : nullptr;
    if (!doc) {
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    CFrameWnd* frame = obj && obj->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(obj) : nullptr;
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // Lives on the stack, so it is valid only during LoadFrame.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_CLIPCHILDREN | WS_BORDER | FWS_ADDTOTITLE, nullptr, &context)) {
        // The frame deleted itself (PostNcDestroy), whether its window was
        // made and destroyed again or never made.
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (pDoc) pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // A document that now belongs to another template keeps that link.
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    while (GetDocumentCount() > 0) {
        CDocument* doc = GetDocument(0);
        doc->OnCloseDocument();
        // Closing must lower the count or the loop would not end. This RemoveDocument clears only
        // the link, so a derived template must also drop the document from its list.
        if (GetDocumentCount() > 0 && GetDocument(0) == doc) RemoveDocument(doc);  // a document that stayed
    }
}
