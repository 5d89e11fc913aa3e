// DlgErrorList.cpp: the error list dialog.
#include "dialogs/DlgErrorList.h"

#include "skindialogs/DialogConventions.h"
#include "playback/ErrorList.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Shows the collected error texts as a snapshot: OnInitDialog copies the application's array into
// the list box, so errors added later do not appear until the dialog is opened again. OnClearList
// empties both the list box and the collected errors, and OnSize keeps the list over the whole
// client area.
IMPLEMENT_DYNAMIC(CDlgErrorList, CDialog)

BEGIN_MESSAGE_MAP(CDlgErrorList, CDialog)
    ON_COMMAND(ID_CLEAR_ERROR_LIST, OnClearList)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgErrorList::CDlgErrorList(CWnd* parent) : CDialog(IDD_ERROR_LIST, parent) {}

CDlgErrorList::~CDlgErrorList() = default;

void CDlgErrorList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ERROR_LIST, m_list);
}

BOOL CDlgErrorList::OnInitDialog() {
    CDialog::OnInitDialog();
    static const UINT kTexts[] = {IDS_OK, IDS_CLEAR_ERROR_LIST};
    static const OwnBarButton kButtons[] = {{IDOK, 0, 0}, {ID_CLEAR_ERROR_LIST, -1, 1}};
    CreateOwnCommandBar(m_commandBar, this, kTexts, 2, kButtons, 2);
    m_commandBar.Show(TRUE);
    SetWindowText(Translate(IDS_DLG_ERROR_LIST));
    CStringArray errors;
    {
        // The lock ends with these braces, before the rows are added, so a thread reporting an
        // error never waits for the list box.
        CSingleLock lock(&g_errorMutex, TRUE);
        errors.Copy(theApp.m_errors);
    }
    m_list.ResetContent();
    // A list box does not measure its strings: without an extent, long texts could not be scrolled
    // sideways.
    m_list.SetHorizontalExtent(600);
    for (int i = 0; i < errors.GetSize(); ++i) m_list.AddString(errors[i]);
    return TRUE;
}

void CDlgErrorList::OnClearList() {
    m_list.ResetContent();
    ClearErrors();
}

void CDlgErrorList::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has attached the list.
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}
