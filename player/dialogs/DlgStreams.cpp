// DlgStreams.cpp: the streams manager's rows, checks and saving.
#include "dialogs/DlgStreams.h"

#include <utility>

#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Edits a list of named stream addresses and saves it as text. Names and addresses sit in two
// working arrays whose index is the list box row, so adding, removing and moving must change both
// arrays and the list box together. Typing in the edits goes straight into the selected row, and
// UpdateControls brings the edits back in step when the selection changes. The caller's arrays are
// written only in OnOK, once the rows have passed the check, so leaving the dialog another way
// discards the work.
IMPLEMENT_DYNAMIC(CDlgStreams, CListEditorDialog)

namespace {

// The address "+" gives a new stream when no stream plays: an example to type over.
const char16_t kExampleUrl[] = u"http://stream.example.org:8000";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgStreams, CListEditorDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_MANAGER_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_MANAGER_NAME, OnNameChange)
    ON_EN_CHANGE(IDC_STREAMS_URL, OnUrlChange)
    ON_COMMAND(IDC_MANAGER_ADD, OnAdd)
    ON_COMMAND(IDC_MANAGER_REMOVE, OnRemove)
    ON_COMMAND(IDC_MANAGER_UP, OnUp)
    ON_COMMAND(IDC_MANAGER_DOWN, OnDown)
    ON_COMMAND(ID_MANAGER_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgStreams::CDlgStreams(CStringArray* names, CStringArray* urls, const INowPlaying* nowPlaying, CWnd* parent)
    : CListEditorDialog(IDD_STREAMS, parent), m_names(names), m_urls(urls), m_nowPlaying(nowPlaying) {}

void CDlgStreams::DoDataExchange(CDataExchange* pDX) {
    CListEditorDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANAGER_NAME, m_name);
    DDX_Control(pDX, IDC_STREAMS_URL, m_url);
    DDX_Control(pDX, IDC_MANAGER_ADD, m_add);
    DDX_Control(pDX, IDC_MANAGER_REMOVE, m_remove);
}

BOOL CDlgStreams::IsValidUrl(const CString& url) {
    if (url.Left(7) != u"http://") return FALSE;
    for (int i = 0; i < url.GetLength(); ++i)
        if (url[i] <= u' ' || url[i] == 0x7F) return FALSE;
    return TRUE;
}

BOOL CDlgStreams::OnInitDialog() {
    CListEditorDialog::OnInitDialog();
    InitListEditor(IDS_DLG_STREAMS);
    m_add.SetText(u"+");
    m_remove.SetText(u"-");
    m_name.SetExampleText(Translate(IDS_DLG_STREAM_NEW_NAME));
    m_url.SetExampleText(kExampleUrl);
    m_workNames.Copy(*m_names);
    m_workUrls.Copy(*m_urls);
    for (int i = 0; i < m_workNames.GetSize(); ++i) m_listBox.AddString(m_workNames[i]);
    SetListHorizontalExtent(&m_listBox);
    m_listBox.SetCurSel(0);
    UpdateControls();
    return TRUE;
}

void CDlgStreams::UpdateControls() {
    CWnd* controls[] = {&m_up, &m_down, &m_remove, &m_name, &m_url};
    EnableForSelection(m_listBox, controls, 5);
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    // Filling an edit with what it shows is no change.
    CString shown;
    // An edit reports text set by the program as a change too, which would run OnNameChange and
    // rebuild the row for nothing; the comparison avoids that.
    m_name.GetWindowText(shown);
    if (shown != m_workNames[row]) m_name.SetWindowText(m_workNames[row]);
    m_url.GetWindowText(shown);
    if (shown != m_workUrls[row]) m_url.SetWindowText(m_workUrls[row]);
}

void CDlgStreams::OnNameChange() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    CString text;
    m_name.GetWindowText(text);
    // The name shares its line in streams.data with the address.
    m_workNames[row] = OneLine(text);
    // The row is rebuilt from the cleaned name, so a pasted TAB shows in the list as a blank.
    ReplaceRow(row, m_workNames[row]);
}

void CDlgStreams::OnUrlChange() {
    const int row = m_listBox.GetCurSel();
    if (row >= 0) m_url.GetWindowText(m_workUrls[row]);
}

