// DlgMessage.cpp: the message box dialog and ShowMessage.
#include "skincontrols/DlgMessage.h"

#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/ToolkitResources.h"
#include "kernel/SystemInfo.h"
#include "text/Translate.h"

// Builds a modal message box and returns the answer. The ShowMessage functions construct and run
// the dialog; OnInitDialog loads the icon, puts the text into the edit (help) or the label (other
// kinds), sets the button captions and creates the command bar. Layout then places the controls,
// again on each size change, and needs them bound first, which the base OnInitDialog does through
// DoDataExchange. Command bar and dialog buttons share command ids, so either gives the same
// result.
IMPLEMENT_DYNAMIC(CDlgMessage, CDialog)

BEGIN_MESSAGE_MAP(CDlgMessage, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDYES, OnYes)
    ON_COMMAND(IDNO, OnNo)
END_MESSAGE_MAP()

namespace {

CString HelpText(CString text) {
    // Help texts break lines with "^NL^" or line feeds; the edit wants CR LF.
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"^NL^", u"\n");
    // Works only because CR LF became a bare LF above; otherwise an existing CR LF would turn into
    // CR CR LF here.
    text.Replace(u"\n", u"\r\n");
    return text;
}

}  // namespace

CDlgMessage::CDlgMessage(LPCTSTR text, LPCTSTR caption, MessageType type, CWnd* parent, BOOL yesNoOnly)
    : CDialog(IDD_MESSAGE_BOX, parent), m_text(text), m_caption(caption), m_type(type), m_yesNoOnly(yesNoOnly) {}

void CDlgMessage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE_ICON, m_icon);
    DDX_Control(pDX, IDC_MESSAGE_LABEL, m_label);
}

BOOL CDlgMessage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    // The icon in the device's icon size; the icon window takes that size.
    HICON icon = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(m_type), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
    // The system icon size stands in when the icon does not load; the window then keeps a normal
    // size and shows only its background.
    SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    if (icon) vell::IconSize(icon, &size);
    m_icon.SetIcon(icon);
    // The icon's corners show the dialog's face, as the icon would on the device's white dialogs.
    m_icon.SetBackColor(::GetSysColor(COLOR_BTNFACE));
    // Layout reads the icon's size back from this window, so it must be set before Layout runs.
    m_icon.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (m_type == MessageHelp) {
        SetDlgItemText(IDC_MESSAGE_EDIT, HelpText(m_text));
        m_label.ShowWindow(SW_HIDE);
    } else {
        GetDlgItem(IDC_MESSAGE_EDIT)->ShowWindow(SW_HIDE);
        m_label.SetVCenter(TRUE);
        m_label.SetTextAlign(1);
        CString shown = m_text;
        shown.Replace(u"&", u"&&");  // the label shows "&&" as one "&"
        m_label.SetText(shown, TRUE);
    }
    SetDlgItemText(IDOK, Translate(IDS_OK));
    SetDlgItemText(IDCANCEL, Translate(IDS_CANCEL));
    SetDlgItemText(IDYES, Translate(IDS_YES));
    SetDlgItemText(IDNO, Translate(IDS_NO));
    CreateCommandBar();

    RECT client;
    GetClientRect(&client);
    // A WM_SIZE that arrived before the controls were bound placed nothing, so the first layout is
    // made here.
    Layout(client.right, client.bottom);
    return TRUE;
}

void CDlgMessage::CreateCommandBar() {
    if (!m_commandBar.Create(this, DIALOG_COMMAND_BAR_STYLE, DIALOG_COMMAND_BAR_ID)) return;
    const BOOL images = CSkinApp::AddCommandBarImages(m_commandBar);
    // Without the bar images a button must carry I_IMAGENONE, as the image index would refer to
    // nothing; its text still shows.
    auto button = [&](int image, int command, int text) {
        return TBBUTTON{images ? image : I_IMAGENONE, command, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, text};
    };
    CString texts;
    if (m_type == MessageQuestion) {
        // AddStrings takes strings that each end in a NUL, with one more NUL closing the list; the
        // CString's own terminator supplies that last one. The strings get consecutive indexes, so
        // No is first + 1.
        texts = Translate(IDS_YES) + u'\0' + Translate(IDS_NO) + u'\0' + Translate(IDS_CANCEL) + u'\0';
        int first = m_commandBar.AddStrings(texts);
        OSVERSIONINFO version{};
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionEx(&version);
        TBBUTTON buttons[3] = {button(0, IDYES, first)};
        int n = 1;
        // Below major version 5 a separator goes between the buttons, making n 3, which fills the
        // array; otherwise n is 2.
        if (version.dwMajorVersion < 5) buttons[n++] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
        buttons[n++] = button(1, IDNO, first + 1);
        m_commandBar.AddButtons(n, buttons);
    } else {
        texts = Translate(IDS_OK) + u'\0';
        int first = m_commandBar.AddStrings(texts);
        TBBUTTON ok = button(0, IDOK, first);
        m_commandBar.AddButtons(1, &ok);
    }
}

