// ConfigDialog.cpp: the toolbar, commands and colours of the plug-in's dialogs.
#include "ConfigDialog.h"

#include <algorithm>
#include <cmath>

#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"

// Gives the derived dialogs a common toolbar, colouring and layout arithmetic. The toolbar's two
// commands end in OnOK and OnCancel, so a dialog only overrides those. Colours, brushes and the
// toolbar picture are borrowed from the application object, which must outlive the dialog's use of
// them. Each control's colours follow from which of the three id lists given to the constructor
// holds its id.
BEGIN_MESSAGE_MAP(CConfigDialog, CDialog)
    ON_WM_CTLCOLOR()
    ON_COMMAND(ID_CONFIG_OK, OnToolbarOK)
    ON_COMMAND(ID_CONFIG_CANCEL, OnToolbarCancel)
END_MESSAGE_MAP()

CConfigDialog::CConfigDialog(UINT id, CWnd* parent, std::initializer_list<int> editIds,
                             std::initializer_list<int> buttonIds, std::initializer_list<int> helpIds)
    : CDialog(id, parent), m_editIds(editIds), m_buttonIds(buttonIds), m_helpIds(helpIds) {}

BOOL CConfigDialog::CreateDialogToolbar() {
    if (!m_toolbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE,
                          IDC_CONFIG_TOOLBAR))
        return FALSE;
    CConfigApp& app = ConfigApp();
    const BOOL images = app.m_toolbarImage != nullptr;
    if (images) {
        HDC screen = ::GetDC(nullptr);
        const BOOL large = ::GetDeviceCaps(screen, LOGPIXELSY) >= 192;
        ::ReleaseDC(nullptr, screen);
        // The size must match the picture LoadToolbarImage chose with the same limit, and be set
        // before the bitmap is added.
        m_toolbar.SetBitmapSize(large ? CSize(32, 32) : CSize(16, 15));
        m_toolbar.AddBitmap(4, app.m_toolbarImage);
    }
    // The toolbar expects null-separated texts with an extra null at the end. The second one comes
    // from the string's own terminator. The result is the index of OK, so Cancel is first + 1.
    const int first =
        m_toolbar.AddStrings(vpconfig::Translate(IDS_OK) + u'\0' + vpconfig::Translate(IDS_CANCEL) + u'\0');
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    TBBUTTON buttons[3];
    int n = 0;
    buttons[n++] = TBBUTTON{images ? 0 : I_IMAGENONE, ID_CONFIG_OK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first};
    // The separator is added only below version 5, so n ends as 2 or 3.
    if (version.dwMajorVersion < 5) buttons[n++] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    buttons[n++] =
        TBBUTTON{images ? 1 : I_IMAGENONE, ID_CONFIG_CANCEL, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first + 1};
    return m_toolbar.AddButtons(n, buttons);
}

HBRUSH CConfigDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    CConfigApp& app = ConfigApp();
    // Id 0 stands for the dialog itself, which no list can claim.
    const int id = pWnd && pWnd != this ? pWnd->GetDlgCtrlID() : 0;
    auto has = [id](const std::vector<int>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    COLORREF text = app.m_colors[CConfigApp::Text];
    HBRUSH brush = app.m_backBrush;
    if (id && has(m_editIds)) {
        text = app.m_colors[CConfigApp::EditText];
        brush = app.m_editBackBrush;
    } else if (id && has(m_buttonIds)) {
        text = app.m_colors[CConfigApp::ButtonText];
        brush = app.m_buttonBackBrush;
    } else if (id && has(m_helpIds)) {
        text = app.m_colors[CConfigApp::HelpText];
    }
    // Until SetColors has made the brushes, the default colours apply.
    if (!brush) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(text);
    // Without this the text would be drawn on a box of the device context's own background colour.
    pDC->SetBkMode(TRANSPARENT);
    return brush;
}

void CConfigDialog::LayoutNow() {
    CRect client;
    GetClientRect(&client);
    // SendMessage returns only after the layout has run, so positions can be read right
    // afterwards.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

CRect CConfigDialog::PlaceOf(CWnd* control) const {
    CRect r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

int CConfigDialog::DialogUnitsX(int units) const {
    CRect r(units, 0, 0, 0);
    MapDialogRect(&r);
    return r.left;
}

int CConfigDialog::UpDownButtonWidth(int s) {
    CClientDC dc(this);
    // Text is measured in the font selected into the context, so the dialog's own must be selected
    // first.
    CFont* old = dc.SelectObject(GetFont());
    const int text =
        std::max(dc.GetTextExtent(vpconfig::Translate(IDS_UP)).cx, dc.GetTextExtent(vpconfig::Translate(IDS_DOWN)).cx);
    dc.SelectObject(old);
    // Texts of 40 and 30 pixels with s = 2 give 40 * 1.3 + 8 = 60.
    return (int)std::lround(text * 1.3 + 4 * s);
}
