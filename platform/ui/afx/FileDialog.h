// FileDialog.h: CFileDialog, the file chooser for opening and saving: a
// full-screen dialog with the current folder, a list of its folders ("[name]")
// and of the files that match the chosen filter, a name field and OK/Cancel.
//
// - A double tap (or OK) on a folder opens it; "[..]" goes up. Choosing a
//   file puts its name in the name field; OK takes the name field.
// - The filter is the class library's text "Text (*.txt)|*.txt;*.log|All (*.*)|*.*||";
//   m_ofn.nFilterIndex (from 1) chooses its entry.
// - A name without an extension gets the default extension (given as
//   "vsb", ".vsb" or "*.vsb"; the form with "*." is taken as the plain extension).
// - OFN_FILEMUSTEXIST: OK with a missing file says so and stays open.
//   OFN_OVERWRITEPROMPT (saving): OK with an existing file asks Yes/No; No stays open.
// - The initial folder: m_ofn.lpstrInitialDir, else the folder of the file
//   name given, else the user's home folder.
#pragma once

#include "afx/Dialog.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

typedef struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;  // pairs of NUL-terminated texts, ending with an empty one
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;  // in: initial name; out: the full path
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

class VELL_API CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    OPENFILENAME m_ofn{};
    INT_PTR DoModal() override;

    CString GetPathName() const;   // the full path chosen
    CString GetFileName() const;   // its name with extension
    CString GetFileExt() const;    // its extension without the dot
    CString GetFileTitle() const;  // its name without extension
    CString GetFolderPath() const;

    // The folder shown now and the entries listed (tests and the layout use them).
    const CString& GetCurrentFolder() const { return m_folder; }
    // Opens a folder; FALSE when it cannot be read.
    BOOL ChangeFolder(LPCTSTR lpszFolder);
    // OK with the given name (as typed in the name field); FALSE when the dialog stays open.
    BOOL Choose(LPCTSTR lpszName);

    enum { IDC_FOLDER = 0x6F01, IDC_LIST = 0x6F02, IDC_NAME_LABEL = 0x6F03, IDC_NAME = 0x6F04, IDC_TYPE = 0x6F05 };

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListSelChange();
    void OnListDblClk();
    void OnSize(UINT nType, int cx, int cy);
    void FillList();
    CString ActiveFilter() const;

    BOOL m_bOpenFileDialog;
    CString m_defExt;
    CString m_filter;      // the class library's "|" form
    CString m_fileName;    // the initial name
    CString m_folder;
    CString m_result;
    WCHAR m_fileBuffer[MAX_PATH] = {};
    std::u16string m_filterPairs;  // lpstrFilter's NUL-separated form
    vell::DialogTemplate m_template{};

    DECLARE_MESSAGE_MAP()
};