void CDlgStreams::OnAdd() {
    CString url = kExampleUrl;
    // Without a player the file counts as empty and the example address stays; a local file that
    // plays fails the prefix test and leaves it too.
    if (const CString playing = m_nowPlaying ? m_nowPlaying->CurrentFile() : CString(); playing.Left(7) == u"http://")
        url = playing;
    m_workNames.Add(Translate(IDS_DLG_STREAM_NEW_NAME));
    m_workUrls.Add(url);
    m_listBox.SetCurSel(AddListEditorRow(m_listBox, Translate(IDS_DLG_STREAM_NEW_NAME)));
    UpdateControls();
}

void CDlgStreams::OnRemove() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    m_workNames.RemoveAt(row);
    m_workUrls.RemoveAt(row);
    m_listBox.DeleteString(row);
    SelectAfterRemoval(row);
    UpdateControls();
}

void CDlgStreams::MoveSelected(int by) {
    const int row = m_listBox.GetCurSel(), other = row + by;
    // From row 0 a step of -1 gives -1, and from the last row a step of 1 gives the count; both
    // leave the order as it is.
    if (row < 0 || other < 0 || other >= m_listBox.GetCount()) return;
    std::swap(m_workNames[row], m_workNames[other]);
    std::swap(m_workUrls[row], m_workUrls[other]);
    SwapRows(row, other);
    UpdateControls();
}

void CDlgStreams::OnHelp() { ShowHelpPage(HELP_MANUAL_PAGE, u"management"); }

void CDlgStreams::OnOK() {
    for (int i = 0; i < m_workNames.GetSize(); ++i) {
        // An empty name is reported before a bad address. The first faulty row ends the search, is
        // selected for correction and keeps the dialog open with nothing handed over or written.
        const UINT fault = m_workNames[i].IsEmpty()    ? IDS_EMPTY_STREAM_NAME_ERROR
                           : IsValidUrl(m_workUrls[i]) ? 0
                                                       : IDS_INVALID_URL_ERROR;
        if (!fault) continue;
        ShowMessageById(fault, IDS_ERROR_TITLE, MessageError, this);
        m_listBox.SetCurSel(i);
        UpdateControls();
        return;
    }
    m_names->Copy(m_workNames);
    m_urls->Copy(m_workUrls);
    CString text, line;
    for (int i = 0; i < m_workNames.GetSize(); ++i) {
        line.Format(u"%s\t%s\n", (LPCTSTR)m_workNames[i], (LPCTSTR)m_workUrls[i]);
        text += line;
    }
    const CString path = CVellPlayerApp::GetProgramFilePath(u"streams.data");
    // A failed write brings a message but no return: the caller's arrays already hold the new
    // streams, and the dialog still ends with IDOK.
    if (!WriteTextFile(path, text, FALSE, 65001)) {
        CString message;
        message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)path);
        ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
    }
    EndDialog(IDOK);
}

void CDlgStreams::OnSize(UINT nType, int cx, int cy) {
    CListEditorDialog::OnSize(nType, cx, cy);
    // A size message can come before the controls are attached; there is nothing to lay out then.
    if (!m_listBox.m_hWnd) return;
    cy = DialogLayoutHeight(cy);
    const int m = DialogLayoutSize(cx, 3);
    static const int kColumn[] = {IDC_MANAGER_ADD, IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE};
    static const int kStretched[] = {IDC_MANAGER_NAME, IDC_STREAMS_URL};
    // The gap under the list equals its left offset: with cy 300 and left 8 its bottom lies at
    // 292.
    LayoutListAndColumn(cx, cy, m, cy - PlaceOf(IDC_MANAGER_LIST).left, kColumn, 4, kStretched, 2, IDC_MANAGER_GROUP);
    SetDlgItemText(IDC_MANAGER_GROUP, Translate(IDS_DLG_STREAMS));
    SetDlgItemText(IDC_MANAGER_NAME_LABEL, Translate(IDS_DLG_STREAM_NAME));
    SetDlgItemText(IDC_STREAMS_URL_LABEL, Translate(IDS_DLG_STREAM_URL));
}
