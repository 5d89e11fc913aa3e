// SingleDocTemplate.cpp: one document and its frame at a time.
#include "afx/SingleDocTemplate.h"

#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"

// Keeps one document pointer and builds the document, frame and view around it. The first open
// creates the document and its frame; later opens load into the same document and keep its window.
// AddDocument and RemoveDocument keep m_pOnlyDoc in step with the base class, and the other
// methods decide by that pointer.
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        // Cleared first, so the document no longer points at this half-destroyed template while it
        // is being deleted.
        m_pOnlyDoc->m_pDocTemplate = nullptr;
        delete m_pOnlyDoc;
        m_pOnlyDoc = nullptr;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // Removing some other document leaves the current one in place.
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CWinApp* app = AfxGetApp();
    CFrameWnd* frame = nullptr;
    CDocument* doc = m_pOnlyDoc;
    bool created = false;
    if (doc) {
        // The one document is reused; its frame stays.
        frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
        created = true;
        frame = CreateNewFrame(doc, nullptr);
        if (!frame) {
            RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
        if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    }
    // A null path means a new, empty document.
    BOOL ok = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
    if (!ok) {
        // Only what this call created is torn down; a reused document and its frame stay after a
        // failed load.
        if (created) {
            if (frame) {
                frame->SetActiveDocument(nullptr);
                frame->DestroyWindow();
            }
            delete doc;
        }
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