void CDlgMessage::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CDlgMessage::Layout(int cx, int cy) {
    CWnd* ok = GetDlgItem(IDOK);
    if (!m_icon.m_hWnd || !ok || !ok->m_hWnd) return;  // before the controls are bound
    const int k = cx > 320 ? 2 : 1;
    RECT r;
    m_icon.GetWindowRect(&r);
    const int s = r.right - r.left, iconHeight = r.bottom - r.top;
    int textLeft, textTop;
    // Wide: the icon stands left of the text. Otherwise it is centred above it: with cx 240, cy
    // 268 and a 32 pixel icon, k is 1, the icon goes to x 104, y 3 and the text starts at y 37.
    if (cy < cx) {
        m_icon.MoveWindow(3 * k, 3 * k, s, iconHeight);
        textLeft = 5 * k + s;
        textTop = 3 * k;
    } else {
        m_icon.MoveWindow((cx - s) / 2, 3 * k, s, iconHeight);
        textLeft = 3 * k;
        textTop = 5 * k + s;
    }
    ok->GetWindowRect(&r);
    ScreenToClient(&r);
    const int okLeft = r.left, okHeight = r.bottom - r.top;
    const int textRight = cx - 3 * k, textBottom = cy - 5 * k - okHeight;
    for (int id : {IDC_MESSAGE_LABEL, IDC_MESSAGE_EDIT})
        GetDlgItem(id)->MoveWindow(textLeft, textTop, textRight - textLeft, textBottom - textTop);
    m_label.FreeBuffers();  // the next paint makes them in the new size
    m_label.InvalidateImage();

    // rowHeight comes out as OK's current height, so repeated layouts do not change it: with cy
    // 268, k 1 and okHeight 20, textBottom is 243, rowTop 245 and rowHeight 20.
    const int rowTop = textBottom + 2 * k, rowHeight = cy - 3 * k - rowTop;
    ok->MoveWindow(okLeft, rowTop, cx - 2 * okLeft, rowHeight);
    CWnd* yes = GetDlgItem(IDYES);
    CWnd* no = GetDlgItem(IDNO);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (m_type != MessageQuestion) {
        for (CWnd* b : {yes, no, cancel}) b->ShowWindow(SW_HIDE);
        return;
    }
    ok->ShowWindow(SW_HIDE);
    if (m_yesNoOnly) {
        // 8 * k is two outer margins of 3 * k and a gap of 2 * k: for cx 240, w is 116, Yes spans
        // 3 to 119 and No 121 to 237.
        const int w = (cx - 8 * k) / 2;
        yes->MoveWindow(3 * k, rowTop, w, rowHeight);
        no->MoveWindow(w + 5 * k, rowTop, w, rowHeight);
        cancel->ShowWindow(SW_HIDE);
    } else {
        // One more gap makes 10 * k: for cx 240, w is 76 and the buttons start at 3, 81 and 159;
        // the division's remainder stays at the right.
        const int w = (cx - 10 * k) / 3;
        yes->MoveWindow(3 * k, rowTop, w, rowHeight);
        no->MoveWindow(w + 5 * k, rowTop, w, rowHeight);
        cancel->MoveWindow(2 * w + 7 * k, rowTop, w, rowHeight);
    }
}

HBRUSH CDlgMessage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_MESSAGE_EDIT) {
        // Created on the first request and kept as a member, because the edit paints with the
        // returned brush after this call ends.
        if (!m_editBrush.m_hObject) m_editBrush.CreateSolidBrush(RGB(255, 255, 255));
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkMode(TRANSPARENT);
        return (HBRUSH)m_editBrush.m_hObject;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

int ShowMessage(LPCTSTR text, LPCTSTR caption, MessageType type, CWnd* parent, BOOL yesNoOnly) {
    if (parent && !::IsWindow(parent->m_hWnd)) parent = nullptr;
    auto* dlg = new CDlgMessage(text, caption, type, parent, yesNoOnly);
    int result = (int)dlg->DoModal();
    delete dlg;
    return result;
}

int ShowMessageByCaptionId(LPCTSTR text, UINT captionId, MessageType type, CWnd* parent, BOOL yesNoOnly) {
    return ShowMessage(text, Translate(captionId), type, parent, yesNoOnly);
}

int ShowMessageById(UINT textId, UINT captionId, MessageType type, CWnd* parent, BOOL yesNoOnly) {
    return ShowMessage(Translate(textId), Translate(captionId), type, parent, yesNoOnly);
}
