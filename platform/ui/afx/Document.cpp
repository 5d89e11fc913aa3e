// Document.cpp: documents without data.
#include "afx/Document.h"

#include "afx/DocTemplate.h"

// Keeps a document's path, title and modified flag in step as it is created, opened and saved.
// Derived classes override these steps to handle real contents; the base versions touch no file.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;
CDocument::~CDocument() {
    // The template must not keep a pointer to a destroyed document.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    DeleteContents();
    SetPathName(lpszPathName);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    DeleteContents();
    // The document must be on the heap, and callers must not use it afterwards.
    delete this;
}

void CDocument::DeleteContents() {}
BOOL CDocument::SaveModified() { return TRUE; }

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
    m_strPathName = lpszPathName;
    CString title = m_strPathName;
    int slash = title.ReverseFind(u'/');
    int back = title.ReverseFind(u'\\');
    if (back > slash) slash = back;
    // For "/data/list.txt" slash is 5 and the title "list.txt"; with no separator it is -1, and
    // Mid(0) takes the whole path.
    SetTitle(title.Mid(slash + 1));
}

void CDocument::UpdateAllViews(CCmdTarget*, LPARAM, CObject*) {}
